/*
 * Judges a typed record name, builds the file name for a rename, and creates or renames the file
 * on disk. Callers ask for the refusal text first and touch the disk only when it is empty.
 * Neither disk step relies on an earlier look at the folder: a name taken in the meantime comes
 * back as an error.
 */
#include "record_naming.h"

#include "platform/file_names.h"
#include "records/record_rules.h"

#include <QCoreApplication>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The longest file name the folder's file system takes, in bytes.
long NameMax(const QString& folder) {
    // pathconf() gives -1 both on failure and where there is no fixed limit; NAME_MAX stands in
    // for either.
    const long max = ::pathconf(NativeFileName(folder).constData(), _PC_NAME_MAX);
    return max > 0 ? max : NAME_MAX;
}

} // namespace

QString RecordNameRefusal(const QString& name, const QString& fileName, const QString& folder) {
    if (name.isEmpty())
        return QCoreApplication::translate("RecordNaming", "A record needs a name.");
    // Must precede the leading-dot test, which would also catch these two but give the hidden-file
    // reason.
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QCoreApplication::translate("RecordNaming",
                                           "\".\" and \"..\" name folders, not records.");
    if (name.contains(QLatin1Char('/')))
        return QCoreApplication::translate("RecordNaming", "A record's name cannot contain \"/\".");
    if (name.contains(QChar(0)))
        return QCoreApplication::translate("RecordNaming",
                                           "A record's name cannot contain a NUL character.");
    if (name.startsWith(QLatin1Char('.')))
        return QCoreApplication::translate(
            "RecordNaming", "A record's name cannot begin with \".\": the file would be hidden "
                            "and the record would not be listed.");
    // A name with a dot given to a file without an extension would lose its
    // end in the list: "v1.2" would show as "v1".
    if (RecordDisplayName(fileName) != name)
        return QCoreApplication::translate(
                   "RecordNaming", "The record's file has no extension, so the list would show the "
                                   "name \"%1\". Choose a name without \".\".")
            .arg(RecordDisplayName(fileName));
    const long max = NameMax(folder);
    // The extension counts too: with a limit of 255, a 251-byte name plus ".txt" just fits.
    if (NativeFileName(fileName).size() > max)
        return QCoreApplication::translate(
                   "RecordNaming",
                   "The name is too long: a file name here can have at most %1 bytes.")
            .arg(max);
    return QString();
}

QString RenamedFileName(const QString& oldFileName, const QString& name) {
    const qsizetype dot = oldFileName.lastIndexOf(QLatin1Char('.'));
    // Without a dot, mid(-1) would return the whole old name, turning "notes" into "memonotes".
    return dot < 0 ? name : name + oldFileName.mid(dot);
}

FileError CreateEmptyRecordFile(const QString& path) {
    // The umask narrows 0666.
    const int fd =
        ::open(NativeFileName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return FileErrorFromErrno(errno);
    if (::close(fd) != 0)
        return FileErrorFromErrno(errno);
    return {};
}

FileError RenameRecordFile(const QString& from, const QString& to) {
    if (RenameNoReplace(NativeFileName(from), NativeFileName(to)) != 0)
        return FileErrorFromErrno(errno);
    return {};
}
