#pragma once

#include <QString>

class QTextBlock;
class QTextDocument;

// One line per maximal run of document characters that agree in colour,
// bold and italic as the view shows them (with the formats its layouts lay
// over the document's): "OFFSET LENGTH COLOR BOLD ITALIC". Offsets and lengths
// count document characters (a line break is one); COLOR is RRGGBB in upper
// case or "-" without an explicit foreground; BOLD and ITALIC are 1, 0, or
// "-" when never set. The document's closing paragraph end is not listed.
QString FormatRunsDump(const QTextDocument& document);

// Whether any character of the line has an explicit foreground colour.
bool HasColour(const QTextBlock& block);
