#include "html_paint.h"

#include <algorithm>
#include <stdexcept>

namespace {
// A code holds a palette index plus one in its low four bits, then two bits
// for bold and two for italic: 0 not set, 1 off, 2 on.
constexpr quint8 kColorMask = 0x0F;
constexpr quint8 kBoldMask = 0x30;
constexpr int kBoldShift = 4;
constexpr quint8 kItalicMask = 0xC0;
constexpr int kItalicShift = 6;
constexpr size_t kPaletteSize = 15;

quint8 FlagBits(bool on, int shift) {
    return quint8((on ? 2 : 1) << shift);
}

std::optional<bool> FlagOf(quint8 code, quint8 mask, int shift) {
    const int bits = (code & mask) >> shift;
    if (bits == 0)
        return std::nullopt;
    return bits == 2;
}
} // namespace

HtmlPaint::HtmlPaint(qsizetype textLength) : codes(size_t(std::max<qsizetype>(textLength, 0))) {}

void HtmlPaint::Select(qsizetype start, qsizetype length) {
    // As the view does: a start past the end is the end, and the selection
    // is cut at the end of the text.
    selFrom = std::clamp<qsizetype>(start, 0, Length());
    selTo = selFrom + std::clamp<qsizetype>(length, 0, Length() - selFrom);
}

void HtmlPaint::Paint(quint8 mask, quint8 value) {
    for (qsizetype i = selFrom; i < selTo; ++i)
        codes[size_t(i)] = quint8((codes[size_t(i)] & ~mask) | value);
}

void HtmlPaint::SetColor(quint32 bgr) {
    auto it = std::find(palette.begin(), palette.end(), bgr);
    if (it == palette.end()) {
        // The scan uses five colours; more would not fit in a code.
        if (palette.size() == kPaletteSize)
            throw std::length_error("too many colours");
        palette.push_back(bgr);
        it = palette.end() - 1;
    }
    Paint(kColorMask, quint8(it - palette.begin() + 1));
}

void HtmlPaint::SetBold(bool bold) {
    Paint(kBoldMask, FlagBits(bold, kBoldShift));
}

void HtmlPaint::SetItalic(bool italic) {
    Paint(kItalicMask, FlagBits(italic, kItalicShift));
}

HtmlStyles HtmlPaint::StylesOf(quint8 code) const {
    HtmlStyles styles;
    if (const int index = code & kColorMask)
        styles.color = palette[size_t(index - 1)];
    styles.bold = FlagOf(code, kBoldMask, kBoldShift);
    styles.italic = FlagOf(code, kItalicMask, kItalicShift);
    return styles;
}

qsizetype HtmlPaint::RunEnd(qsizetype offset, qsizetype limit) const {
    const quint8 code = codes[size_t(offset)];
    const qsizetype last = limit < 0 ? Length() : std::min(limit, Length());
    qsizetype end = offset + 1;
    while (end < last && codes[size_t(end)] == code)
        ++end;
    return end;
}
