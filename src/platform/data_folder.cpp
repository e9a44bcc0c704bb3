/*
 * Works out which folders the program reads from and writes to, and tidies the environment
 * variables such folders derive from. Folder tests pass names through NativeFileName, so bytes
 * that are not valid UTF-8 reach the system as they were. The choosing functions only test and
 * join paths: none of them creates a folder or copies a seed. SettleBaseFolders does change the
 * process's environment, so it has to run before anything reads those variables.
 */
#include "data_folder.h"

#include "platform/file_names.h"

#include <QDir>
#include <QFileInfo>

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef NOTELODE_SEED_FROM_BINDIR
#error "the build defines where the installed seed lies"
#endif

QString DataFolder::ProgFolder() const {
    if (!progFolder.isEmpty())
        return progFolder;
    // "/" gives "/Prog" and "/a" gives "/a/Prog".
    QString full = path;
    if (!full.endsWith(QLatin1Char('/')))
        full += QLatin1Char('/');
    return full + QStringLiteral("Prog");
}

QString DataFolder::ProgFile(const QString& fileName) const {
    return ProgFolder() + QLatin1Char('/') + fileName;
}

namespace {

// stat() follows symbolic links, so a link to a folder counts; a failure of any kind reads as no
// folder.
bool IsFolder(const QString& path) {
    struct stat st {};
    return ::stat(NativeFileName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

bool FolderWritable(const QString& path) {
    return IsFolder(path) && ::access(NativeFileName(path).constData(), W_OK | X_OK) == 0;
}

QString PerUserProgFolder(const DataFolderPlaces& places) {
    return places.perUserFolder + QStringLiteral("/Prog");
}

QString ProgSeedFolder(const DataFolderPlaces& places) {
    for (const QString& data :
         {places.installedSeed, places.programFolder + QStringLiteral("/Data")}) {
        QString prog = data + QStringLiteral("/Prog");
        if (IsFolder(prog))
            return prog;
    }
    return {};
}

DataFolderChoice ChooseDataFolder(const QString& given, const DataFolderPlaces& places) {
    if (!given.isEmpty())
        return {given, DataFolderSource::Given, {}};
    const QString beside = places.programFolder + QStringLiteral("/Data");
    if (FolderWritable(beside))
        return {beside, DataFolderSource::BesideProgram, {}};
    // The path is not checked for existence, and a seed is named even if the folder is already
    // there.
    DataFolderChoice choice{
        places.perUserFolder + QStringLiteral("/Data"), DataFolderSource::PerUser, {}};
    // A Data folder beside the program that gets this far failed the writable test, but can still
    // be read from as a seed.
    if (IsFolder(places.installedSeed))
        choice.seed = places.installedSeed;
    else if (IsFolder(beside))
        choice.seed = beside;
    return choice;
}

QString InstalledSeedFolder(const QString& programFolder) {
    // cleanPath folds ".." by text alone, so the result need not exist.
    return QDir::cleanPath(programFolder + QLatin1Char('/') +
                           QStringLiteral(NOTELODE_SEED_FROM_BINDIR));
}

QString UserGuidePage(const QString& programFolder) {
    QString beside = programFolder + QStringLiteral("/using.html");
    if (QFileInfo(beside).isFile())
        return beside;
    return QDir::cleanPath(programFolder + QLatin1Char('/') +
                           QStringLiteral(NOTELODE_GUIDE_FROM_BINDIR));
}

namespace {

bool IsAbsolute(const char* path) {
    return path != nullptr && path[0] == '/';
}

} // namespace

void SettleBaseFolders() {
    if (!IsAbsolute(std::getenv("HOME"))) {
        // getpwuid_r would need a buffer of unknown size; this runs before
        // any other thread exists.
        const struct passwd* entry = ::getpwuid(::getuid());
        // setenv copies the string, so a later passwd lookup may reuse the entry's storage.
        if (entry != nullptr && IsAbsolute(entry->pw_dir))
            ::setenv("HOME", entry->pw_dir, 1);
        else
            ::unsetenv("HOME");
    }
    for (const char* name :
         {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"}) {
        const char* value = std::getenv(name);
        // An empty value is not absolute either, so it is unset too.
        if (value != nullptr && !IsAbsolute(value))
            ::unsetenv(name);
    }
    for (const char* name : {"XDG_DATA_DIRS", "XDG_CONFIG_DIRS"}) {
        const char* value = std::getenv(name);
        if (value == nullptr)
            continue;
        // "/usr/share:data::/opt" becomes "/usr/share:/opt", order kept.
        QByteArrayList kept;
        for (const QByteArray& entry : QByteArray(value).split(':')) {
            if (IsAbsolute(entry.constData()))
                kept.append(entry);
        }
        // None left: the rules' defaults apply, as when it is not set.
        if (kept.isEmpty())
            ::unsetenv(name);
        else
            ::setenv(name, kept.join(':').constData(), 1);
    }
}
