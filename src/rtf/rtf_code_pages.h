#pragma once

#include <QByteArrayView>
#include <QString>

#include <map>
#include <memory>

class QStringDecoder;

// Windows code pages as rich text names them (\ansicpg, \cpg, and \fcharset
// through CodePageForCharset), decoded with Qt's converters. windows-1252 is
// decoded here directly; a code page Qt does not know falls back to it.
class RtfCodePages {
public:
    static constexpr int kWestern = 1252;

    RtfCodePages();
    ~RtfCodePages();

    // The code page of a font's \fcharset; charsets that name no code page
    // of their own (ANSI, default, symbol) take `documentCodePage`.
    static int CodePageForCharset(int charset, int documentCodePage);
    // Whether `codePage` is one this reader can decode.
    static bool IsKnown(int codePage);

    // Decodes a complete run of bytes; bytes that do not form a character
    // come back as U+FFFD.
    void Decode(int codePage, QByteArrayView bytes, QString& out);

private:
    QStringDecoder* DecoderFor(int codePage);

    std::map<int, std::unique_ptr<QStringDecoder>> decoders;
};
