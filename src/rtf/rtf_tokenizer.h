#pragma once

#include <QByteArrayView>

#include <cstdint>
#include <string_view>

// Splits rich text bytes into tokens without interpreting them. It never
// looks back and never recurses, so its work is one pass over the bytes
// whatever they hold.
class RtfTokenizer {
public:
    enum class Kind : std::uint8_t {
        End,
        GroupStart,
        GroupEnd,
        ControlWord,   // word, hasParam, param
        ControlSymbol, // symbol
        HexByte,       // byte, from \'hh
        Binary,        // text holds the data of \binN
        Text,          // text holds a run of literal bytes, no control bytes but tab
    };

    struct Token {
        Kind kind = Kind::End;
        bool hasParam = false;
        char symbol = 0;
        std::uint8_t byte = 0;
        int param = 0;
        std::string_view word;
        QByteArrayView text;
    };

    // Control words longer than this are no words the reader knows; they are
    // still read to their end so their letters do not turn into text.
    static constexpr qsizetype kMaxWordLength = 32;

    explicit RtfTokenizer(QByteArrayView data) : data(data) {}

    Token Next();
    // How far into the data the tokens read so far reach.
    qsizetype Position() const { return pos; }

private:
    Token ReadControl();

    QByteArrayView data;
    qsizetype pos = 0;
};
