#include "plain_document.h"

#include "platform/text_offsets.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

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

// The filling as one edit: outside an edit block each insert finds where
// its cursor stands on the line, which breaks the whole block it ends in into
// script runs, a third of the load of a record of long lines.
class OneEdit {
public:
    explicit OneEdit(QTextDocument& doc) : cursor(&doc) { cursor.beginEditBlock(); }
    ~OneEdit() { cursor.endEditBlock(); }
    OneEdit(const OneEdit&) = delete;
    OneEdit& operator=(const OneEdit&) = delete;

private:
    QTextCursor cursor;
};

bool Cancelled(const std::atomic<bool>* cancel) {
    return cancel && cancel->load(std::memory_order_relaxed);
}

// A block is one paragraph to the bidirectional algorithm, its direction
// that of its first strong character: a line that starts right to left has
// a block of its own, as it would in a small record. No character below
// U+0590 is right to left, which clears most texts at once.
constexpr char16_t kFirstRightToLeft = 0x0590;

// The compiler finds the largest of a fixed number of characters many at a
// time.
template <qsizetype kLength> char16_t Highest(const char16_t* chars) {
    char16_t highest = 0;
    for (qsizetype i = 0; i < kLength; ++i)
        highest = std::max(highest, chars[i]);
    return highest;
}

bool MayHoldRightToLeft(QStringView text) {
    constexpr qsizetype kBlock = 1024;
    const char16_t* chars = text.utf16();
    const qsizetype size = text.size();
    qsizetype at = 0;
    for (; at + kBlock <= size; at += kBlock) {
        if (Highest<kBlock>(chars + at) >= kFirstRightToLeft)
            return true;
    }
    return std::any_of(chars + at, chars + size, [](char16_t c) { return c >= kFirstRightToLeft; });
}

// Whether a line's first strong character is right to left, as Qt reads
// it. A letter below U+0590 is left to right, and most lines start with
// one; Qt's own reading takes over from the first character that may be
// anything else.
bool StartsRightToLeft(QStringView line) {
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char16_t c = line[i].unicode();
        if (c >= kFirstRightToLeft)
            return line.sliced(i).isRightToLeft();
        if (c < 0x80 ? ((c | 0x20) >= u'a' && (c | 0x20) <= u'z')
                     : QChar::direction(char32_t(c)) == QChar::DirL)
            return false;
    }
    return false;
}

// A run of short lines shares a block, its lines ended by line separators:
// Qt's document spends microseconds on every block it makes, which for a
// record of millions of lines was nearly all of its load. A line separator
// is a line end of the record's as much as a block's end is, and takes one
// position in the document as well.
// Turns the line ends of `run` (whole lines, each ended by '\n' but maybe
// the last) into line separators, but for those that end a block: one
// before a line that would make its block longer than a block's most, or
// give it more than `joinLines` lines. The run's last line end stays a
// block's end.
QString JoinLines(QStringView run, int joinLines) {
    QString joined = run.toString();
    QChar* chars = joined.data();
    const qsizetype size = joined.size();
    const bool mayBeRightToLeft = MayHoldRightToLeft(run);
    qsizetype blockStart = 0;
    int blockLines = 0;
    bool afterRightToLeft = false;
    qsizetype pending = -1; // the line end before the line being looked at
    for (qsizetype at = 0; at < size;) {
        const qsizetype found = run.indexOf(u'\n', at);
        const qsizetype end = found < 0 ? size : found;
        const bool rightToLeft = mayBeRightToLeft && StartsRightToLeft(run.sliced(at, end - at));
        const bool alone = rightToLeft || afterRightToLeft;
        afterRightToLeft = rightToLeft;
        if (pending >= 0) {
            if (end - blockStart > kMaxBlockChars || blockLines >= joinLines || alone) {
                blockStart = pending + 1;
                blockLines = 0;
            } else {
                chars[pending] = QChar::LineSeparator;
            }
        }
        ++blockLines;
        if (found < 0)
            break;
        pending = found;
        at = found + 1;
    }
    return joined;
}

// Inserts runs of short lines a bounded amount at a time, each run ending
// after a line end, which then ends a block.
bool InsertShortLines(QTextCursor& c, QStringView text, const std::atomic<bool>* cancel,
                      int joinLines) {
    while (text.size() > kCancelCheckChars) {
        const qsizetype end = text.indexOf(u'\n', kCancelCheckChars);
        if (end < 0)
            break;
        c.insertText(JoinLines(text.first(end + 1), joinLines));
        text = text.sliced(end + 1);
        if (Cancelled(cancel))
            return false;
    }
    c.insertText(JoinLines(text, joinLines));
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

bool FillPlainDocument(QTextDocument& doc, QStringView lines, const std::atomic<bool>* cancel,
                       int joinLines) {
    const OneEdit edit(doc);
    QTextCursor c(&doc);
    c.movePosition(QTextCursor::End);
    if (LongestLine(lines) <= kPieceChars) {
        InsertShortLines(c, lines, cancel, joinLines);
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
        if (!InsertShortLines(c, lines.sliced(runStart, at - runStart), cancel, joinLines))
            return true;
        // Each piece is laid out in the direction of the line, which its
        // own first strong character may not have.
        QTextBlockFormat piece = wrap;
        if (MayHoldRightToLeft(line)) {
            QTextBlockFormat direction;
            direction.setLayoutDirection(StartsRightToLeft(line) ? Qt::RightToLeft
                                                                 : Qt::LeftToRight);
            c.mergeBlockFormat(direction);
            piece.merge(direction);
        }
        for (qsizetype from = 0; from < line.size();) {
            const qsizetype to = PieceEnd(line, from);
            if (from > 0)
                c.insertBlock(piece);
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
        InsertShortLines(c, lines.sliced(runStart, runEnd - runStart), cancel, joinLines);
    return true;
}

bool FillPlainDocument(QTextDocument& doc, QString&& lines, const std::atomic<bool>* cancel) {
    QString text = std::move(lines);
    if (!doc.isEmpty() || LongestLine(text) > kPieceChars)
        return FillPlainDocument(doc, QStringView(text), cancel);
    // The runs of lines go in from the last, each before those in already,
    // and the text they came from gives its memory back behind them: the
    // record is held once, in the document, not twice.
    const OneEdit edit(doc);
    QTextCursor c(&doc);
    while (text.size() > kCancelCheckChars) {
        const qsizetype from = text.lastIndexOf(u'\n', text.size() - kCancelCheckChars - 1) + 1;
        if (from <= 0)
            break;
        c.setPosition(0);
        c.insertText(JoinLines(QStringView(text).sliced(from), kPlainBlockLines));
        text.truncate(from);
        text.squeeze();
        if (Cancelled(cancel))
            return false;
    }
    c.setPosition(0);
    c.insertText(JoinLines(text, kPlainBlockLines));
    return false;
}
