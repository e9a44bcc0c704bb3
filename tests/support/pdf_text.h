#pragma once

#include <QByteArray>
#include <QString>

// The text drawn in a PDF file as Qt's PDF writer makes them (compressed
// content streams, fonts with a ToUnicode map), in drawing order. Each text
// block ends with a line end. Enough to check what a printout says; not a
// general PDF reader.
QString ExtractPdfText(const QByteArray& pdf);
