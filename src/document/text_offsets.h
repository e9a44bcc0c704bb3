#pragma once

#include <QString>
#include <vector>

// The view's `Text` separates lines with CR LF, while its document holds one
// separator character per line end. These offsets convert between the two:
// a text offset on a CR is the separator itself, one on the LF that follows
// it maps to the start of the next line.
class TextOffsets {
public:
    // rawText: the document's characters, with U+2029 and U+2028 as line ends.
    explicit TextOffsets(QStringView rawText);

    qsizetype TextLength() const { return docLength + qsizetype(separators.size()); }
    qsizetype DocLength() const { return docLength; }
    qsizetype ToDoc(qsizetype textOffset) const;
    qsizetype ToText(qsizetype docPosition) const;

private:
    qsizetype docLength = 0;
    std::vector<qsizetype> separators; // document positions of the line ends
};

bool IsLineEnd(QChar c);
// The raw document text with every line end written as CR LF.
QString ToCrLfText(QStringView rawText);
