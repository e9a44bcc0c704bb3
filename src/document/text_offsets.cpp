#include "text_offsets.h"

#include <algorithm>

bool IsLineEnd(QChar c) {
    return c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

TextOffsets::TextOffsets(QStringView rawText) : docLength(rawText.size()) {
    for (qsizetype i = 0; i < rawText.size(); ++i) {
        if (IsLineEnd(rawText[i]))
            separators.push_back(i);
    }
}

qsizetype TextOffsets::ToDoc(qsizetype textOffset) const {
    textOffset = std::clamp<qsizetype>(textOffset, 0, TextLength());
    // Separator i sits at text offset separators[i] + i (its CR); its LF is
    // one further. Count the LFs that lie before the offset.
    qsizetype lo = 0, hi = qsizetype(separators.size());
    // For "ab", a separator and "cd", separators is {2}. Offset 3, the LF, tests 3 < 3, so lo
    // stays 0 and the result is 3; offset 4 tests 3 < 4, so lo becomes 1 and the result is 3
    // again.
    while (lo < hi) {
        const qsizetype mid = (lo + hi) / 2;
        if (separators[size_t(mid)] + mid + 1 < textOffset)
            lo = mid + 1;
        else
            hi = mid;
    }
    return textOffset - lo;
}

qsizetype TextOffsets::ToText(qsizetype docPosition) const {
    docPosition = std::clamp<qsizetype>(docPosition, 0, docLength);
    const auto before = std::lower_bound(separators.begin(), separators.end(), docPosition);
    return docPosition + (before - separators.begin());
}

QString ToCrLfText(QStringView rawText) {
    QString out;
    out.reserve(rawText.size() + rawText.size() / 16);
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < rawText.size(); ++i) {
        if (IsLineEnd(rawText[i])) {
            out.append(rawText.mid(runStart, i - runStart));
            out.append(u"\r\n");
            runStart = i + 1;
        }
    }
    out.append(rawText.mid(runStart));
    return out;
}
