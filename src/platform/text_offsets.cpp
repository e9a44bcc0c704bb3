#include "text_offsets.h"

#include <algorithm>

bool IsLineEnd(QChar c) {
    return c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

TextOffsets::TextOffsets(QStringView rawText, std::vector<qsizetype> wrapPositions)
    : docLength(rawText.size()), wraps(std::move(wrapPositions)) {
    for (qsizetype i = 0; i < rawText.size(); ++i) {
        if (IsLineEnd(rawText[i]))
            separators.push_back(i);
    }
}

qsizetype TextOffsets::ToDoc(qsizetype textOffset) const {
    textOffset = std::clamp<qsizetype>(textOffset, 0, TextLength());
    if (!wraps.empty()) {
        // ToText never decreases: the first document position that reaches
        // the offset.
        qsizetype lo = 0, hi = docLength;
        while (lo < hi) {
            const qsizetype mid = (lo + hi) / 2;
            if (ToText(mid) < textOffset)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    }
    // Separator i sits at text offset separators[i] + i (its CR); its LF is
    // one further. Count the LFs that lie before the offset.
    qsizetype lo = 0, hi = qsizetype(separators.size());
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
    // A wrap is a separator (one more) that stands for nothing (one less
    // than its own character).
    const auto wrapsBefore = std::lower_bound(wraps.begin(), wraps.end(), docPosition);
    return docPosition + (before - separators.begin()) - 2 * (wrapsBefore - wraps.begin());
}

QString ToCrLfText(QStringView rawText, const std::vector<qsizetype>& wraps) {
    QString out;
    out.reserve(rawText.size() + rawText.size() / 16);
    auto wrap = wraps.begin();
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < rawText.size(); ++i) {
        if (IsLineEnd(rawText[i])) {
            out.append(rawText.mid(runStart, i - runStart));
            runStart = i + 1;
            while (wrap != wraps.end() && *wrap < i)
                ++wrap;
            if (wrap != wraps.end() && *wrap == i)
                continue;
            out.append(u"\r\n");
        }
    }
    out.append(rawText.mid(runStart));
    return out;
}
