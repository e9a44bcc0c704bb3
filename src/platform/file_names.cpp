#include "file_names.h"

#include <algorithm>

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

// A kept byte is a low surrogate of that range standing alone; after a high
// surrogate it is the second half of a real character (U+10080, say).
bool IsEscapedByte(QStringView name, qsizetype i) {
    const char16_t c = name[i].unicode();
    return c >= 0xDC80 && c <= 0xDCFF && (i == 0 || !name[i - 1].isHighSurrogate());
}

// Length of the valid UTF-8 sequence at `at`, or 0 when its first byte does
// not begin one (overlong forms, surrogates and values past U+10FFFF are
// not valid).
qsizetype ValidSequence(QByteArrayView bytes, qsizetype at) {
    const auto b = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char first = b(at);
    if (first < 0x80)
        return 1;
    qsizetype length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        if (first == 0xE0)
            low = 0xA0;
        else if (first == 0xED)
            high = 0x9F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        if (first == 0xF0)
            low = 0x90;
        else if (first == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (at + length > bytes.size())
        return 0;
    if (b(at + 1) < low || b(at + 1) > high)
        return 0;
    for (qsizetype i = 2; i < length; ++i) {
        if (b(at + i) < 0x80 || b(at + i) > 0xBF)
            return 0;
    }
    return length;
}

// Control characters and format characters (the right-to-left override, a
// zero width space) do not show as themselves.
bool ShowsAsItself(char32_t c) {
    const QChar::Category category = QChar::category(c);
    return category != QChar::Other_Control && category != QChar::Other_Format;
}

} // namespace

QString FileNameFromNative(QByteArrayView bytes) {
    QString name;
    name.reserve(bytes.size());
    qsizetype at = 0;
    while (at < bytes.size()) {
        qsizetype end = at;
        while (end < bytes.size()) {
            const qsizetype n = ValidSequence(bytes, end);
            if (n == 0)
                break;
            end += n;
        }
        if (end > at)
            name += QString::fromUtf8(bytes.sliced(at, end - at));
        if (end < bytes.size()) {
            name += QChar(char16_t(kEscapeBase + static_cast<unsigned char>(bytes[end])));
            ++end;
        }
        at = end;
    }
    return name;
}

QByteArray NativeFileName(QStringView name) {
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype at = 0;
    while (at < name.size()) {
        qsizetype end = at;
        while (end < name.size() && !IsEscapedByte(name, end))
            ++end;
        if (end > at)
            bytes += name.sliced(at, end - at).toUtf8();
        if (end < name.size()) {
            bytes += char(name[end].unicode() - kEscapeBase);
            ++end;
        }
        at = end;
    }
    return bytes;
}

QString VisibleFileName(QStringView name) {
    QString visible;
    visible.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (IsEscapedByte(name, i)) {
            visible += QStringLiteral("\\x") + QString::number(name[i].unicode() - kEscapeBase, 16)
                                                   .toUpper()
                                                   .rightJustified(2, u'0');
        } else {
            visible += name[i];
        }
    }
    return visible;
}

QString ShownFileName(const QString& fileName) {
    // Nearly every name shows as it is; it is then given back without a copy,
    // which keeps reading a folder of a hundred thousand records quick.
    const bool asItIs = std::all_of(fileName.cbegin(), fileName.cend(), [](QChar c) {
        return !c.isSurrogate() && ShowsAsItself(c.unicode());
    });
    if (asItIs)
        return fileName;

    const QString visible = VisibleFileName(fileName);
    QString shown;
    shown.reserve(visible.size());
    for (qsizetype i = 0; i < visible.size(); ++i) {
        char32_t c = visible[i].unicode();
        qsizetype units = 1;
        if (visible[i].isHighSurrogate() && i + 1 < visible.size() &&
            visible[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(visible[i], visible[i + 1]);
            units = 2;
        }
        if (!ShowsAsItself(c)) {
            // \u and four digits as in C, \U and eight past the first plane.
            shown += c > 0xFFFF ? QStringLiteral("\\U") : QStringLiteral("\\u");
            shown +=
                QString::number(uint(c), 16).toUpper().rightJustified(c > 0xFFFF ? 8 : 4, u'0');
        } else {
            shown += QStringView(visible).sliced(i, units);
        }
        i += units - 1;
    }
    return shown;
}

QString LastPathPart(const QString& path) {
    return path.sliced(path.lastIndexOf(QLatin1Char('/')) + 1);
}
