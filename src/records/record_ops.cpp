#include "record_ops.h"

#include "platform/file_names.h"
#include "platform/trash.h"
#include "records/record_file_copy.h"
#include "records/record_naming.h"
#include "records/record_rules.h"

#include <QCoreApplication>

RecordOps::RecordOps(RecordStore& records, Dialogs& dialogs, QWidget* parent)
    : records(records), dialogs(dialogs), parent(parent) {}

bool RecordOps::Ask(const QString& text) {
    return dialogs.MessageBox(parent, text, QCoreApplication::translate("RecordOps", "sure?"),
                              MsgIcon::Question, MsgButtons::YesNo) == MsgResult::Yes;
}

void RecordOps::ShowError(const QString& text) {
    dialogs.MessageBox(parent, text, QCoreApplication::translate("RecordOps", "error"),
                       MsgIcon::Error, MsgButtons::Ok);
}

QString RecordOps::RecordNamed(const QString& shownName) {
    return QCoreApplication::translate("RecordOps", "The record \"%1\"").arg(shownName);
}

bool RecordOps::KeptBeforeReplacing(const QString& path, const QString& shownName) {
    const TrashResult kept = KeepInTrash(path, false);
    return kept.moved() ||
           AskToGoOnWithoutTrash(
               dialogs, parent, RecordNamed(shownName), kept,
               QCoreApplication::translate("RecordOps",
                                           "Replace it anyway? Its text is then lost for good."));
}

void RecordOps::Add() {
    const std::optional<QString> chosen =
        dialogs.OpenFileDialog(parent, QCoreApplication::translate("RecordOps", "Add file"),
                               QCoreApplication::translate("RecordOps", "All files (*)"));
    if (!chosen)
        return;

    RecordFileCopy copy(*chosen, records.RecordFolderPath());
    if (copy.SourceError().ok()) {
        if (copy.DestinationIsSource()) {
            ShowError(
                QCoreApplication::translate(
                    "RecordOps", "The file \"%1\" is this record itself and cannot be added again.")
                    .arg(ShownFileName(copy.FileName())));
        } else {
            const bool exists = copy.DestinationExists();
            if (!exists ||
                (Ask(QCoreApplication::translate("RecordOps", "Really replace recordset \"%1\"?")
                         .arg(ShownFileName(copy.FileName()))) &&
                 KeptBeforeReplacing(copy.DestinationPath(), ShownFileName(copy.FileName()))))
                copy.CopyIn(exists); // a failed copy is not reported
        }
    }
    records.RefreshRecordList();
}

void RecordOps::Remove() {
    if (records.Count() == 0)
        return;
    // A folder that cannot be read leaves the list as it is; deleting from
    // it then reports its own failure.
    records.RefreshRecordList();
    if (records.Count() == 0)
        return;
    if (records.SelectedIndex() < 0)
        records.Select(0);

    // The question is modal and the refresh tick still runs behind it, so
    // the entry is held by its file, not by its position.
    const int asked = records.SelectedIndex();
    const QString fileName = records.EntryFileName(asked);
    const QString path = records.EntryFullPath(asked);
    if (!Ask(QCoreApplication::translate("RecordOps", "Really delete recordset \"%1\"?")
                 .arg(records.EntryText(asked))))
        return;

    // To the trash, where the file manager can restore it; deleted for good
    // only when no trash can take it and the user says so.
    const TrashResult trashed = MoveToTrash(path);
    FileError error = trashed.error;
    if (trashed.outcome == TrashOutcome::NoTrash) {
        if (!AskToGoOnWithoutTrash(dialogs, parent, RecordNamed(records.EntryText(asked)), trashed,
                                   QCoreApplication::translate("RecordOps", "Delete it for good?")))
            return;
        error = DeleteRecordFile(path);
    }
    if (!error.ok()) {
        ShowError(ErrorLayoutText(
            QCoreApplication::translate("RecordOps", "An error occured while deleting the record:"),
            error.number, error.description));
        return;
    }
    const std::vector<RecordEntry>& entries = records.Entries();
    for (size_t row = 0; row < entries.size(); ++row) {
        if (entries[row].fileName == fileName) {
            records.RemoveEntry(int(row));
            break;
        }
    }
}

// ---- New and Rename ------------------------------------------------------------

namespace {

const char* const kInUse = QT_TRANSLATE_NOOP("RecordOps", "A record named \"%1\" exists already.");

} // namespace

QString RecordOps::Refusal(const QString& name, const QString& fileName, const QString& keeping) {
    const QString folder = records.RecordFolderPath();
    QString refusal = RecordNameRefusal(name, fileName, folder);
    if (!refusal.isEmpty())
        return refusal;
    // Two records of one name would be two entries the user cannot tell
    // apart, so any record of that name counts, whatever its extension. The
    // folder is read anew: the list may be behind it.
    for (const QString& other : ReadRecordFolder(folder).fileNames) {
        if (other != keeping && RecordDisplayName(other) == name)
            return QCoreApplication::translate("RecordOps", kInUse).arg(name);
    }
    return QString();
}

bool RecordOps::Failed(const FileError& error, const QString& intro, const QString& fileName) {
    if (error.ok())
        return false;
    if (error.number == kErrFileAlreadyExists) {
        // Something that is no record (a folder, a link to nowhere) holds
        // the file name, or a record came in since the folder was read.
        ShowError(QCoreApplication::translate(
                      "RecordOps", "The file \"%1\" exists already in the record folder.")
                      .arg(ShownFileName(fileName)));
    } else {
        ShowError(ErrorLayoutText(intro, error.number, error.description));
    }
    return true;
}

void RecordOps::SelectFile(const QString& fileName) {
    records.RefreshRecordList();
    const int row = records.RowOfFile(fileName);
    if (row >= 0)
        records.Select(row);
}

std::optional<QString> RecordOps::New(const QString& proposed) {
    const std::optional<QString> name = dialogs.InputBox(
        parent, QCoreApplication::translate("RecordOps", "Input the name of the new record:"),
        QStringLiteral("Notelode"), proposed);
    if (!name)
        return std::nullopt;
    const QString fileName = *name + QStringLiteral(".txt");
    const QString refusal = Refusal(*name, fileName, QString());
    if (!refusal.isEmpty()) {
        ShowError(refusal);
        return std::nullopt;
    }
    if (Failed(
            CreateEmptyRecordFile(records.RecordFolderPath() + QLatin1Char('/') + fileName),
            QCoreApplication::translate("RecordOps", "An error occured while creating the record:"),
            fileName))
        return std::nullopt;
    SelectFile(fileName);
    return fileName;
}

std::optional<RecordOps::Renamed> RecordOps::Rename() {
    if (records.Count() == 0)
        return std::nullopt;
    records.RefreshRecordList();
    if (records.Count() == 0)
        return std::nullopt;
    // Only the record the user chose is renamed. A refresh that rebuilt the
    // list (its file renamed or removed by another program) leaves nothing
    // selected, and taking the first record then would rename a record the
    // user never pointed at.
    const int row = records.SelectedIndex();
    if (row < 0)
        return std::nullopt;

    // Held by its file: the refresh tick may rebuild the list while the
    // box waits.
    const QString oldFileName = records.EntryFileName(row);
    const QString from = records.EntryFullPath(row);
    const std::optional<QString> name = dialogs.InputBox(
        parent, QCoreApplication::translate("RecordOps", "Input the new name of the record:"),
        QStringLiteral("Notelode"), records.EntryText(row));
    if (!name)
        return std::nullopt;
    const QString newFileName = RenamedFileName(oldFileName, *name);
    if (newFileName == oldFileName)
        return std::nullopt;
    const QString refusal = Refusal(*name, newFileName, oldFileName);
    if (!refusal.isEmpty()) {
        ShowError(refusal);
        return std::nullopt;
    }
    const QString to = records.RecordFolderPath() + QLatin1Char('/') + newFileName;
    if (Failed(
            RenameRecordFile(from, to),
            QCoreApplication::translate("RecordOps", "An error occured while renaming the record:"),
            newFileName))
        return std::nullopt;
    SelectFile(newFileName);
    return Renamed{from, to};
}
