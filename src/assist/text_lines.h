#pragma once

#include <QStringList>
#include <QStringView>

// Splits a text file's content into its lines the way the program reads its
// own files line by line: a line ends at CR LF or at a CR alone, and the
// line end is not part of the line. An LF that does not follow a CR stays
// inside the line. A last line without a line end is still a line, while a
// final line end does not start an extra empty one; an empty text has no
// lines at all.
QStringList SplitTextLines(QStringView text);
