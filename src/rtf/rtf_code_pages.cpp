#include "rtf_code_pages.h"

#include "platform/text_codec.h"

#include <QStringDecoder>

#include <algorithm>
#include <iterator>

namespace {

struct CodePageName {
    int codePage;
    const char* name;
};

// Sorted by code page. The names are the ones Qt's converters accept for the
// Windows variants (windows-932 is Microsoft's Shift_JIS, windows-949 its
// extended EUC-KR, and so on).
constexpr CodePageName kCodePages[] = {
    {437, "IBM437"},
    {708, "ISO-8859-6"},
    {720, "ibm-720"},
    {737, "ibm-737"},
    {775, "IBM775"},
    {850, "IBM850"},
    {852, "IBM852"},
    {855, "IBM855"},
    {857, "IBM857"},
    {860, "IBM860"},
    {861, "IBM861"},
    {862, "IBM862"},
    {863, "IBM863"},
    {864, "IBM864"},
    {865, "IBM865"},
    {866, "IBM866"},
    {869, "IBM869"},
    {874, "windows-874"},
    {932, "windows-932"},
    {936, "windows-936"},
    {949, "windows-949"},
    {950, "windows-950"},
    {1250, "windows-1250"},
    {1251, "windows-1251"},
    {1252, "windows-1252"},
    {1253, "windows-1253"},
    {1254, "windows-1254"},
    {1255, "windows-1255"},
    {1256, "windows-1256"},
    {1257, "windows-1257"},
    {1258, "windows-1258"},
    {10000, "macintosh"},
    {10006, "x-mac-greek"},
    {10007, "x-mac-cyrillic"},
    {10029, "x-mac-centraleurroman"},

    {10081, "x-mac-turkish"},
    {20866, "KOI8-R"},
    {21866, "KOI8-U"},
    {28591, "ISO-8859-1"},
    {28592, "ISO-8859-2"},
    {28595, "ISO-8859-5"},
    {28597, "ISO-8859-7"},
    {28605, "ISO-8859-15"},
    {54936, "GB18030"},
    {65001, "UTF-8"},
};

const char* NameOf(int codePage) {
    const auto* end = std::end(kCodePages);
    const auto* it = std::lower_bound(
        std::begin(kCodePages), end, codePage,
        [](const CodePageName& entry, int value) { return entry.codePage < value; });
    return it != end && it->codePage == codePage ? it->name : nullptr;
}

} // namespace

RtfCodePages::RtfCodePages() = default;
RtfCodePages::~RtfCodePages() = default;

int RtfCodePages::CodePageForCharset(int charset, int documentCodePage) {
    switch (charset) {
    case 77:
        return 10000;
    case 78:
        return 10001;
    case 79:
        return 10003;
    case 80:
        return 10008;
    case 81:
        return 10002;
    case 83:
        return 10005;
    case 84:
        return 10004;
    case 85:
        return 10006;
    case 86:
        return 10081;
    case 87:
        return 10021;
    case 88:
        return 10029;
    case 89:
        return 10007;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    default:
        // 0 (ANSI), 1 (default), 2 (symbol) and anything unknown.
        return documentCodePage;
    }
}

bool RtfCodePages::IsKnown(int codePage) {
    return NameOf(codePage) != nullptr;
}

QStringDecoder* RtfCodePages::DecoderFor(int codePage) {
    auto it = decoders.find(codePage);
    if (it != decoders.end())
        return it->second.get();
    std::unique_ptr<QStringDecoder> decoder;
    if (const char* name = NameOf(codePage)) {
        decoder = std::make_unique<QStringDecoder>(name, QStringDecoder::Flag::Stateless);
        if (!decoder->isValid())
            decoder.reset();
    }
    return decoders.emplace(codePage, std::move(decoder)).first->second.get();
}

void RtfCodePages::Decode(int codePage, QByteArrayView bytes, QString& out) {
    QStringDecoder* decoder = codePage == kWestern ? nullptr : DecoderFor(codePage);
    if (!decoder) {
        AppendWindows1252(bytes, out);
        return;
    }
    // A stateless decoder drops a lead byte left without its trail at the end
    // of the input; a line feed after the run makes it report that byte as a
    // bad character instead, and is taken off again.
    QByteArray terminated;
    terminated.reserve(bytes.size() + 1);
    terminated.append(bytes.data(), bytes.size()).append('\n');
    QString text = decoder->decode(terminated);
    if (text.endsWith(u'\n'))
        text.chop(1);
    // Some converters stand in SUB for bytes they cannot map; the reader
    // never passes control bytes on, so every SUB here is such a byte.
    text.replace(QChar(0x1A), QChar::ReplacementCharacter);
    out += text;
}
