#include "layout_progress.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace {
bool LaidOut(const QTextBlock& block) {
    const QTextLayout* layout = block.layout();
    return layout && layout->lineCount() > 0;
}
// The last of blocks 0..last for which `holds` is true, by halving, where it
// holds for a first run of them (block 0 counts as holding): finding a block
// by number costs a logarithm of the block count, so this stays cheap for
// millions.
template <typename Holds> int LastWhere(int last, Holds holds) {
    int low = 0;
    int high = std::max(last, 0);
    while (low < high) {
        const int mid = low + (high - low + 1) / 2;
        if (holds(mid))
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}
} // namespace

double LayoutProgress::EstimatedHeight(double documentMargin) const {
    if (laidOutChars <= 0)
        return 0;
    if (Done())
        return bottom + documentMargin;
    return bottom * double(totalChars) / double(laidOutChars);
}

LayoutProgress MeasureLayoutProgress(const QTextDocument& doc) {
    LayoutProgress progress;
    // Blocks hidden at the end take no room; the halving below finds the
    // first of them.
    const int shown = LastWhere(doc.blockCount() - 1,
                                [&](int n) { return doc.findBlockByNumber(n).isVisible(); });
    const QTextBlock lastShown = doc.findBlockByNumber(shown);
    progress.totalChars = shown < doc.blockCount() - 1 ? lastShown.position() + lastShown.length()
                                                       : doc.characterCount();
    if (!LaidOut(doc.firstBlock()))
        return progress;
    const int low = LastWhere(shown, [&](int n) { return LaidOut(doc.findBlockByNumber(n)); });
    const QTextBlock last = doc.findBlockByNumber(low);
    const QTextLayout* layout = last.layout();
    progress.bottom = layout->position().y() + layout->boundingRect().bottom();
    progress.laidOutChars = last.position() + last.length();
    return progress;
}
