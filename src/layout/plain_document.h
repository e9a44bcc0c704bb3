#pragma once

#include <QString>
#include <atomic>

class QTextDocument;

// How many lines of a record share a block at most. A block costs Qt's
// document microseconds to make, and a key lays its block out whole.
constexpr int kPlainBlockLines = 64;

// Puts a record's lines ('\n' between them) at the end of an empty document,
// runs of up to `joinLines` short lines in one block, separated by line
// separators (U+2028), no block longer than kMaxBlockChars.
// Lines too long to lay out quickly go in as pieces, each a block of its own
// that carries kWrapsLineProperty; the separator before such a block is no
// line end of the record's. Returns whether any line went in as pieces.
// With `cancel`, the filling stops (returning false) once it is set, which is
// looked at often enough for a large record to stop within milliseconds.
bool FillPlainDocument(QTextDocument& doc, QStringView lines,
                       const std::atomic<bool>* cancel = nullptr, int joinLines = kPlainBlockLines);

// The same for an empty document, taking the text: the memory of the lines
// already in is given back as it goes.
bool FillPlainDocument(QTextDocument& doc, QString&& lines,
                       const std::atomic<bool>* cancel = nullptr);

// The length of the longest line of `lines`.
qsizetype LongestLine(QStringView lines);
