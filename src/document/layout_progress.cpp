#include "layout_progress.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {
bool LaidOut(const QTextBlock& block) {
    const QTextLayout* layout = block.layout();
    return layout && layout->lineCount() > 0;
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
    progress.totalChars = doc.characterCount();
    // The last laid out block, by halving: finding a block by number costs a
    // logarithm of the block count, so this stays cheap for millions.
    int low = 0;
    int high = doc.blockCount() - 1;
    if (!LaidOut(doc.firstBlock()))
        return progress;
    while (low < high) {
        const int mid = low + (high - low + 1) / 2;
        if (LaidOut(doc.findBlockByNumber(mid)))
            low = mid;
        else
            high = mid - 1;
    }
    const QTextBlock last = doc.findBlockByNumber(low);
    const QTextLayout* layout = last.layout();
    progress.bottom = layout->position().y() + layout->boundingRect().bottom();
    progress.laidOutChars = last.position() + last.length();
    return progress;
}
