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

namespace {

bool ShowsAsItself(char32_t c) {
    const QChar::Category category = QChar::category(c);
    return category != QChar::Other_Control && category != QChar::Other_Format;
}

} // namespace

QString ShownFileName(const QString& fileName) {
    // Nearly every name shows as it is; it is then given back without a copy,
    // which keeps reading a folder of a hundred thousand records quick.
    const bool asItIs = std::all_of(fileName.cbegin(), fileName.cend(), [](QChar c) {
        return !c.isSurrogate() && ShowsAsItself(c.unicode());
    });
    if (asItIs)
        return fileName;

    const QString visible = VisibleFileName(fileName);
    QString shown;
    shown.reserve(visible.size());
    for (qsizetype i = 0; i < visible.size(); ++i) {
        char32_t c = visible[i].unicode();
        qsizetype units = 1;
        if (visible[i].isHighSurrogate() && i + 1 < visible.size() &&
            visible[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(visible[i], visible[i + 1]);
            units = 2;
        }
        if (!ShowsAsItself(c)) {
            // \u and four digits as in C, \U and eight past the first plane.
            shown += c > 0xFFFF ? QStringLiteral("\\U") : QStringLiteral("\\u");
            shown +=
                QString::number(uint(c), 16).toUpper().rightJustified(c > 0xFFFF ? 8 : 4, u'0');
        } else {
            shown += QStringView(visible).sliced(i, units);
        }
        i += units - 1;
    }
    return shown;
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
