#pragma once

#include <QTextCursor>
#include <QTextDocument>
#include <optional>
#include <vector>

// A line too long to lay out quickly is shown in pieces, one block each
// (kWrapsLineProperty, platform/text_offsets.h); the separator between two
// pieces, a join, is no character of the record's. These rules let the keys
// treat a join as nothing, so that every key acts on the record's characters.

// The ascending document positions of the separators that join pieces.
std::vector<qsizetype> JoinPositions(const QTextDocument& doc);

// The document's characters from `from` to `to`, block separators as U+2029,
// and where among them (offsets from `from`) a long line's pieces join.
QString DocumentChars(const QTextDocument& doc, int from, int to, std::vector<qint64>* joins);

// Whether the separator at document position `pos` joins two pieces.
bool IsJoinAt(const QTextDocument& doc, int pos);

// Whether the caret moved from `before` to `after` over nothing but a join.
bool CrossedOnlyJoin(const QTextDocument& doc, int before, int after);

// How far a key reaches from the caret: a character or a word, as
// Backspace, Delete, Ctrl+Backspace and Ctrl+Delete take them and the word
// keys (Ctrl+Left, Ctrl+Right) move.
enum class LineStep { PreviousChar, NextChar, PreviousWord, NextWord };

struct DocRange {
    int from = 0;
    int to = 0;
};

// What a key reaches with the caret at `caret` (no selection) when the
// characters lie across a join: the same characters the key reaches on the
// line written out whole, the caret at one end of the range. The range
// never begins or ends on a join; it holds a line end of the record's only
// where emptied pieces stand between the caret and that line end. Empty
// when no join is in the way and the key's own handling is right.
std::optional<DocRange> StepAcrossJoins(const QTextDocument& doc, int caret, LineStep step);

// The line of a block's text that offset `at` lies in, where lines share
// the block: from after the line separator before `at` to the next one (or
// the text's end).
struct LineSpan {
    int start = 0;
    int end = 0;
};
LineSpan LineAround(QStringView text, int at);

// Where a word key (LineStep::PreviousWord or NextWord) takes the caret in
// a block of lines that share it: where it would in the line alone, a line
// end counted as one step of its own, as between blocks. Empty where the
// block holds one line, or the key goes to another block.
std::optional<int> WordStepInLine(const QTextDocument& doc, int caret, LineStep step);

// Removes the characters and line ends of `range` in one undo step and
// leaves the joins inside it, so that a key never merges pieces into a block longer than a
// piece. The cursor ends where the range began.
void RemoveKeepingJoins(QTextCursor& cursor, DocRange range);
