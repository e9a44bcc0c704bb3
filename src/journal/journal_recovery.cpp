/*
 * Finds the journals left by instances that no longer run and gives the means to turn one back
 * into a record. FindLeftJournals opens, locks and parses each candidate; the LeftJournal made
 * from it owns the descriptor, and the lock with it, until it is destroyed or TakeDescriptor hands
 * it on. ReplayEdits applies the parsed edits to a document, DocumentText reads the text out of
 * it, and WriteRecoveredRecord writes a text under a name that is still free. Journals that are
 * given up move to a discarded folder, which RemoveOldDiscarded clears by their modification time.
 */
#include "journal_recovery.h"

#include "journal/journal_writer.h"
#include "layout/piece_joins.h"
#include "platform/file_names.h"
#include "platform/text_offsets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

LeftJournal::LeftJournal(int fd, QString path, JournalContent content)
    : fd(fd), path(std::move(path)), content(std::move(content)) {}

LeftJournal::~LeftJournal() {
    if (fd >= 0)
        ::close(fd);
}

// The source is left with -1, so its destructor does not close the descriptor, which would drop
// the lock under the new owner.
LeftJournal::LeftJournal(LeftJournal&& other) noexcept
    : fd(std::exchange(other.fd, -1)), path(std::move(other.path)),
      content(std::move(other.content)) {}

QDateTime LeftJournal::LastChange() const {
    // A journal without edits has no last change, so the time it began stands in.
    const qint64 ms =
        content.edits.empty() ? content.header.startedMs : content.edits.back().timeMs;
    return QDateTime::fromMSecsSinceEpoch(ms);
}

RecordChange LeftJournal::Change() const {
    return CheckRecordFile(content.header.recordPath, content.header.stamp);
}

// Looks at the first edit only; a whole text further on does not count here, though ReplayEdits
// would start from it.
bool LeftJournal::StandsAlone() const {
    return !content.edits.empty() && content.edits.front().kind == JournalEdit::Kind::Whole;
}

int LeftJournal::TakeDescriptor() {
    return std::exchange(fd, -1);
}

namespace {

// If the rename fails the journal stays where it is, with its times unchanged, and the next search
// meets it again.
void MoveToDiscarded(const QString& path, const QDateTime& now) {
    const QString folder = DiscardedFolder(QFileInfo(path).absolutePath());
    QDir().mkpath(folder);
    const QString target = folder + QLatin1Char('/') + QFileInfo(path).fileName();
    const QByteArray native = NativeFileName(target);
    if (::rename(NativeFileName(path).constData(), native.constData()) != 0)
        return;
    // Its days are counted from now.
    const struct timespec times[2] = {{now.toSecsSinceEpoch(), 0}, {now.toSecsSinceEpoch(), 0}};
    ::utimensat(AT_FDCWD, native.constData(), times, 0);
}

} // namespace

void LeftJournal::Discard(const QDateTime& now) {
    MoveToDiscarded(path, now);
}

// The descriptor stays open, and locked, until this object is destroyed; only the name goes now.
void LeftJournal::Remove() {
    ::unlink(NativeFileName(path).constData());
}

std::vector<LeftJournal> FindLeftJournals(const QString& folder, const QString& recordsFolder,
                                          const QDateTime& now, QStringList& unreadable) {
    std::vector<LeftJournal> found;
    const QDir dir(folder);
    const QStringList names =
        dir.entryList({QStringLiteral("*") + kJournalSuffix}, QDir::Files, QDir::Name);
    const QString records = QDir::cleanPath(recordsFolder);
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        // Opened for writing too, because TakeDescriptor may hand this descriptor on to go on with
        // the journal. A symbolic link with a journal's name is refused.
        const int fd = ::open(NativeFileName(path).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        // Held by an instance that runs: its journal is alive.
        if (!LockJournal(fd)) {
            ::close(fd);
            continue;
        }
        QByteArray bytes;
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            continue;
        }
        QFile file;
        // QFile closes only the duplicate. The lock belongs to the open file that both descriptors
        // share, so it holds until `fd` is closed as well.
        if (file.open(::dup(fd), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
            bytes = file.readAll();
        file.close();
        // From here `left` owns the descriptor: each `continue` below closes it and so gives up
        // the lock.
        LeftJournal left(fd, path, ParseJournal(bytes));
        const JournalContent& c = left.Content();
        if (c.state == JournalContent::State::Unreadable) {
            unreadable.append(name + QStringLiteral(": ") + c.why);
            left.Discard(now);
            continue;
        }
        // Compared as cleaned paths, so "/a/records/" matches a record "/a/records/x.txt". This
        // comes before the check for edits, so that an empty journal of another folder is not
        // removed.
        if (QDir::cleanPath(QFileInfo(c.header.recordPath).absolutePath()) != records)
            continue;
        if (c.edits.empty()) {
            left.Remove();
            continue;
        }
        // `c` refers into `left`, so it must not be read after this move.
        found.push_back(std::move(left));
    }
    return found;
}

void RemoveOldDiscarded(const QString& folder, const QDateTime& now, int days) {
    const QDir dir(DiscardedFolder(folder));
    // With 7 days, a journal discarded 8 days ago goes and one discarded 6 days ago stays. The
    // time compared is the one MoveToDiscarded set, not that of the last edit.
    const QDateTime before = now.addDays(-days);
    for (const QFileInfo& info :
         dir.entryInfoList({QStringLiteral("*") + kJournalSuffix}, QDir::Files)) {
        if (info.lastModified() < before)
            QFile::remove(info.filePath());
    }
}

namespace {

// The blocks made by inserting `length` characters at `position` join a
// long line's pieces where the journal says so, and are line ends elsewhere.
void MarkJoins(QTextDocument& doc, int position, int length, const std::vector<qint64>& joins) {
    // The iterator only moves forward, so the joins must be in ascending order.
    auto join = joins.begin();
    for (QTextBlock b = doc.findBlock(position).next();
         b.isValid() && b.position() <= position + length; b = b.next()) {
        // The separator is the character before the block's start. Text "ab", separator, "cd"
        // inserted at 100 starts a block at 103, so its offset is 103 - 1 - 100 = 2, to be looked
        // up in the joins.
        const qint64 at = b.position() - 1 - position;
        while (join != joins.end() && *join < at)
            ++join;
        const bool isJoin = join != joins.end() && *join == at;
        // A new block can take over the format of the one it was split from, so the mark is
        // cleared as well as set; a block that is right already is left alone.
        if (b.blockFormat().boolProperty(kWrapsLineProperty) == isJoin)
            continue;
        QTextBlockFormat f = b.blockFormat();
        if (isJoin)
            f.setProperty(kWrapsLineProperty, true);
        else
            f.clearProperty(kWrapsLineProperty);
        QTextCursor(b).setBlockFormat(f);
    }
}

} // namespace

bool ReplayEdits(QTextDocument& doc, const JournalContent& content) {
    const std::vector<JournalEdit>& edits = content.edits;
    // Only what follows the last whole text matters.
    size_t first = 0;
    // With Whole, Insert, Whole, Insert the replay starts at index 2. Without a whole text `first`
    // stays 0, which is why the kind is checked again below.
    for (size_t i = 0; i < edits.size(); ++i) {
        if (edits[i].kind == JournalEdit::Kind::Whole)
            first = i;
    }
    const bool standsAlone = !edits.empty() && edits[first].kind == JournalEdit::Kind::Whole;
    // characterCount includes the separator that ends the last block, hence the 1 taken off. Only
    // edits without a whole text depend on what `doc` held before.
    if (!standsAlone && doc.characterCount() - 1 != content.header.baseChars)
        return false;
    const bool undo = doc.isUndoRedoEnabled();
    // This also empties the document's undo history, so the replayed edits cannot be undone one by
    // one.
    doc.setUndoRedoEnabled(false);
    QTextCursor c(&doc);
    // One change for the layout at the end, not one per edit.
    c.beginEditBlock();
    bool fits = true;
    for (size_t i = first; i < edits.size() && fits; ++i) {
        const JournalEdit& e = edits[i];
        // Measured anew for each edit, since its position counts in the document as the edits
        // before it left it.
        const qint64 length = doc.characterCount() - 1;
        switch (e.kind) {
        case JournalEdit::Kind::Whole:
            c.select(QTextCursor::Document);
            c.removeSelectedText();
            c.insertText(e.text);
            MarkJoins(doc, 0, int(e.text.size()), e.pieceJoins);
            break;
        case JournalEdit::Kind::Insert:
            // The end itself is allowed: in 10 characters an insertion at 10 appends, one at 11
            // ends the replay.
            fits = e.position <= length;
            if (fits) {
                c.setPosition(int(e.position));
                c.insertText(e.text);
                MarkJoins(doc, int(e.position), int(e.text.size()), e.pieceJoins);
            }
            break;
        case JournalEdit::Kind::Renamed:
            break;
        case JournalEdit::Kind::Remove:
            // In 10 characters, removing 2 at 8 just fits and removing 3 does not.
            fits = e.position + e.count <= length;
            if (fits) {
                c.setPosition(int(e.position));
                c.setPosition(int(e.position + e.count), QTextCursor::KeepAnchor);
                c.removeSelectedText();
            }
            break;
        }
    }
    // Reached after a misfit too, so the edit block is closed and the undo setting restored either
    // way.
    c.endEditBlock();
    doc.setUndoRedoEnabled(undo);
    return fits;
}

QString DocumentText(const QTextDocument& doc) {
    return ToCrLfText(doc.toRawText(), JoinPositions(doc));
}

QString RecoveredFilePath(const QString& recordPath, const QDateTime& when, int number) {
    QString mark = QStringLiteral("recovered ") + when.toString(QStringLiteral("yyyy-MM-dd HHmm"));
    // The first name has no number; the second try ends in ", 2".
    if (number > 1)
        mark += QStringLiteral(", ") + QString::number(number);
    return MarkedFilePath(recordPath, mark);
}

FileError WriteRecoveredRecord(const JournalHeader& record, bool ownName, const QString& text,
                               const QDateTime& when, QString& written) {
    FileError error;
    for (int number = 1; number <= 100; ++number) {
        // The record's own name is tried once; if a file has it, the tries after it use marked
        // names.
        const QString path = ownName && number == 1
                                 ? record.recordPath
                                 : RecoveredFilePath(record.recordPath, when, number);
        TextEncoding used = record.encoding;
        error = CreateFileFromRecord(path, text, used, record.lineEnd, record.stamp);
        // Only a name already taken leads to another try. Any other error is returned at once with
        // `written` untouched, and after 100 taken names the last such error is returned.
        if (error.number == kErrFileAlreadyExists)
            continue;
        if (error.ok())
            written = path;
        return error;
    }
    return error;
}
