#pragma once

#include "platform/safe_file.h"
#include "platform/text_codec.h"

#include <QDateTime>
#include <QString>
#include <QTextDocument>
#include <memory>
#include <optional>

// A record's file as it was read: its text, how its bytes were decoded, and
// what the file looked like, so a save can write the same bytes back and
// notice when someone else changed the file in the meantime.
struct RecordContent {
    // The plain text, lines joined by '\n', the final line end taken as the
    // last line's own. Empty for a rich text record.
    QString lines;
    // The formatted document of a rich text record, or null.
    std::unique_ptr<QTextDocument> rich;
    // What a save writes the text in. A rich text record is saved as its
    // plain text, which is new text and so UTF-8.
    TextEncoding encoding = TextEncoding::Utf8;
    // The line end a save writes: the one the file has most often. A record
    // without any, and a rich text record's plain text, get CR LF.
    LineEnd lineEnd = LineEnd::CrLf;
    // Set when the view could not give back the bytes it is shown: what was
    // found in them ("NUL bytes"). Such a record must never be saved.
    QString cannotHold;
    FileStamp stamp;
};

// Reads a record file: rich text becomes a formatted document, anything else
// plain text in its encoding. Never blocks on a FIFO or device in the
// record's place. Fails with the program's file error numbers.
FileError ReadRecordFile(const QString& path, RecordContent& content);
// The same for a file that OpenRegularFile opened (see ReadOpenedFile),
// which it closes.
FileError ReadOpenedRecordFile(int fd, const QString& path, const struct stat& st,
                               RecordContent& content);

// Reads a record's text as ReadRecordFile gives it (a rich text record's
// plain text, lines joined by '\n', the final line end left off) and hands
// it to `pieces` in pieces of about `pieceBytes`, so that reading a file of
// any size takes memory of a few pieces. A plain record is decoded as a
// whole: read again in the next encoding when its bytes turn out not to be
// text in the one tried (see CandidateEncodings). A rich text record is read
// whole, up to kMaxRichTextRead bytes; a larger one fails with EFBIG.
// Fails with the program's file error numbers.
constexpr qsizetype kTextPieceBytes = qsizetype(256) << 10;
constexpr qint64 kMaxRichTextRead = qint64(64) << 20;
FileError ReadRecordText(const QString& path, TextPieces& pieces,
                         qsizetype pieceBytes = kTextPieceBytes);

// The lines of a record's first bytes, for showing while the rest loads:
// up to the last line end among them (or, when there is none, up to the last
// whole character), decoded as the whole file is most likely to be: in
// `encoding`, where given.
QString PreviewRecordLines(QByteArrayView head, TextEncoding* encoding = nullptr);
// The lines of a record's last bytes (`tail`, read from `offset` in a file
// whose first part PreviewRecordLines found in `encoding`), for a view that
// goes to the record's end while the rest loads: from the first line that
// starts among them (or, when none does, the first whole character) to the
// record's end. None where the bytes do not decode so, or hold what the
// view cannot.
std::optional<QString> PreviewRecordTail(TextEncoding encoding, QByteArrayView tail, qint64 offset);

// What in a record's text the view cannot hold exactly (it turns the line
// and paragraph separators into line ends, and shows nothing after a NUL),
// or empty when the view gives every character back.
QString TextViewCannotHold(QStringView lines);

// Writes a record: the text (CR LF line ends, which become `lineEnd`)
// followed by one `lineEnd`, in the given encoding or in UTF-8 when that
// encoding cannot hold the text, in which case `encoding` says so
// afterwards. `stamp`, when given, receives what the file now holds. `mode`
// says what a link or an existing file at the path becomes, and `rules` what
// a new file's mode is and what must hold right before the file is replaced
// (see WriteFileSafely).
FileError WriteRecordFile(const QString& path, QStringView text, TextEncoding& encoding,
                          FileStamp* stamp = nullptr, WriteMode mode = WriteMode::FollowLink,
                          LineEnd lineEnd = LineEnd::CrLf, const WriteRules& rules = {});

// The permission bits a file made from the record of `stamp` is created
// with: the record's own, or the usual 0666 when they are not known. Either
// way less the umask.
mode_t NewFileMode(const FileStamp& record);

// Writes a new file made from a record's text (a copy kept beside it) as
// WriteRecordFile does, but never where anything is, and with the record's
// permission bits from the moment the file exists: the text of a record only
// its owner may read is never open to more people in its copy.
FileError CreateFileFromRecord(const QString& path, QStringView text, TextEncoding& encoding,
                               LineEnd lineEnd, const FileStamp& record,
                               FileStamp* stamp = nullptr);

// Whether the file at `path` still holds what `stamp` describes. A file that
// only got a new modification time, or was replaced by an identical copy, is
// unchanged; a link, folder or another kind of file in its place is a change.
// A stamp of nothing (not `exists`) is unchanged while the path stays Gone.
// The last thing it does is look at the file's status, so what it says holds
// as nearly up to the moment it returns as the system allows.
enum class RecordChange { Unchanged, Changed, Gone };
RecordChange CheckRecordFile(const QString& path, const FileStamp& stamp);
// What `path` holds now, for a later CheckRecordFile: the stamp of the file
// read, the status alone of one that cannot be read, or a stamp of nothing
// when the path is Gone.
FileStamp StampRecordFile(const QString& path);

// The name beside a record under which a text that conflicts with a change
// made elsewhere is kept: "NAME (conflict YYYY-MM-DD HHMM).ext"; a number
// after the time when more than one is needed in a minute. A long NAME is
// shortened as MarkedFilePath says.
QString ConflictFilePath(const QString& path, const QDateTime& when, int number = 1);
// The record's path with " (MARK)" before its extension, its name shortened
// (by whole characters, from the end of the part before the extension) as
// far as the file system's longest name of kMaxNameBytes needs.
QString MarkedFilePath(const QString& path, const QString& mark);
inline constexpr qsizetype kMaxNameBytes = 255;
