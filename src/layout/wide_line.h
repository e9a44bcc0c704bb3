#pragma once

#include <QList>
#include <QTextDocument>
#include <QTextLayout>

class QPainter;
class QRectF;
class QTextBlock;

// Draws what a clip shows of a block laid out as one line far wider than
// the clip (a piece of a long line in a view that does not wrap), as the
// block's layout would draw it there: QTextLayout draws every item of a
// line whatever its clip, and a coloured piece is hundreds of items, of
// which a screen shows a few. The part shown is laid out on its own, cut
// where the block's formats change, which is where the text layout cuts
// its items and shapes each apart, so its glyphs are the line's own.
class WideLinePart {
public:
    WideLinePart();

    // The painter is in the block's coordinates. False, having drawn
    // nothing, where the line is not one to draw in part: several lines,
    // right-to-left or shaped text, tabs, input being composed, a selection
    // as wide as the line, or a clip that shows most of it.
    bool Draw(QPainter* painter, const QTextBlock& block, const QTextLayout& layout,
              const QList<QTextLayout::FormatRange>& ranges, const QRectF& clip);

private:
    // The part's text with the block's own formats, kept from one paint to
    // the next: a document's formats keep their fonts and the fonts their
    // font engines, which a bare text layout would look up again item by
    // item. It is never laid out as a document.
    QTextDocument part;
};
