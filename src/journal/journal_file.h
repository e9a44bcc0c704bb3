#pragma once

#include "platform/safe_file.h"
#include "platform/text_codec.h"

#include <QByteArray>
#include <QString>
#include <vector>

// A journal holds the edits made to an open record since it was last read or
// saved, so that a crash loses none of them. It names the record and what
// its file held when the edits began (its stamp and content hash) and how
// it is saved; then come the edits, each framed by its length and a
// checksum, so that a journal cut short gives back every edit that is whole.
//
// Positions are those of the view's document: one character per line end,
// plus the separators between the pieces of a line too long to lay out
// (which are no characters of the record's text).
struct JournalHeader {
    QString recordPath;
    FileStamp stamp;
    TextEncoding encoding = TextEncoding::Utf8;
    LineEnd lineEnd = LineEnd::CrLf;
    // The characters of the document the edits apply to, as a fresh read of
    // the record gives it; a check before the edits are replayed.
    qint64 baseChars = 0;
    // When the journal began, in milliseconds since the epoch.
    qint64 startedMs = 0;
};

struct JournalEdit {
    // Renamed: the record has a new name, `text` its path. No edit of the
    // text; reading a journal turns it into the header's path.
    enum class Kind : quint8 { Insert = 1, Remove = 2, Whole = 3, Renamed = 4 };
    Kind kind = Kind::Insert;
    qint64 timeMs = 0;
    qint64 position = 0;
    // Remove: the characters removed.
    qint64 count = 0;
    // Insert and Whole: the document characters, U+2029 between blocks.
    QString text;
    // Insert and Whole: offsets in `text` of the block separators that only
    // cut a long line into pieces.
    std::vector<qint64> pieceJoins;
};

// The format's version; a journal of another version is not read.
inline constexpr quint32 kJournalVersion = 1;
// Every journal file's name ends with this.
inline constexpr char kJournalSuffix[] = ".journal";

QByteArray EncodeJournalHeader(const JournalHeader& header);
QByteArray EncodeJournalEdit(const JournalEdit& edit);

struct JournalContent {
    enum class State {
        // Header and every edit whole.
        Whole,
        // The header is whole, the edits after `validBytes` are not.
        CutShort,
        // Not a journal of this program and version: nothing is used.
        Unreadable,
    };
    State state = State::Unreadable;
    JournalHeader header;
    std::vector<JournalEdit> edits;
    // How many leading bytes hold the header and the whole edits.
    qint64 validBytes = 0;
    // Unreadable: why, in a few words.
    QString why;
};

JournalContent ParseJournal(QByteArrayView bytes);

quint32 Crc32(QByteArrayView data);
