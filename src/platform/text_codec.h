#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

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

// The encodings a file that begins with `head` (its first four bytes are
// enough) may be in, in the order DecodeText tries them: the last,
// windows-1252, takes any bytes.
std::vector<TextEncoding> CandidateEncodings(QByteArrayView head);

// How many bytes a code unit of the encoding takes: 4 for UTF-32, 2 for
// UTF-16, 1 for the others.
qsizetype CodeUnitBytes(TextEncoding encoding);

// Decodes a file's bytes in one encoding piece by piece, giving the text
// DecodeText gives for the whole file when that encoding is the one it
// chooses, for readers that must not hold a whole file. The pieces are the
// file's bytes in order, its byte order mark included; a character cut at
// the end of one piece is finished with the next.
class TextPieceDecoder {
public:
    // `fromStart` false decodes bytes from within a file, which start on a
    // whole character and carry no byte order mark.
    explicit TextPieceDecoder(TextEncoding encoding, bool fromStart = true)
        : encoding(encoding), started(!fromStart) {}
    // Appends the text of `bytes` to `out`. False when the bytes are not
    // text in this encoding, so the whole file is not either; `last` says
    // that no bytes follow, so nothing cut short may be left.
    bool Decode(QByteArrayView bytes, bool last, QString& out);

private:
    TextEncoding encoding;
    bool started = false;
    QByteArray held; // the start of a character cut at the end of a piece
};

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

// Rewrites line ends as SplitRecordLines does, for a text that comes in
// pieces: a CR LF cut between two pieces is one line end, and the final
// line end is left off at the end.
class RecordLineSplitter {
public:
    // Rewrites `piece` in place; a line end at its end is held back, as it
    // may be the text's last.
    void Split(QString& piece);

private:
    bool afterCr = false;
    bool heldLineEnd = false;
};

// Where a text read in pieces goes, in order.
class TextPieces {
public:
    virtual ~TextPieces() = default;
    // The text starts again from its beginning: part way, the reader found
    // that the file's bytes are to be decoded another way.
    virtual void Restart() = 0;
    // The next piece. False once no more is needed; the reader may still
    // read on to be sure of the encoding, and restart.
    virtual bool Take(QStringView piece) = 0;
    // The reader stops at once, giving nothing more.
    virtual bool Stopped() const { return false; }
};

// Pieces gathered into the whole text, for a reader that needs all of it.
class WholeTextPieces : public TextPieces {
public:
    QString text;
    void Restart() override { text.clear(); }
    bool Take(QStringView piece) override {
        text += piece;
        return true;
    }
};
