#include "piece_joins.h"

#include "platform/text_offsets.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

bool IsPiece(const QTextBlock& block) {
    return block.isValid() && block.blockFormat().boolProperty(kWrapsLineProperty);
}

// A stretch of neighbouring pieces of one line, written out as one string.
class LineWindow {
public:
    LineWindow(const QTextBlock& first, const QTextBlock& last) : first(first), last(last) {
        for (QTextBlock b = first;; b = b.next()) {
            pieces.push_back({b.position(), int(text.size())});
            text += b.text();
            if (b == last)
                break;
        }
    }

    // Each widening takes in as many pieces again as the window holds, so
    // that a word of millions of characters is gone through a few times,
    // not once a piece.
    bool ExtendBack() {
        QTextBlock b = first;
        for (size_t i = 0; i < pieces.size() && IsPiece(b); ++i)
            b = b.previous();
        if (b == first)
            return false;
        *this = LineWindow(b, last);
        return true;
    }
    bool ExtendForward() {
        QTextBlock b = last;
        for (size_t i = 0; i < pieces.size() && IsPiece(b.next()); ++i)
            b = b.next();
        if (b == last)
            return false;
        *this = LineWindow(first, b);
        return true;
    }

    int FirstPosition() const { return first.position(); }
    int LastEnd() const { return last.position() + last.length() - 1; }

    int Offset(int docPosition) const {
        for (auto p = pieces.rbegin(); p != pieces.rend(); ++p) {
            if (docPosition >= p->position)
                return p->offset + docPosition - p->position;
        }
        return 0;
    }
    // A window offset between two pieces is the start of the later one ...
    int StartPosition(int offset) const { return Position(offset, false); }
    // ... or the end of the earlier one.
    int EndPosition(int offset) const { return Position(offset, true); }

    QString text;

private:
    int Position(int offset, bool endOfEarlier) const {
        for (size_t i = pieces.size(); i-- > 0;) {
            const int start = pieces[i].offset;
            if (offset > start || (offset == start && (!endOfEarlier || i == 0)))
                return pieces[i].position + offset - start;
        }
        return pieces.front().position;
    }

    struct Piece {
        int position; // in the document
        int offset;   // in text
    };
    QTextBlock first;
    QTextBlock last;
    std::vector<Piece> pieces;
};

// Where the key's deletion ends, counted in the window's text, as the view's
// own keys count inside one block.
int Target(const QString& text, int caret, LineStep kind) {
    QTextLayout layout(text);
    switch (kind) {
    case LineStep::PreviousChar: {
        // Backspace takes a code point, not a whole grapheme.
        if (caret <= 0)
            return caret;
        int at = caret - 1;
        if (at > 0 && text[at].isLowSurrogate() && text[at - 1].isHighSurrogate())
            --at;
        return at;
    }
    case LineStep::NextChar:
        return layout.nextCursorPosition(caret, QTextLayout::SkipCharacters);
    case LineStep::PreviousWord:
        return layout.previousCursorPosition(caret, QTextLayout::SkipWords);
    case LineStep::NextWord:
        return layout.nextCursorPosition(caret, QTextLayout::SkipWords);
    }
    return caret;
}

} // namespace

bool IsJoinAt(const QTextDocument& doc, int pos) {
    const QTextBlock next = doc.findBlock(pos + 1);
    return next.position() == pos + 1 && IsPiece(next);
}

bool CrossedOnlyJoin(const QTextDocument& doc, int before, int after) {
    return std::abs(after - before) == 1 && IsJoinAt(doc, std::min(before, after));
}

std::optional<DocRange> StepAcrossJoins(const QTextDocument& doc, int caret, LineStep kind) {
    const QTextBlock block = doc.findBlock(caret);
    if (!IsPiece(block) && !IsPiece(block.next()))
        return std::nullopt;
    const bool backward = kind == LineStep::PreviousChar || kind == LineStep::PreviousWord;
    LineWindow window(block, block);
    int at = 0;
    int target = 0;
    // Widen the window piece by piece while the deletion reaches its edge.
    for (;;) {
        at = window.Offset(caret);
        target = Target(window.text, at, kind);
        const bool atEdge = backward ? target == 0 : target == window.text.size();
        if (!atEdge || !(backward ? window.ExtendBack() : window.ExtendForward()))
            break;
    }
    if (target == at) {
        // At the line's edge. With only emptied pieces between the caret and
        // it, the key takes the line end beyond them, as it does at the edge.
        const int edge = backward ? window.FirstPosition() : window.LastEnd();
        if (caret == edge)
            return std::nullopt;
        const bool lineEnd = backward ? edge > 0 : edge + 1 < doc.characterCount();
        if (!lineEnd)
            return DocRange{caret, caret};
        return backward ? DocRange{edge - 1, caret} : DocRange{caret, edge + 1};
    }
    const int from = std::min(at, target);
    const int to = std::max(at, target);
    return DocRange{window.StartPosition(from), window.EndPosition(to)};
}

std::optional<int> WordStepInLine(const QTextDocument& doc, int caret, LineStep step) {
    // Qt takes a line separator for a space, so that a word key would go
    // over a line end and on to the next word.
    const QTextBlock block = doc.findBlock(caret);
    const QString text = block.text();
    if (!text.contains(QChar::LineSeparator))
        return std::nullopt;
    const bool backward = step == LineStep::PreviousWord;
    const int at = caret - block.position();
    if (backward ? at == 0 : at == text.size())
        return std::nullopt;
    const auto [start, end] = LineAround(text, at);
    if (backward ? at == start : at == end)
        return backward ? caret - 1 : caret + 1;
    return block.position() + start + Target(text.sliced(start, end - start), at - start, step);
}

LineSpan LineAround(QStringView text, int at) {
    // From -1, lastIndexOf would look from the end.
    const int start = at == 0 ? 0 : int(text.lastIndexOf(QChar::LineSeparator, at - 1)) + 1;
    const qsizetype end = text.indexOf(QChar::LineSeparator, at);
    return {start, end < 0 ? int(text.size()) : int(end)};
}

void RemoveKeepingJoins(QTextCursor& cursor, DocRange range) {
    const QTextDocument* doc = cursor.document();
    cursor.beginEditBlock();
    // From the end, so that the positions still to come stay as they are.
    for (int to = range.to; to > range.from;) {
        const QTextBlock block = doc->findBlock(to);
        const int start = block.position();
        int from = std::max(range.from, start);
        // A line end of the record's in the range goes with it.
        if (from == start && from > range.from && !IsJoinAt(*doc, from - 1))
            --from;
        if (from < to) {
            cursor.setPosition(from);
            cursor.setPosition(to, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
        to = start - 1;
    }
    cursor.setPosition(range.from);
    cursor.endEditBlock();
}

std::vector<qsizetype> JoinPositions(const QTextDocument& doc) {
    std::vector<qsizetype> joins;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b.blockFormat().boolProperty(kWrapsLineProperty))
            joins.push_back(b.position() - 1);
    }
    return joins;
}

QString DocumentChars(const QTextDocument& doc, int from, int to, std::vector<qint64>* joins) {
    // A key: a character or two, read without a cursor.
    constexpr int kFewChars = 16;
    QString text;
    if (to - from <= kFewChars) {
        text.reserve(to - from);
        for (int at = from; at < to; ++at)
            text.append(doc.characterAt(at));
    } else {
        QTextCursor c(const_cast<QTextDocument*>(&doc));
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        text = c.selectedText();
    }
    if (joins)
        joins->clear();
    if (joins && text.contains(QChar::ParagraphSeparator)) {
        for (QTextBlock b = doc.findBlock(from).next(); b.isValid() && b.position() <= to;
             b = b.next()) {
            if (b.blockFormat().boolProperty(kWrapsLineProperty))
                joins->push_back(b.position() - 1 - from);
        }
    }
    return text;
}
