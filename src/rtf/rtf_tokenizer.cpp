#include "rtf_tokenizer.h"

#include <array>
#include <limits>

namespace {

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Control bytes in the source carry no meaning, line ends included: they
// only wrap long lines. A tab byte is the one that is text.
constexpr bool IsIgnored(char c) {
    return static_cast<unsigned char>(c) < 0x20 && c != '\t';
}

// Bytes that end a run of text.
constexpr auto kStops = [] {
    std::array<bool, 256> stops{};
    for (int c = 0; c < 256; ++c)
        stops[c] = IsIgnored(static_cast<char>(c)) || c == '\\' || c == '{' || c == '}';
    return stops;
}();

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

RtfTokenizer::Token RtfTokenizer::Next() {
    const qsizetype n = data.size();
    const char* s = data.data();
    Token t;
    while (pos < n && IsIgnored(s[pos]))
        ++pos;
    if (pos >= n)
        return t;
    switch (s[pos]) {
    case '{':
        ++pos;
        t.kind = Kind::GroupStart;
        return t;
    case '}':
        ++pos;
        t.kind = Kind::GroupEnd;
        return t;
    case '\\':
        return ReadControl();
    default:
        break;
    }
    const qsizetype start = pos;
    while (pos < n && !kStops[static_cast<unsigned char>(s[pos])])
        ++pos;
    t.kind = Kind::Text;
    t.text = data.sliced(start, pos - start);
    return t;
}

RtfTokenizer::Token RtfTokenizer::ReadControl() {
    const qsizetype n = data.size();
    const char* s = data.data();
    Token t;
    ++pos; // the backslash
    if (pos >= n)
        return t;
    const char c = s[pos];
    if (!IsLetter(c)) {
        ++pos;
        if (c == '\'') {
            const int hi = pos < n ? HexValue(s[pos]) : -1;
            const int lo = pos + 1 < n ? HexValue(s[pos + 1]) : -1;
            if (hi >= 0 && lo >= 0) {
                pos += 2;
                t.kind = Kind::HexByte;
                t.byte = static_cast<std::uint8_t>(hi * 16 + lo);
                return t;
            }
            // A broken escape stands for nothing; what follows it is read
            // as it comes, except a lone hex digit that belonged to it.
            if (hi >= 0)
                ++pos;
            t.kind = Kind::ControlSymbol;
            t.symbol = '\'';
            return t;
        }
        if (c == '\r' || c == '\n') {
            // A backslash before a line end is a paragraph mark.
            t.kind = Kind::ControlWord;
            t.word = "par";
            return t;
        }
        t.kind = Kind::ControlSymbol;
        t.symbol = c;
        return t;
    }

    const qsizetype wordStart = pos;
    while (pos < n && IsLetter(s[pos]))
        ++pos;
    t.kind = Kind::ControlWord;
    t.word = std::string_view(s + wordStart, static_cast<size_t>(pos - wordStart));

    bool negative = false;
    if (pos + 1 < n && s[pos] == '-' && IsDigit(s[pos + 1])) {
        negative = true;
        ++pos;
    }
    if (pos < n && IsDigit(s[pos])) {
        // Parameters are 32-bit at most; longer digit strings saturate
        // rather than overflow.
        constexpr long long kLimit = std::numeric_limits<int>::max();
        long long value = 0;
        while (pos < n && IsDigit(s[pos])) {
            if (value <= kLimit)
                value = value * 10 + (s[pos] - '0');
            ++pos;
        }
        if (value > kLimit)
            value = kLimit;
        t.hasParam = true;
        t.param = static_cast<int>(negative ? -value : value);
    }
    if (pos < n && s[pos] == ' ')
        ++pos;

    if (t.word == "bin") {
        // Binary data is never tokenized: it may hold any byte, braces and
        // backslashes included.
        const qsizetype length = t.hasParam && t.param > 0 ? t.param : 0;
        const qsizetype take = length < n - pos ? length : n - pos;
        t.kind = Kind::Binary;
        t.text = data.sliced(pos, take);
        pos += take;
    }
    return t;
}
