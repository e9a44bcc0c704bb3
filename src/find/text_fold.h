#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// The folding Quick find compares texts in: each character is taken apart
// into its compatibility pieces (NFKD), the combining marks are dropped and
// the rest is case folded, so "É", "é" and "e" are one letter. A character
// whose pieces would take more UTF-8 bytes than it does itself (Hangul
// syllables, "½") stays whole, so a folded text is never longer in UTF-8
// than the text it came from. The same rule folds the typed words and the
// records, which is all a match needs.

// The folded form of one code point, appended to `out`.
void AppendFolded(char32_t c, QString& out);

// The folded text.
QString FoldText(QStringView text);
// The folded text in UTF-8, as the index keeps it.
QByteArray FoldToUtf8(QStringView text);

// The folded text with, for each of its UTF-16 units, the position in the
// original text of the character it came from, so a hit found in the folded
// text can be shown and selected in the original.
struct FoldedText {
    QString text;
    std::vector<qsizetype> from; // from.size() == text.size() + 1
};
FoldedText FoldWithPositions(QStringView text);

// The typed text as separate folded words (split at white space).
QStringList FoldedWords(QStringView typed);

// A place in an original text.
struct TextHit {
    qsizetype at = 0;
    qsizetype length = 0;
    bool operator==(const TextHit&) const = default;
};
// Every occurrence of each folded word in `text`, in text order, each word's
// occurrences not overlapping one another; positions and lengths are in the
// original text.
std::vector<TextHit> FindHits(QStringView text, const QStringList& foldedWords);
