#include "record_file.h"

#include "platform/file_names.h"
#include "rtf/rtf_reader.h"

#include <algorithm>
#include <optional>
#include <sys/stat.h>

FileError ReadRecordFile(const QString& path, RecordContent& content) {
    content = RecordContent{};
    FileError error;
    struct stat st {};
    const int fd = OpenRegularFile(path, error, &st);
    if (fd < 0)
        return error;
    return ReadOpenedRecordFile(fd, path, st, content);
}

FileError ReadOpenedRecordFile(int fd, const QString& path, const struct stat& st,
                               RecordContent& content) {
    content = RecordContent{};
    QByteArray bytes;
    FileError error = ReadOpenedFile(fd, path, st, bytes, &content.stamp);
    if (!error.ok())
        return error;
    if (IsRichText(bytes)) {
        // Built in a document of its own, which has no layout yet: filling
        // the view's document would lay out every paragraph as it goes in.
        content.rich = std::make_unique<QTextDocument>();
        ReadRtf(bytes, *content.rich);
        return {};
    }
    DecodedText decoded = DecodeText(bytes);
    bytes = QByteArray(); // the 50 MB case: do not hold bytes and text at once
    content.encoding = decoded.encoding;
    content.lines = SplitRecordLines(std::move(decoded.text));
    content.cannotHold = TextViewCannotHold(content.lines);
    return {};
}

namespace {

// The form a byte order mark at the head says, with the size of its units.
struct WideForm {
    TextEncoding encoding;
    qsizetype unit;
};
std::optional<WideForm> WideFormOf(QByteArrayView head) {
    if (head.startsWith(QByteArrayView("\xFF\xFE\x00\x00", 4)))
        return WideForm{TextEncoding::Utf32LE, 4};
    if (head.startsWith(QByteArrayView("\x00\x00\xFE\xFF", 4)))
        return WideForm{TextEncoding::Utf32BE, 4};
    if (head.startsWith("\xFF\xFE"))
        return WideForm{TextEncoding::Utf16LE, 2};
    if (head.startsWith("\xFE\xFF"))
        return WideForm{TextEncoding::Utf16BE, 2};
    return std::nullopt;
}

// How many bytes a UTF-8 sequence with this lead byte has.
qsizetype SequenceLength(uchar lead) {
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
}

// The head of a UTF-8 or single-byte file without a character cut in two.
QByteArrayView WholeCharacters(QByteArrayView head) {
    const qsizetype lineEnd = head.lastIndexOf('\n');
    if (lineEnd >= 0)
        return head.first(lineEnd + 1);
    qsizetype end = head.size();
    qsizetype continuation = 0;
    while (continuation < 3 && end > 0 && (uchar(head[end - 1]) & 0xC0) == 0x80) {
        --end;
        ++continuation;
    }
    if (end > 0 && uchar(head[end - 1]) >= 0xC0) {
        if (SequenceLength(uchar(head[end - 1])) == continuation + 1)
            return head;
        --end;
    }
    return head.first(end);
}

} // namespace

QString PreviewRecordLines(QByteArrayView head) {
    if (const std::optional<WideForm> form = WideFormOf(head)) {
        for (qsizetype end = head.size() - head.size() % form->unit; end > form->unit;
             end -= form->unit) {
            DecodedText decoded = DecodeText(head.first(end));
            if (decoded.encoding != form->encoding)
                continue;
            // The first half of a surrogate pair cut in two.
            if (!decoded.text.isEmpty() && decoded.text.back().isHighSurrogate())
                decoded.text.chop(1);
            return SplitRecordLines(std::move(decoded.text));
        }
        return {};
    }
    return SplitRecordLines(DecodeText(WholeCharacters(head)).text);
}

namespace {

// The view turns the line and paragraph separators into line ends, its own
// frame marks into frames, and shows nothing after a NUL.
bool CannotHold(char16_t c) {
    return c == 0 || c == 0x2028 || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1;
}

QString Describe(char16_t c) {
    if (c == 0)
        return QStringLiteral("NUL bytes");
    return QStringLiteral("the character U+%1").arg(QString::number(c, 16).toUpper());
}

// Whether a block may hold such a character: all of them are NUL or from
// U+2028 up. The block's smallest and largest character, which the compiler
// finds many characters at a time, clear most blocks of most texts.
template <qsizetype kLength> bool Suspect(const char16_t* block) {
    char16_t low = 0xFFFF;
    char16_t high = 0;
    for (qsizetype i = 0; i < kLength; ++i) {
        low = std::min(low, block[i]);
        high = std::max(high, block[i]);
    }
    return low == 0 || high >= 0x2028;
}

} // namespace

QString TextViewCannotHold(QStringView lines) {
    constexpr qsizetype kBlock = 1024;
    const char16_t* text = lines.utf16();
    const qsizetype size = lines.size();
    for (qsizetype start = 0; start < size; start += kBlock) {
        const qsizetype end = std::min(size, start + kBlock);
        if (end - start == kBlock && !Suspect<kBlock>(text + start))
            continue;
        for (qsizetype i = start; i < end; ++i) {
            if (CannotHold(text[i]))
                return Describe(text[i]);
        }
    }
    return {};
}

FileError WriteRecordFile(const QString& path, QStringView text, TextEncoding& encoding,
                          FileStamp* stamp, WriteMode mode) {
    // Every save ends the text with a line end; reading treats the final
    // line end as the last line's own, so saving an unchanged record gives
    // back the same bytes.
    TextEncoding used = encoding;
    const QByteArray bytes = EncodeText(text.toString() + QStringLiteral("\r\n"), used);
    FileError error = WriteFileSafely(path, bytes, mode, stamp);
    if (error.ok())
        encoding = used;
    return error;
}

RecordChange CheckRecordFile(const QString& path, const FileStamp& stamp) {
    const QByteArray native = NativeFileName(path);
    struct stat link {};
    if (::lstat(native.constData(), &link) != 0)
        return RecordChange::Gone;
    if (S_ISLNK(link.st_mode) != stamp.isLink)
        return RecordChange::Changed;
    struct stat st {};
    if (::stat(native.constData(), &st) != 0)
        return RecordChange::Gone;
    if (!S_ISREG(st.st_mode) || qint64(st.st_size) != stamp.size)
        return RecordChange::Changed;
    if (StatusMatches(st, stamp))
        return RecordChange::Unchanged;
    QByteArray bytes;
    FileStamp now;
    if (!ReadRegularFile(path, bytes, &now).ok())
        return RecordChange::Changed;
    return now.size == stamp.size && now.hash == stamp.hash ? RecordChange::Unchanged
                                                            : RecordChange::Changed;
}

QString ConflictFilePath(const QString& path, const QDateTime& when, int number) {
    return MarkedFilePath(path, u"conflict", when, number);
}

QString MarkedFilePath(const QString& path, QStringView word, const QDateTime& when, int number) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot in the folder's name or at the name's start begins no extension.
    const qsizetype end = dot > slash + 1 ? dot : path.size();
    QString mark = QStringLiteral(" (") + word.toString() + QLatin1Char(' ') +
                   when.toString(QStringLiteral("yyyy-MM-dd HHmm"));
    if (number > 1)
        mark += QStringLiteral(", ") + QString::number(number);
    mark += QLatin1Char(')');
    return path.left(end) + mark + path.mid(end);
}
