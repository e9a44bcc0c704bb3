#pragma once

// compare/: two versions of a record side by side: the difference between
// their texts (libgit2's diff, never one of our own), the merge of the two
// and its window. Uses: document/ (records are read as Open reads them),
// platform/.

#include <QString>
#include <QStringList>
#include <atomic>
#include <optional>
#include <vector>

// A stretch where two texts differ: `leftCount` lines of the left text from
// line `leftStart` stand where `rightCount` lines of the right text from line
// `rightStart` stand (lines counted from 0). A count of 0 is a pure insertion
// or removal before the line given.
struct LineChange {
    int leftStart = 0;
    int leftCount = 0;
    int rightStart = 0;
    int rightCount = 0;
    bool operator==(const LineChange&) const = default;
};

// Characters of one line that the other side does not have.
struct CharSpan {
    int start = 0;
    int length = 0;
    bool operator==(const CharSpan&) const = default;
};

// The lines of a record's text as the view holds it (see SplitRecordLines):
// lines joined by '\n', the last one without a line end; an empty text has
// no line at all.
QStringList TextLines(const QString& text);

// The changes that turn the left lines into the right ones, in order, by
// libgit2's patience diff. Nothing when `cancel` was set meanwhile, or when
// the library failed (which a text never makes it do).
std::optional<std::vector<LineChange>> DiffLines(const QStringList& left, const QStringList& right,
                                                 const std::atomic<bool>* cancel = nullptr);

// The line of the other side that stands where `line` of one side stands
// (`fromLeft`: `line` is the left side's), for views that scroll together:
// the same line where the texts agree, the matching line or the nearest one
// inside a change.
int CorrespondingLine(const std::vector<LineChange>& changes, int line, bool fromLeft);

// Inside a changed line: the spans of each side that the other does not
// have, word by word (a word is a run of letters and digits, a run of blanks,
// or any other single character).
struct WordChanges {
    std::vector<CharSpan> left;
    std::vector<CharSpan> right;
};
WordChanges DiffWords(const QString& left, const QString& right);
