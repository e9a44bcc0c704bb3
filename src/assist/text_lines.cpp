/*
 * Scans the text once, with start at the beginning of the current line and pos running ahead to
 * the CR that ends it.
 */
#include "text_lines.h"

QStringList SplitTextLines(QStringView text) {
    QStringList lines;
    qsizetype start = 0;
    qsizetype pos = 0;
    while (pos < text.size()) {
        if (text[pos] == QLatin1Char('\r')) {
            lines.append(text.sliced(start, pos - start).toString());
            ++pos;
            if (pos < text.size() && text[pos] == QLatin1Char('\n'))
                ++pos;
            start = pos;
        } else {
            ++pos;
        }
    }
    // After a final line end, start equals the size and nothing is added.
    if (start < text.size())
        lines.append(text.sliced(start).toString());
    return lines;
}
