#include "record_file.h"

#include "document/rtf_reader.h"
#include "platform/file_names.h"

#include <sys/stat.h>

FileError ReadRecordFile(const QString& path, RecordContent& content) {
    content = RecordContent{};
    QByteArray bytes;
    FileError error = ReadRegularFile(path, bytes, &content.stamp);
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

QString TextViewCannotHold(QStringView lines) {
    for (const QChar c : lines) {
        switch (c.unicode()) {
        case 0x0000:
            return QStringLiteral("NUL bytes");
        case 0x2028:
        case 0x2029:
        // The text document's own frame marks.
        case 0xFDD0:
        case 0xFDD1:
            return QStringLiteral("the character U+%1")
                .arg(QString::number(c.unicode(), 16).toUpper());
        default:
            break;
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
    FileError error = WriteFileSafely(path, bytes, mode);
    if (!error.ok())
        return error;
    encoding = used;
    if (stamp) {
        *stamp = FileStamp{};
        struct stat st {};
        const QByteArray native = NativeFileName(path);
        stamp->exists = true;
        stamp->isLink = ::lstat(native.constData(), &st) == 0 && S_ISLNK(st.st_mode);
        stamp->size = bytes.size();
        stamp->hash = ContentHash(bytes);
        // Times and identity stay unset: the next check compares the content.
    }
    return {};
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
    const auto ns = [](const struct timespec& t) {
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    };
    // Nobody can write a file without its change time moving.
    if (st.st_dev == stamp.device && st.st_ino == stamp.inode &&
        ns(st.st_mtim) == stamp.modifiedNs && ns(st.st_ctim) == stamp.changedNs)
        return RecordChange::Unchanged;
    QByteArray bytes;
    FileStamp now;
    if (!ReadRegularFile(path, bytes, &now).ok())
        return RecordChange::Changed;
    return now.size == stamp.size && now.hash == stamp.hash ? RecordChange::Unchanged
                                                            : RecordChange::Changed;
}

QString ConflictFilePath(const QString& path, const QDateTime& when, int number) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot in the folder's name or at the name's start begins no extension.
    const qsizetype end = dot > slash + 1 ? dot : path.size();
    QString mark = QStringLiteral(" (conflict ") + when.toString(QStringLiteral("yyyy-MM-dd HHmm"));
    if (number > 1)
        mark += QStringLiteral(", ") + QString::number(number);
    mark += QLatin1Char(')');
    return path.left(end) + mark + path.mid(end);
}
