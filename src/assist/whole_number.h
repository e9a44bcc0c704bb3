#pragma once

#include <QStringView>
#include <optional>

// Numbers in the program's small text files and in its setting are written
// in decimal: blanks around them are allowed, then an optional sign, digits
// and an optional fraction ("12", " -3 ", "2.5", ".5", "7."). Nothing else
// reads as a number: no exponents, no hexadecimal, no group separators.

// The number rounded to a whole number, a half going to the even neighbour
// ("2.5" gives 2, "3.5" gives 4). Nothing when the text is no number or the
// result does not fit in 32 bits.
std::optional<qint32> ToWholeNumber(QStringView text);

// Whether the number is zero, taken as it stands without rounding ("0.2" is
// not zero). Nothing when the text is no number; any size is allowed.
std::optional<bool> NumberIsZero(QStringView text);
