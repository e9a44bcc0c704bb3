/*
 * Recovers text from a PDF by pattern matching over its bytes, without following the page tree.
 * ReadObjects cuts the file into numbered objects and unpacks their streams, and ReadCMap turns a
 * font's ToUnicode stream into a table from codes to text. ExtractPdfText links font names to
 * those tables and then replays the font choices and strings in the content streams. Codes with no
 * entry in the table add nothing to the result.
 */
#include "pdf_text.h"

#include <QHash>
#include <QRegularExpression>
#include <QtEndian>

namespace {

struct PdfObject {
    QByteArray dict;
    QByteArray stream; // decompressed
};

// 100 bytes of input give a first guess of 1824. Data that cannot be unpacked comes back empty.
QByteArray Inflate(const QByteArray& data) {
    // qUncompress wants the expected size in front; it is only a first guess.
    QByteArray sized(4, '\0');
    qToBigEndian<quint32>(quint32(data.size() * 8 + 1024), sized.data());
    return qUncompress(sized + data);
}

QHash<int, PdfObject> ReadObjects(const QByteArray& pdf) {
    QHash<int, PdfObject> objects;
    static const QRegularExpression start(QStringLiteral("(\\d+) 0 obj"));
    // Latin-1 turns each byte into one character, so match positions also serve as offsets into
    // pdf.
    auto it = start.globalMatch(QString::fromLatin1(pdf));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype begin = m.capturedEnd();
        const qsizetype end = pdf.indexOf("endobj", begin);
        // An object with no end stops the reading; those before it are kept.
        if (end < 0)
            break;
        const QByteArray body = pdf.mid(begin, end - begin);
        PdfObject object;
        const qsizetype streamAt = body.indexOf("stream");
        if (streamAt < 0) {
            object.dict = body;
        } else {
            object.dict = body.left(streamAt);
            qsizetype dataAt = streamAt + 6;
            if (body.mid(dataAt, 2) == "\r\n")
                dataAt += 2;
            else if (body.mid(dataAt, 1) == "\n")
                dataAt += 1;
            // The last "endstream" is taken, so the same bytes inside the data do not cut it
            // short.
            const qsizetype dataEnd = body.lastIndexOf("endstream");
            QByteArray data = body.mid(dataAt, dataEnd - dataAt);
            if (object.dict.contains("/FlateDecode"))
                data = Inflate(data);
            object.stream = data;
        }
        objects.insert(m.captured(1).toInt(), object);
    }
    return objects;
}

QString Utf16FromHex(const QByteArray& hex) {
    const QByteArray bytes = QByteArray::fromHex(hex);
    QString out;
    // Two bytes form one UTF-16 unit, so surrogate pairs survive, and an odd last byte is dropped.
    // "00410042" gives "AB".
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        out.append(QChar(qFromBigEndian<quint16>(bytes.constData() + i)));
    return out;
}

using CMap = QHash<quint32, QString>;

CMap ReadCMap(const QByteArray& text) {
    CMap map;
    // Brackets are kept as tokens, since they mark a range whose targets are listed one by one.
    static const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]+)>|\\[|\\]"));
    const QString s = QString::fromLatin1(text);
    for (const char* section : {"bfchar", "bfrange"}) {
        // The string_view compares characters; two plain pointers would compare addresses.
        const bool range = std::string_view(section) == "bfrange";
        qsizetype at = 0;
        for (;;) {
            const qsizetype begin = s.indexOf(QStringLiteral("begin") + QLatin1String(section), at);
            if (begin < 0)
                break;
            const qsizetype end = s.indexOf(QStringLiteral("end") + QLatin1String(section), begin);
            const QString body = s.mid(begin, end - begin);
            at = end;
            QStringList tokens;
            auto it = hex.globalMatch(body);
            while (it.hasNext()) {
                const QRegularExpressionMatch m = it.next();
                tokens.append(m.captured(1).isEmpty() ? m.captured(0) : m.captured(1));
            }
            qsizetype i = 0;
            while (i < tokens.size()) {
                if (!range) {
                    if (i + 1 >= tokens.size())
                        break;
                    map.insert(tokens[i].toUInt(nullptr, 16),
                               Utf16FromHex(tokens[i + 1].toLatin1()));
                    i += 2;
                    continue;
                }
                if (i + 2 >= tokens.size())
                    break;
                const quint32 lo = tokens[i].toUInt(nullptr, 16);
                const quint32 hi = tokens[i + 1].toUInt(nullptr, 16);
                if (tokens[i + 2] == QStringLiteral("[")) {
                    // With a list, codes count up from lo until the "]" and hi is not consulted:
                    // <0001> <0002> [<0041> <0058>] maps 1 to A and 2 to X.
                    qsizetype j = i + 3;
                    for (quint32 code = lo; j < tokens.size() && tokens[j] != QStringLiteral("]");
                         ++code, ++j)
                        map.insert(code, Utf16FromHex(tokens[j].toLatin1()));
                    i = j + 1;
                } else {
                    const QString first = Utf16FromHex(tokens[i + 2].toLatin1());
                    // With a single target its last unit counts up: <0005> <0007> <0041> maps 5, 6
                    // and 7 to A, B and C. An empty target is skipped, because it has no last unit
                    // to change.
                    for (quint32 code = lo; code <= hi && !first.isEmpty(); ++code) {
                        QString dst = first;
                        dst[dst.size() - 1] = QChar(char16_t(first.back().unicode() + (code - lo)));
                        map.insert(code, dst);
                    }
                    i += 3;
                }
            }
        }
    }
    return map;
}

} // namespace

QString ExtractPdfText(const QByteArray& pdf) {
    const QHash<int, PdfObject> objects = ReadObjects(pdf);

    // Font resource names (/F7) to the ToUnicode map of the font they name.
    static const QRegularExpression toUnicode(QStringLiteral("/ToUnicode (\\d+) 0 R"));
    static const QRegularExpression fontRef(QStringLiteral("/(F\\d+) (\\d+) 0 R"));
    QHash<int, CMap> fontMaps;
    for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
        const QRegularExpressionMatch m = toUnicode.match(QString::fromLatin1(it->dict));
        if (m.hasMatch())
            fontMaps.insert(it.key(), ReadCMap(objects.value(m.captured(1).toInt()).stream));
    }
    // Needs fontMaps complete, because the hash yields objects in no set order and a name may turn
    // up before its font. A font without a ToUnicode map gets an empty table.
    QHash<QString, CMap> byName;
    for (const PdfObject& o : objects) {
        auto it = fontRef.globalMatch(QString::fromLatin1(o.dict));
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            byName.insert(m.captured(1), fontMaps.value(m.captured(2).toInt()));
        }
    }

    // Walk the content streams: font selections and hex strings shown.
    static const QRegularExpression op(
        QStringLiteral("/(F\\d+)\\s+[-\\d.]+\\s+Tf|<([0-9A-Fa-f]*)>|\\bET\\b"));
    QString text;
    for (const PdfObject& o : objects) {
        if (!o.stream.contains("BT"))
            continue;
        // Starts empty for each stream, so strings ahead of the first font choice add no text.
        CMap current;
        auto it = op.globalMatch(QString::fromLatin1(o.stream));
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            if (!m.captured(1).isEmpty()) {
                current = byName.value(m.captured(1));
            } else if (m.captured(0) == QStringLiteral("ET")) {
                text.append(u'\n');
            } else {
                // Codes are two bytes wide: <00050006> looks up 5 and then 6.
                const QByteArray codes = QByteArray::fromHex(m.captured(2).toLatin1());
                for (qsizetype i = 0; i + 1 < codes.size(); i += 2)
                    text.append(current.value(qFromBigEndian<quint16>(codes.constData() + i)));
            }
        }
    }
    return text;
}
