#pragma once

#include "platform/safe_file.h"
#include "platform/text_codec.h"

#include <QDateTime>
#include <QString>
#include <QTextDocument>
#include <memory>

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

// The lines of a record's first bytes, for showing while the rest loads:
// up to the last line end among them (or, when there is none, up to the last
// whole character), decoded as the whole file is most likely to be.
QString PreviewRecordLines(QByteArrayView head);

// What in a record's text the view cannot hold exactly (it turns the line
// and paragraph separators into line ends, and shows nothing after a NUL),
// or empty when the view gives every character back.
QString TextViewCannotHold(QStringView lines);

// Writes a record: the text (CR LF line ends) followed by one CR LF, in the
// given encoding or in UTF-8 when that encoding cannot hold the text, in
// which case `encoding` says so afterwards. `stamp`, when given, receives
// what the file now holds. `mode` says what a link or an existing file at
// the path becomes (see WriteFileSafely).
FileError WriteRecordFile(const QString& path, QStringView text, TextEncoding& encoding,
                          FileStamp* stamp = nullptr, WriteMode mode = WriteMode::FollowLink);

// Whether the file at `path` still holds what `stamp` describes. A file that
// only got a new modification time, or was replaced by an identical copy, is
// unchanged; a link, folder or another kind of file in its place is a change.
enum class RecordChange { Unchanged, Changed, Gone };
RecordChange CheckRecordFile(const QString& path, const FileStamp& stamp);

// The name beside a record under which a text that conflicts with a change
// made elsewhere is kept: "NAME (conflict YYYY-MM-DD HHMM).ext"; a number
// after the time when more than one is needed in a minute.
QString ConflictFilePath(const QString& path, const QDateTime& when, int number = 1);
// The same with another word than "conflict".
QString MarkedFilePath(const QString& path, QStringView word, const QDateTime& when,
                       int number = 1);
