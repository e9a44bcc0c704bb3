#pragma once

#include <QByteArray>
#include <QString>

// How a text file's bytes were read, so it can be written back the same way.
// The UTF-16 and UTF-32 forms are recognised by their byte order mark (what
// Windows Notepad writes as "Unicode") and always written with it.
enum class TextEncoding { Utf8, Utf8Bom, Windows1252, Utf16LE, Utf16BE, Utf32LE, Utf32BE };

struct DecodedText {
    QString text;
    TextEncoding encoding = TextEncoding::Utf8;
};

// A UTF-32 or UTF-16 byte order mark followed by text valid in that form is
// that form; valid UTF-8 (with or without a byte order mark) is UTF-8;
// anything else is windows-1252, which maps every byte to a character and so
// never fails.
DecodedText DecodeText(QByteArrayView bytes);

// Encodes in the requested encoding; when that encoding cannot hold every
// character the text is written as UTF-8 instead (never with '?' in place of
// a character) and `encoding` is updated to say so.
QByteArray EncodeText(QStringView text, TextEncoding& encoding);

QString DecodeWindows1252(QByteArrayView bytes);
// Appends the decoded bytes to `out`, for readers that build text in pieces.
void AppendWindows1252(QByteArrayView bytes, QString& out);
// False when a character has no windows-1252 byte.
bool EncodeWindows1252(QStringView text, QByteArray& out);

// The line ends a text file can have.
enum class LineEnd { CrLf, Lf, Cr };

// A record's text as the view holds it: CR LF, a CR alone and an LF alone all
// end a line, and the final line end is the last line's terminator rather
// than the start of an empty line. Lines come back joined by '\n'. The text is
// rewritten in place (line ends only ever shrink), so a large record is not
// held twice. `mostUsed`, when given, receives the line end the text has
// most often: CR LF when it has none, or when two kinds are equally common.
QString SplitRecordLines(QString text, LineEnd* mostUsed = nullptr);

// The characters of a line end.
QStringView LineEndText(LineEnd lineEnd);
