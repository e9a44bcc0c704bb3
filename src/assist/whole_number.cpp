/*
 * Reads decimal text without going through floating point. ParseDecimal checks the whole text and
 * splits it into a sign and two runs of digits. ToWholeNumber adds up the whole digits and lets
 * RoundsUp judge the fraction, while NumberIsZero only looks for a digit other than 0.
 */
#include "whole_number.h"

#include <limits>

namespace {

// The digit runs are views into the caller's text, which must outlive them. After a successful
// parse at most one of them is empty.
struct Decimal {
    bool negative = false;
    QStringView wholeDigits;
    QStringView fractionDigits;
};

bool IsBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Accepts ASCII digits alone, because ToWholeNumber gets a digit's value by subtracting '0' from
// its code.
bool IsDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

qsizetype DigitRun(QStringView text, qsizetype from) {
    qsizetype end = from;
    while (end < text.size() && IsDigit(text[end]))
        ++end;
    return end - from;
}

std::optional<Decimal> ParseDecimal(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    const QStringView t = text.sliced(begin, end - begin);

    Decimal d;
    qsizetype pos = 0;
    if (pos < t.size() && (t[pos] == QLatin1Char('-') || t[pos] == QLatin1Char('+'))) {
        d.negative = t[pos] == QLatin1Char('-');
        ++pos;
    }
    const qsizetype whole = DigitRun(t, pos);
    d.wholeDigits = t.sliced(pos, whole);
    pos += whole;
    if (pos < t.size() && t[pos] == QLatin1Char('.')) {
        ++pos;
        const qsizetype fraction = DigitRun(t, pos);
        d.fractionDigits = t.sliced(pos, fraction);
        pos += fraction;
    }
    // Leftover text means a character that does not belong, as in "1e5", where the scan stops at
    // the e. The second test turns away a lone sign or point.
    if (pos != t.size() || (d.wholeDigits.isEmpty() && d.fractionDigits.isEmpty()))
        return std::nullopt;
    return d;
}

bool AllZeros(QStringView digits) {
    for (QChar c : digits) {
        if (c != QLatin1Char('0'))
            return false;
    }
    return true;
}

// Rounding works on the digits themselves, so "0.50000000000000001" rounds
// up exactly as written, which a double could not tell from one half.
bool RoundsUp(QStringView fraction, qint64 whole) {
    if (fraction.isEmpty() || fraction[0] < QLatin1Char('5'))
        return false;
    if (fraction[0] > QLatin1Char('5') || !AllZeros(fraction.sliced(1)))
        return true;
    return whole % 2 != 0;
}

} // namespace

std::optional<qint32> ToWholeNumber(QStringView text) {
    const std::optional<Decimal> d = ParseDecimal(text);
    if (!d)
        return std::nullopt;
    // This is 2147483648, the magnitude of the smallest qint32 and one more than the largest.
    // Testing after each digit keeps whole from overflowing however long the text is; a positive
    // 2147483648 passes here and is refused by the range check at the end.
    constexpr qint64 limit = qint64(std::numeric_limits<qint32>::max()) + 1;
    qint64 whole = 0;
    for (QChar c : d->wholeDigits) {
        whole = whole * 10 + (c.unicode() - '0');
        if (whole > limit)
            return std::nullopt;
    }
    // Rounding comes before the sign and so works on the magnitude: "-3.5" goes from 3 to 4 to -4.
    if (RoundsUp(d->fractionDigits, whole))
        ++whole;
    if (d->negative)
        whole = -whole;
    if (whole < std::numeric_limits<qint32>::min() || whole > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(whole);
}

std::optional<bool> NumberIsZero(QStringView text) {
    const std::optional<Decimal> d = ParseDecimal(text);
    if (!d)
        return std::nullopt;
    return AllZeros(d->wholeDigits) && AllZeros(d->fractionDigits);
}
