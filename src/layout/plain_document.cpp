#include "plain_document.h"

#include "platform/text_offsets.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Qt lays a block out whole at every change: a line of two million characters
// costs a second a key. Lines longer than a block's most are shown in pieces.
constexpr qsizetype kPieceChars = kMaxBlockChars;
// How much text goes in between two looks at the cancel flag: a few
// milliseconds of inserting.
constexpr qsizetype kCancelCheckChars = 1 << 18;

// Where to end a piece of `line` that starts at `from`: a surrogate pair is
// never cut.
qsizetype PieceEnd(QStringView line, qsizetype from) {
    qsizetype end = std::min(from + kPieceChars, line.size());
    if (end < line.size() && end > from + 1 && line[end].isLowSurrogate())
        --end;
    return end;
}

bool Cancelled(const std::atomic<bool>* cancel) {
    return cancel && cancel->load(std::memory_order_relaxed);
}

// Inserts runs of short lines a bounded amount at a time, each run ending
// after a line end, so the document is the same as from one insertion.
bool InsertShortLines(QTextCursor& c, QStringView text, const std::atomic<bool>* cancel) {
    while (text.size() > kCancelCheckChars) {
        const qsizetype end = text.indexOf(u'\n', kCancelCheckChars);
        if (end < 0)
            break;
        c.insertText(text.first(end + 1).toString());
        text = text.sliced(end + 1);
        if (Cancelled(cancel))
            return false;
    }
    c.insertText(text.toString());
    return !Cancelled(cancel);
}

} // namespace

qsizetype LongestLine(QStringView lines) {
    qsizetype longest = 0;
    for (qsizetype at = 0; at <= lines.size();) {
        qsizetype end = lines.indexOf(u'\n', at);
        if (end < 0)
            end = lines.size();
        longest = std::max(longest, end - at);
        at = end + 1;
    }
    return longest;
}

bool FillPlainDocument(QTextDocument& doc, QStringView lines, const std::atomic<bool>* cancel) {
    QTextCursor c(&doc);
    c.movePosition(QTextCursor::End);
    if (LongestLine(lines) <= kPieceChars) {
        InsertShortLines(c, lines, cancel);
        return false;
    }
    QTextBlockFormat wrap;
    wrap.setProperty(kWrapsLineProperty, true);
    // Runs of short lines go in as one text; a block is only ever made
    // explicitly after a piece, which would otherwise hand on its mark.
    qsizetype runStart = 0;
    qsizetype runEnd = 0;
    bool afterPiece = false;
    bool first = true;
    qsizetype sinceCheck = 0;
    for (qsizetype at = 0; at <= lines.size();) {
        qsizetype end = lines.indexOf(u'\n', at);
        if (end < 0)
            end = lines.size();
        const QStringView line = lines.sliced(at, end - at);
        if (!first && afterPiece) {
            c.insertBlock(QTextBlockFormat());
            runStart = at;
        }
        first = false;
        afterPiece = false;
        if (line.size() <= kPieceChars) {
            runEnd = end;
            at = end + 1;
            continue;
        }
        // The run of short lines before this one, with its line end.
        if (!InsertShortLines(c, lines.sliced(runStart, at - runStart), cancel))
            return true;
        for (qsizetype from = 0; from < line.size();) {
            const qsizetype to = PieceEnd(line, from);
            if (from > 0)
                c.insertBlock(wrap);
            c.insertText(line.sliced(from, to - from).toString());
            sinceCheck += to - from;
            from = to;
            if (sinceCheck > kCancelCheckChars) {
                sinceCheck = 0;
                if (Cancelled(cancel))
                    return true;
            }
        }
        afterPiece = true;
        at = end + 1;
        runStart = at;
        runEnd = at;
    }
    if (runEnd > runStart)
        InsertShortLines(c, lines.sliced(runStart, runEnd - runStart), cancel);
    return true;
}
