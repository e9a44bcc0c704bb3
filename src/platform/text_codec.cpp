#include "text_codec.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

// windows-1252 bytes 0x80..0x9F. The five bytes the code page leaves
// undefined map to the C1 control of the same value, as Windows itself does,
// so that every byte survives a read and a write unchanged.
constexpr char16_t kHigh1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

QString DecodeWindows1252(QByteArrayView bytes) {
    QString out;
    AppendWindows1252(bytes, out);
    return out;
}

void AppendWindows1252(QByteArrayView bytes, QString& out) {
    const qsizetype start = out.size();
    out.resize(start + bytes.size());
    QChar* dst = out.data() + start;
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        *dst++ = (b >= 0x80 && b < 0xA0) ? QChar(kHigh1252[b - 0x80]) : QChar(b);
    }
}

bool EncodeWindows1252(QStringView text, QByteArray& out) {
    out.resize(text.size());
    char* dst = out.data();
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            *dst++ = static_cast<char>(c);
            continue;
        }
        int found = -1;
        for (int i = 0; i < 32; ++i) {
            if (kHigh1252[i] == c) {
                found = i;
                break;
            }
        }
        if (found < 0)
            return false;
        *dst++ = static_cast<char>(0x80 + found);
    }
    return true;
}

namespace {

// The forms recognised by their byte order mark. UTF-32 LE comes before
// UTF-16 LE, whose mark begins it.
struct MarkedForm {
    QByteArrayView mark;
    QStringConverter::Encoding codec;
    TextEncoding encoding;
};
const MarkedForm kMarkedForms[] = {
    {QByteArrayView("\xFF\xFE\x00\x00", 4), QStringConverter::Utf32LE, TextEncoding::Utf32LE},
    {QByteArrayView("\x00\x00\xFE\xFF", 4), QStringConverter::Utf32BE, TextEncoding::Utf32BE},
    {QByteArrayView("\xFF\xFE", 2), QStringConverter::Utf16LE, TextEncoding::Utf16LE},
    {QByteArrayView("\xFE\xFF", 2), QStringConverter::Utf16BE, TextEncoding::Utf16BE},
};
const QByteArrayView kUtf8Mark("\xEF\xBB\xBF", 3);

// The mark is taken off by hand, so a second one right after it is text and
// must stay (the decoders drop a leading mark unless told not to).
constexpr auto kStrict =
    QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;

bool DecodeStrictly(QByteArrayView body, QStringConverter::Encoding codec, QString& text) {
    QStringDecoder decoder(codec, kStrict);
    text = decoder.decode(body);
    return !decoder.hasError();
}

// The decoders let a cut-off last character or a lone surrogate pass; only
// text that encodes back to the very same bytes is taken for that form.
bool DecodeMarked(QByteArrayView body, QStringConverter::Encoding codec, QString& text) {
    if (!DecodeStrictly(body, codec, text))
        return false;
    QStringEncoder encoder(codec, QStringConverter::Flag::Stateless);
    const QByteArray back = encoder.encode(text);
    return !encoder.hasError() && QByteArrayView(back) == body;
}

} // namespace

DecodedText DecodeText(QByteArrayView bytes) {
    DecodedText result;
    for (const MarkedForm& form : kMarkedForms) {
        if (bytes.startsWith(form.mark) &&
            DecodeMarked(bytes.sliced(form.mark.size()), form.codec, result.text)) {
            result.encoding = form.encoding;
            return result;
        }
    }
    const bool bom = bytes.startsWith(kUtf8Mark);
    if (DecodeStrictly(bom ? bytes.sliced(kUtf8Mark.size()) : bytes, QStringConverter::Utf8,
                       result.text)) {
        result.encoding = bom ? TextEncoding::Utf8Bom : TextEncoding::Utf8;
        return result;
    }
    result.text = DecodeWindows1252(bytes);
    result.encoding = TextEncoding::Windows1252;
    return result;
}

std::vector<TextEncoding> CandidateEncodings(QByteArrayView head) {
    std::vector<TextEncoding> out;
    for (const MarkedForm& form : kMarkedForms) {
        if (head.startsWith(form.mark))
            out.push_back(form.encoding);
    }
    out.push_back(head.startsWith(kUtf8Mark) ? TextEncoding::Utf8Bom : TextEncoding::Utf8);
    out.push_back(TextEncoding::Windows1252);
    return out;
}

qsizetype CodeUnitBytes(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf32LE:
    case TextEncoding::Utf32BE:
        return 4;
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
        return 2;
    default:
        return 1;
    }
}

namespace {

const MarkedForm* MarkedFormOf(TextEncoding encoding) {
    for (const MarkedForm& form : kMarkedForms) {
        if (form.encoding == encoding)
            return &form;
    }
    return nullptr;
}

// Where a piece of UTF-8 may end without cutting a character: before the
// lead byte among its last four bytes. A cut before a byte that is no
// continuation byte splits valid text into two valid halves, and invalid
// text always leaves a half invalid, so the pieces are valid exactly when
// the whole is.
qsizetype Utf8Cut(QByteArrayView data) {
    for (qsizetype k = 1; k <= 4 && k <= data.size(); ++k) {
        const auto b = uchar(data[data.size() - k]);
        if ((b & 0xC0) != 0x80)
            return b >= 0xC0 ? data.size() - k : data.size();
    }
    return data.size();
}

// The same for UTF-16 and UTF-32: whole units, and never between the two
// halves of a surrogate pair.
qsizetype UnitCut(QByteArrayView data, const MarkedForm& form) {
    const qsizetype unit = CodeUnitBytes(form.encoding);
    qsizetype cut = data.size() - data.size() % unit;
    if (unit == 2 && cut >= 2) {
        const bool little = form.codec == QStringConverter::Utf16LE;
        const auto high = uchar(data[cut - (little ? 1 : 2)]);
        if ((high & 0xFC) == 0xD8)
            cut -= 2;
    }
    return cut;
}

} // namespace

bool TextPieceDecoder::Decode(QByteArrayView bytes, bool last, QString& out) {
    QByteArray joined;
    QByteArrayView data = bytes;
    if (!held.isEmpty()) {
        joined = held;
        joined.append(bytes);
        held.clear();
        data = joined;
    }
    const MarkedForm* form = MarkedFormOf(encoding);
    if (!started) {
        const qsizetype mark = form                                ? form->mark.size()
                               : encoding == TextEncoding::Utf8Bom ? kUtf8Mark.size()
                                                                   : 0;
        if (data.size() < mark && !last) {
            held = data.toByteArray();
            return true;
        }
        started = true;
        data = data.sliced(std::min(mark, data.size()));
    }
    if (encoding == TextEncoding::Windows1252) {
        AppendWindows1252(data, out);
        return true;
    }
    const qsizetype cut = last ? data.size() : form ? UnitCut(data, *form) : Utf8Cut(data);
    held = data.sliced(cut).toByteArray();
    data = data.first(cut);
    QString text;
    if (!(form ? DecodeMarked(data, form->codec, text)
               : DecodeStrictly(data, QStringConverter::Utf8, text)))
        return false;
    out += text;
    return true;
}

QByteArray EncodeText(QStringView text, TextEncoding& encoding) {
    if (encoding == TextEncoding::Windows1252) {
        QByteArray out;
        if (EncodeWindows1252(text, out))
            return out;
        encoding = TextEncoding::Utf8;
    }
    for (const MarkedForm& form : kMarkedForms) {
        if (form.encoding == encoding) {
            QStringEncoder encoder(form.codec, QStringConverter::Flag::Stateless);
            return form.mark.toByteArray() + QByteArray(encoder.encode(text));
        }
    }
    QByteArray out = text.toUtf8();
    if (encoding == TextEncoding::Utf8Bom)
        out.prepend(kUtf8Mark);
    return out;
}

QString SplitRecordLines(QString text, LineEnd* mostUsed) {
    const qsizetype n = text.size();
    // Nothing moves before the first CR: a record of LF line ends is only
    // counted, with the quick searches of the standard library.
    const qsizetype firstCr = QStringView(text).indexOf(u'\r');
    const qsizetype start = firstCr < 0 ? n : firstCr;
    const QChar* in = text.constData();
    qsizetype lf = mostUsed ? qsizetype(std::count(in, in + start, u'\n')) : 0;
    qsizetype crLf = 0;
    qsizetype cr = 0;
    QChar* s = text.data();
    qsizetype out = start;
    for (qsizetype i = start; i < n; ++i) {
        if (s[i] == u'\r') {
            s[out++] = u'\n';
            if (i + 1 < n && s[i + 1] == u'\n') {
                ++i;
                ++crLf;
            } else {
                ++cr;
            }
        } else {
            lf += s[i] == u'\n';
            s[out++] = s[i];
        }
    }
    if (out > 0 && s[out - 1] == u'\n')
        --out;
    text.truncate(out);
    if (mostUsed) {
        // What Windows writes, and what the program always wrote, wins
        // whenever nothing else is clearly more common.
        *mostUsed = lf > crLf && lf > cr   ? LineEnd::Lf
                    : cr > crLf && cr > lf ? LineEnd::Cr
                                           : LineEnd::CrLf;
    }
    return text;
}

QStringView LineEndText(LineEnd lineEnd) {
    switch (lineEnd) {
    case LineEnd::Lf:
        return u"\n";
    case LineEnd::Cr:
        return u"\r";
    case LineEnd::CrLf:
        break;
    }
    return u"\r\n";
}

void RecordLineSplitter::Split(QString& piece) {
    const qsizetype n = piece.size();
    QChar* s = piece.data();
    qsizetype out = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = s[i];
        if (c == u'\n' && afterCr) {
            afterCr = false; // the LF of a CR LF
            continue;
        }
        afterCr = c == u'\r';
        s[out++] = afterCr ? QChar(u'\n') : c;
    }
    piece.truncate(out);
    if (piece.isEmpty())
        return;
    if (heldLineEnd)
        piece.prepend(QLatin1Char('\n'));
    heldLineEnd = piece.endsWith(QLatin1Char('\n'));
    if (heldLineEnd)
        piece.chop(1);
}
