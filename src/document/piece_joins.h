#pragma once

#include <QTextCursor>
#include <QTextDocument>
#include <optional>

// A line too long to lay out quickly is shown in pieces, one block each
// (kWrapsLineProperty, document/text_offsets.h); the separator between two
// pieces, a join, is no character of the record's. These rules let the keys
// treat a join as nothing, so that every key acts on the record's characters.

// Whether the separator at document position `pos` joins two pieces.
bool IsJoinAt(const QTextDocument& doc, int pos);

// Whether the caret moved from `before` to `after` over nothing but a join.
bool CrossedOnlyJoin(const QTextDocument& doc, int before, int after);

enum class LineDeletion { PreviousChar, NextChar, StartOfWord, EndOfWord };

struct DocRange {
    int from = 0;
    int to = 0;
};

// What a deletion key removes with the caret at `caret` (no selection) when
// the characters it takes lie across a join: the same characters the key
// would take from the line written out whole. The range never begins or
// ends on a join and holds no line end of the record's. Empty when no join
// is in the way and the key's own handling is right (a real line end
// included).
std::optional<DocRange> DeletionAcrossJoins(const QTextDocument& doc, int caret, LineDeletion kind);

// Removes the characters of `range` in one undo step and leaves the joins
// inside it, so that a key never merges pieces into a block longer than a
// piece. The cursor ends where the range began.
void RemoveKeepingJoins(QTextCursor& cursor, DocRange range);
