#include "record_file.h"

#include "platform/file_names.h"
#include "rtf/rtf_reader.h"

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

FileError ReadRecordFile(const QString& path, RecordContent& content) {
    content = RecordContent{};
    FileError error;
    struct stat st {};
    const int fd = OpenRegularFile(path, error, &st);
    if (fd < 0)
        return error;
    return ReadOpenedRecordFile(fd, path, st, content);
}

namespace {

// From this size a plain record's bytes give their memory back as they are
// decoded, so that bytes and text are never both held whole: for 200 MB of
// text that was 600 MB at once.
constexpr qint64 kReleasingReadFrom = qint64(1) << 20;
constexpr size_t kDecodePieceBytes = size_t(1) << 20;

// A file's bytes in pages of their own, which give their memory back to the
// system from the front as they are used.
class ReleasingBytes {
public:
    ~ReleasingBytes() {
        if (data)
            ::munmap(data, capacity);
    }
    // Reads all of `fd` from its start; -1 with errno on a failed read.
    // Throws std::bad_alloc when the memory is not there.
    int ReadAll(int fd, qint64 expected) {
        if (::lseek(fd, 0, SEEK_SET) != 0)
            return -1;
        Reserve(std::max<size_t>(size_t(std::max<qint64>(expected, 0)) + 1, kPage));
        size = 0;
        for (;;) {
            if (size == capacity)
                Reserve(capacity * 2);
            const ssize_t got = ::read(fd, data + size, capacity - size);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                return -1;
            if (got == 0)
                return 0;
            size += size_t(got);
        }
    }
    QByteArrayView View() const { return {data, qsizetype(size)}; }
    // The pages wholly before `end` are not needed any more.
    void ReleaseBefore(size_t end) {
        const size_t pages = end / kPage * kPage;
        if (pages > released) {
            ::madvise(data + released, pages - released, MADV_DONTNEED);
            released = pages;
        }
    }

private:
    static constexpr size_t kPage = 4096;
    void Reserve(size_t bytes) {
        bytes = (bytes + kPage - 1) / kPage * kPage;
        void* at = data ? ::mremap(data, capacity, bytes, MREMAP_MAYMOVE)
                        : ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                                 MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (at == MAP_FAILED)
            throw std::bad_alloc();
        data = static_cast<char*>(at);
        capacity = bytes;
        released = 0;
    }
    char* data = nullptr;
    size_t capacity = 0;
    size_t size = 0;
    size_t released = 0;
};

// A large plain record read as ReadOpenedRecordFile reads it, the bytes
// decoded a piece at a time and let go behind. The file is read again for
// each encoding it may be in, should the first turn out wrong part way.
FileError ReadLargePlainRecord(int fd, const QString& path, const struct stat& st,
                               RecordContent& content) {
    const std::unique_ptr<const int, void (*)(const int*)> closing(
        &fd, [](const int* f) { ::close(*f); });
    ReleasingBytes bytes;
    QString text;
    std::vector<TextEncoding> encodings;
    for (size_t i = 0; i == 0 || i < encodings.size(); ++i) {
        if (bytes.ReadAll(fd, qint64(st.st_size)) != 0)
            return FileErrorFromErrno(errno, path);
        const QByteArrayView all = bytes.View();
        if (i == 0) {
            encodings = CandidateEncodings(all.first(std::min<qsizetype>(all.size(), 4)));
            text.reserve(all.size());
        }
        content.stamp = StampOf(path, &st, all);
        text.resize(0);
        TextPieceDecoder decoder(encodings[i]);
        bool valid = true;
        for (size_t at = 0; valid && at < size_t(all.size()); at += kDecodePieceBytes) {
            const size_t length = std::min(kDecodePieceBytes, size_t(all.size()) - at);
            valid = decoder.Decode(all.sliced(qsizetype(at), qsizetype(length)),
                                   at + length == size_t(all.size()), text);
            bytes.ReleaseBefore(at + length);
        }
        if (valid && all.isEmpty())
            valid = decoder.Decode({}, true, text);
        if (valid) {
            content.encoding = encodings[i];
            break;
        }
    }
    content.lines = SplitRecordLines(std::move(text), &content.lineEnd);
    content.lines.squeeze();
    content.cannotHold = TextViewCannotHold(content.lines);
    return {};
}

} // namespace

FileError ReadOpenedRecordFile(int fd, const QString& path, const struct stat& st,
                               RecordContent& content) {
    content = RecordContent{};
    if (qint64(st.st_size) >= kReleasingReadFrom) {
        // A rich text record is read whole; a plain one lets its bytes go.
        char head[5] = {};
        const ssize_t got = ::pread(fd, head, sizeof head, 0);
        if (got >= 0 && !IsRichText(QByteArrayView(head, got)))
            return ReadLargePlainRecord(fd, path, st, content);
    }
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
    content.lines = SplitRecordLines(std::move(decoded.text), &content.lineEnd);
    content.cannotHold = TextViewCannotHold(content.lines);
    return {};
}

namespace {

// Fills `buffer` from the file as far as it goes; fewer bytes only at its
// end. -1 with errno set on a failed read.
qsizetype ReadPiece(int fd, QByteArray& buffer) {
    qsizetype filled = 0;
    while (filled < buffer.size()) {
        const ssize_t got = ::read(fd, buffer.data() + filled, size_t(buffer.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        filled += got;
    }
    return filled;
}

// A rich text record's plain text, which needs the whole file.
FileError ReadRichText(int fd, const QString& path, const struct stat& st, TextPieces& pieces,
                       qsizetype pieceChars) {
    if (st.st_size > kMaxRichTextRead) {
        ::close(fd);
        return FileErrorFromErrno(EFBIG, path);
    }
    if (::lseek(fd, 0, SEEK_SET) != 0) {
        const int err = errno;
        ::close(fd);
        return FileErrorFromErrno(err, path);
    }
    QByteArray bytes;
    FileError error = ReadOpenedFile(fd, path, st, bytes);
    if (!error.ok())
        return error;
    QString text;
    {
        QTextDocument doc;
        ReadRtf(bytes, doc);
        bytes = QByteArray();
        text = doc.toPlainText();
    }
    const QStringView all(text);
    qsizetype size = 0;
    for (qsizetype at = 0; at < all.size() && !pieces.Stopped(); at += size) {
        size = std::min(pieceChars, all.size() - at);
        if (at + size < all.size() && all[at + size].isLowSurrogate())
            ++size; // a surrogate pair stays together
        if (!pieces.Take(all.sliced(at, size)))
            break;
    }
    return {};
}

} // namespace

FileError ReadRecordText(const QString& path, TextPieces& pieces, qsizetype pieceBytes) {
    FileError error;
    struct stat st {};
    const int fd = OpenRegularFile(path, error, &st);
    if (fd < 0)
        return error;
    // Closed however the read ends, out of memory included.
    std::unique_ptr<const int, void (*)(const int*)> closing(&fd,
                                                             [](const int* f) { ::close(*f); });
    QByteArray buffer(std::max<qsizetype>(pieceBytes, 5), Qt::Uninitialized);
    qsizetype got = ReadPiece(fd, buffer);
    const QByteArrayView head(buffer.constData(), std::max<qsizetype>(got, 0));
    if (got >= 0 && IsRichText(head)) {
        // The rich text reader closes it.
        return ReadRichText(*closing.release(), path, st, pieces, pieceBytes);
    }
    const std::vector<TextEncoding> encodings = CandidateEncodings(head);
    QString text;
    for (size_t i = 0; i < encodings.size(); ++i) {
        if (i > 0) {
            pieces.Restart();
            got = ::lseek(fd, 0, SEEK_SET) == 0 ? ReadPiece(fd, buffer) : -1;
        }
        TextPieceDecoder decoder(encodings[i]);
        RecordLineSplitter lines;
        bool wanted = true;
        bool valid = true;
        for (;;) {
            if (got < 0)
                return FileErrorFromErrno(errno, path);
            if (pieces.Stopped())
                return {};
            const bool last = got < buffer.size();
            text.resize(0);
            if (!decoder.Decode(QByteArrayView(buffer.constData(), got), last, text)) {
                valid = false;
                break;
            }
            if (wanted) {
                lines.Split(text);
                wanted = text.isEmpty() || pieces.Take(text);
            }
            // Windows-1252 takes any bytes: nothing left to make sure of.
            if (last || (!wanted && encodings[i] == TextEncoding::Windows1252))
                break;
            got = ReadPiece(fd, buffer);
        }
        if (valid)
            return {};
    }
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

QString PreviewRecordLines(QByteArrayView head, TextEncoding* encoding) {
    if (const std::optional<WideForm> form = WideFormOf(head)) {
        if (encoding)
            *encoding = form->encoding;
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
    DecodedText decoded = DecodeText(WholeCharacters(head));
    if (encoding)
        *encoding = decoded.encoding;
    return SplitRecordLines(std::move(decoded.text));
}

namespace {

// The view turns the line and paragraph separators into line ends, its own
// frame marks into frames, and shows nothing after a NUL.
bool CannotHold(char16_t c) {
    return c == 0 || c == 0x2028 || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1;
}

QString Describe(char16_t c) {
    if (c == 0)
        return QCoreApplication::translate("RecordFile", "NUL bytes");
    return QCoreApplication::translate("RecordFile", "the character U+%1")
        .arg(QString::number(c, 16).toUpper());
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

namespace {

// The code unit at `at` of a file in units of `unit` bytes.
char32_t UnitAt(QByteArrayView bytes, qsizetype at, qsizetype unit, bool bigEndian) {
    char32_t value = 0;
    for (qsizetype i = 0; i < unit; ++i) {
        const uchar byte = uchar(bytes[at + (bigEndian ? i : unit - 1 - i)]);
        value = (value << 8) | byte;
    }
    return value;
}

// Where the first line that starts among `bytes` starts, or, when none does,
// the first whole character; `skip` bytes in, the units line up with the
// file's.
qsizetype FirstLineStart(QByteArrayView bytes, qsizetype skip, qsizetype unit, bool bigEndian,
                         bool utf8) {
    const qsizetype end = bytes.size() - (bytes.size() - skip) % unit;
    for (qsizetype at = skip; at + unit < end; at += unit) {
        const char32_t c = UnitAt(bytes, at, unit, bigEndian);
        // A CR is a line end of its own unless an LF follows, which is.
        if (c == '\n' || (c == '\r' && UnitAt(bytes, at + unit, unit, bigEndian) != '\n'))
            return at + unit;
    }
    qsizetype at = skip;
    if (utf8) {
        while (at < end && (uchar(bytes[at]) & 0xC0) == 0x80)
            ++at;
    } else if (unit == 2 && at < end) {
        const char32_t c = UnitAt(bytes, at, unit, bigEndian);
        if (c >= 0xDC00 && c <= 0xDFFF)
            at += unit;
    }
    return at;
}

} // namespace

std::optional<QString> PreviewRecordTail(TextEncoding encoding, QByteArrayView tail,
                                         qint64 offset) {
    const qsizetype unit = CodeUnitBytes(encoding);
    const bool bigEndian = encoding == TextEncoding::Utf16BE || encoding == TextEncoding::Utf32BE;
    const bool utf8 = encoding == TextEncoding::Utf8 || encoding == TextEncoding::Utf8Bom;
    const qsizetype skip = qsizetype((unit - offset % unit) % unit);
    if (tail.size() < skip)
        return std::nullopt;
    const qsizetype start = FirstLineStart(tail, skip, unit, bigEndian, utf8);
    const QByteArrayView bytes = tail.sliced(start);
    QString text;
    if (!TextPieceDecoder(encoding, false).Decode(bytes, true, text)) {
        // Bytes that are no UTF-8 make the whole file windows-1252; a file
        // marked as UTF-16 or UTF-32 that is not is read another way still.
        if (!utf8)
            return std::nullopt;
        text = DecodeWindows1252(bytes);
    }
    QString lines = SplitRecordLines(std::move(text));
    if (!TextViewCannotHold(lines).isEmpty())
        return std::nullopt;
    return lines;
}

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
                          FileStamp* stamp, WriteMode mode, LineEnd lineEnd,
                          const WriteRules& rules) {
    // Every save ends the text with a line end; reading treats the final
    // line end as the last line's own, so saving an unchanged record gives
    // back the same bytes.
    const QString end = LineEndText(lineEnd).toString();
    QString whole = text.toString();
    if (lineEnd != LineEnd::CrLf)
        whole.replace(QStringLiteral("\r\n"), end);
    whole += end;
    TextEncoding used = encoding;
    const QByteArray bytes = EncodeText(whole, used);
    whole = QString();
    FileError error = WriteFileSafely(path, bytes, mode, stamp, rules);
    if (error.ok())
        encoding = used;
    return error;
}

mode_t NewFileMode(const FileStamp& record) {
    return record.inode != 0 ? record.permissions : mode_t(0666);
}

FileError CreateFileFromRecord(const QString& path, QStringView text, TextEncoding& encoding,
                               LineEnd lineEnd, const FileStamp& record, FileStamp* stamp) {
    WriteRules rules;
    rules.newFileMode = NewFileMode(record);
    return WriteRecordFile(path, text, encoding, stamp, WriteMode::CreateOnly, lineEnd, rules);
}

RecordChange CheckRecordFile(const QString& path, const FileStamp& stamp) {
    const QByteArray native = NativeFileName(path);
    // A file that is written while it is read is read again, a few times.
    for (int attempt = 0; attempt < 3; ++attempt) {
        struct stat link {};
        struct stat st {};
        if (::lstat(native.constData(), &link) != 0 || ::stat(native.constData(), &st) != 0)
            return RecordChange::Gone;
        if (!stamp.exists || S_ISLNK(link.st_mode) != stamp.isLink)
            return RecordChange::Changed;
        if (!S_ISREG(st.st_mode) || qint64(st.st_size) != stamp.size)
            return RecordChange::Changed;
        if (StatusMatches(st, stamp))
            return RecordChange::Unchanged;
        QByteArray bytes;
        FileStamp now;
        if (!ReadRegularFile(path, bytes, &now).ok())
            return RecordChange::Changed;
        if (now.size != stamp.size || now.hash != stamp.hash)
            return RecordChange::Changed;
        // The same bytes; still so if nobody has written the file since it
        // was opened for the read, which its status tells at once.
        if (::lstat(native.constData(), &link) == 0 && S_ISLNK(link.st_mode) == stamp.isLink &&
            ::stat(native.constData(), &st) == 0 && StatusMatches(st, now))
            return RecordChange::Unchanged;
    }
    return RecordChange::Changed;
}

FileStamp StampRecordFile(const QString& path) {
    const QByteArray native = NativeFileName(path);
    struct stat link {};
    struct stat st {};
    if (::lstat(native.constData(), &link) != 0 || ::stat(native.constData(), &st) != 0)
        return {};
    FileStamp seen;
    QByteArray bytes;
    if (S_ISREG(st.st_mode) && ReadRegularFile(path, bytes, &seen).ok())
        return seen;
    // Something that cannot be read stays as it was while its status does.
    seen = StatusStamp(st);
    seen.isLink = S_ISLNK(link.st_mode);
    return seen;
}

QString ConflictFilePath(const QString& path, const QDateTime& when, int number) {
    QString mark = QStringLiteral("conflict ") + when.toString(QStringLiteral("yyyy-MM-dd HHmm"));
    if (number > 1)
        mark += QStringLiteral(", ") + QString::number(number);
    return MarkedFilePath(path, mark);
}

namespace {

// How many UTF-16 units the character that ends `text` has: a surrogate
// pair is one character, a kept byte of a name that is not UTF-8 another.
qsizetype LastCharacterUnits(QStringView text) {
    const qsizetype n = text.size();
    return n >= 2 && text[n - 1].isLowSurrogate() && text[n - 2].isHighSurrogate() ? 2 : 1;
}

} // namespace

QString MarkedFilePath(const QString& path, const QString& mark) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot in the folder's name or at the name's start begins no extension.
    const qsizetype end = dot > slash + 1 ? dot : path.size();
    QString stem = path.sliced(slash + 1, end - slash - 1);
    QString tail = QStringLiteral(" (") + mark + QLatin1Char(')') + path.sliced(end);
    // An "extension" too long to leave room for the mark is part of the name.
    if (NativeFileName(tail).size() >= kMaxNameBytes) {
        stem += path.sliced(end);
        tail = QStringLiteral(" (") + mark + QLatin1Char(')');
    }
    const qsizetype room = kMaxNameBytes - NativeFileName(tail).size();
    qsizetype stemBytes = NativeFileName(stem).size();
    while (stemBytes > room && !stem.isEmpty()) {
        const qsizetype units = LastCharacterUnits(stem);
        stemBytes -= NativeFileName(QStringView(stem).last(units)).size();
        stem.chop(units);
    }
    return path.left(slash + 1) + stem + tail;
}
