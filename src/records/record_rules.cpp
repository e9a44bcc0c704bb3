#include "record_rules.h"

#include "platform/file_names.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <numeric>
#include <sys/stat.h>

QString RecordDisplayName(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? fileName : fileName.left(dot);
}

FolderListing ReadRecordFolder(const QString& folderPath) {
    FolderListing listing;
    const QByteArray native = NativeFileName(folderPath);
    DIR* dir = ::opendir(native.constData());
    if (!dir) {
        listing.error = FileErrorFromErrno(errno);
        return listing;
    }
    const int dirFd = ::dirfd(dir);
    errno = 0;
    while (const dirent* e = ::readdir(dir)) {
        if (e->d_name[0] == '.')
            continue; // hidden, and "." and ".."
        bool regular = e->d_type == DT_REG;
        if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            // Follows links: a link to a regular file is a record, a
            // dangling one is not.
            struct stat st {};
            regular = ::fstatat(dirFd, e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
        }
        if (regular)
            listing.fileNames.append(FileNameFromNative(e->d_name));
        errno = 0;
    }
    const int readError = errno;
    ::closedir(dir);
    if (readError != 0) {
        listing.error = FileErrorFromErrno(readError);
        listing.fileNames.clear();
    }
    return listing;
}

std::vector<RecordEntry> MakeSortedEntries(const QStringList& fileNames) {
    const qsizetype n = fileNames.size();
    std::vector<RecordEntry> entries;
    entries.reserve(size_t(n));
    // The entry shows a kept invalid byte as `\xE9`, so `caf\xE9.txt` and
    // `café.txt` are told apart; the file name keeps the byte itself.
    for (const QString& name : fileNames)
        entries.push_back({RecordDisplayName(ShownFileName(name)), name});

    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false);
    // Sort keys make each comparison a cheap byte compare, which matters for
    // folders of a hundred thousand records. Folding the case first keeps the
    // order case-blind even where the locale's collation is plain code points
    // (the C locale).
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(n));
    for (const RecordEntry& e : entries)
        keys.push_back(collator.sortKey(e.displayName.toCaseFolded()));

    std::vector<qsizetype> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const int c = keys[size_t(a)].compare(keys[size_t(b)]);
        if (c != 0)
            return c < 0;
        return entries[size_t(a)].fileName < entries[size_t(b)].fileName;
    });
    std::vector<RecordEntry> sorted;
    sorted.reserve(size_t(n));
    for (const qsizetype i : order)
        sorted.push_back(std::move(entries[size_t(i)]));
    return sorted;
}

bool ListingDiffers(const QSet<QString>& listedFiles, const QStringList& folderNames) {
    // A folder never holds one name twice, so equal counts and every name
    // listed mean equal sets. File names on Linux are exact byte strings, so
    // the comparison is exact too.
    if (listedFiles.size() != folderNames.size())
        return true;
    for (const QString& name : folderNames) {
        if (!listedFiles.contains(name))
            return true;
    }
    return false;
}
