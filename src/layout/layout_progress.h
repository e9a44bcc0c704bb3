#pragma once

#include <QtGlobal>

class QTextDocument;

// Qt's document layout keeps positions in 26.6 fixed point: they run out at
// 2^31 sixty-fourths of a pixel, and wrap round to negative ones.
constexpr double kLayoutLimitPx = 33554432.0;

// How far a document's lazy layout has got, read from its blocks without
// laying out any more of it.
struct LayoutProgress {
    // The bottom of the last block laid out, in pixels.
    double bottom = 0;
    // Characters up to the end of that block, and in the whole document.
    qsizetype laidOutChars = 0;
    qsizetype totalChars = 0;

    bool Done() const { return laidOutChars >= totalChars; }
    // The document's whole height, extrapolated from what is laid out.
    double EstimatedHeight(double documentMargin) const;
};

// Assumes the layout works from the top down, as Qt's does: a block is laid
// out once some line of it is, and every block before it is too.
LayoutProgress MeasureLayoutProgress(const QTextDocument& doc);
