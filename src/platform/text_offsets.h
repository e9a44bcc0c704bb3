#pragma once

#include <QString>
#include <QTextFormat>
#include <vector>

// A block format property: the block goes on with the line of the block
// before it, which was too long to lay out whole, and the separator between
// them is no line end.
constexpr int kWrapsLineProperty = QTextFormat::UserProperty + 1;
// The most characters a view or a reader puts in one block.
constexpr qsizetype kMaxBlockChars = 4096;

// The view's `Text` separates lines with CR LF, while its document holds one
// separator character per line end. These offsets convert between the two:
// a text offset on a CR is the separator itself, one on the LF that follows
// it maps to the start of the next line.
//
// A line too long to lay out quickly is shown in pieces, one block each; the
// separators between the pieces (`wraps`) are no characters of `Text` at all.
// A text offset there maps to the end of the piece before.
class TextOffsets {
public:
    // rawText: the document's characters, with U+2029 and U+2028 as line ends.
    // wraps: the ascending document positions of those separators that only
    // wrap a long line.
    explicit TextOffsets(QStringView rawText, std::vector<qsizetype> wraps = {});

    qsizetype TextLength() const {
        return docLength + qsizetype(separators.size()) - 2 * qsizetype(wraps.size());
    }
    qsizetype DocLength() const { return docLength; }
    qsizetype ToDoc(qsizetype textOffset) const;
    qsizetype ToText(qsizetype docPosition) const;

private:
    qsizetype docLength = 0;
    std::vector<qsizetype> separators; // document positions of the line ends
    std::vector<qsizetype> wraps;      // those of them that are none in the text
};

bool IsLineEnd(QChar c);
// The raw document text with every line end written as CR LF; the separators
// at `wraps` (ascending document positions) are left out.
QString ToCrLfText(QStringView rawText, const std::vector<qsizetype>& wraps = {});
