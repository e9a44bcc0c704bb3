#pragma once

#include <QString>
#include <atomic>

class QTextDocument;

// Puts a record's lines ('\n' between them) at the end of an empty document.
// Lines too long to lay out quickly go in as pieces, each a block of its own
// that carries kWrapsLineProperty; the separator before such a block is no
// line end of the record's. Returns whether any line went in as pieces.
// With `cancel`, the filling stops (returning false) once it is set, which is
// looked at often enough for a large record to stop within milliseconds.
bool FillPlainDocument(QTextDocument& doc, QStringView lines,
                       const std::atomic<bool>* cancel = nullptr);

// The length of the longest line of `lines`.
qsizetype LongestLine(QStringView lines);
