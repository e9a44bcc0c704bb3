#pragma once

#include <QString>

#include <utility>

// The one folder the program keeps everything in: the records directly in
// it, the program's own files (tips, the reminder's counter, the click) in
// its Prog folder. A synced folder can be this folder, and everything the
// program reads and writes follows it.
class DataFolder {
public:
    explicit DataFolder(QString path) : path(std::move(path)) {}
    // Records in `path`, the program's own files in `progFolder` instead:
    // for a folder of the user's own that has no Prog of its own.
    DataFolder(QString path, QString progFolder)
        : path(std::move(path)), progFolder(std::move(progFolder)) {}
    // The record folder itself.
    QString Records() const { return path; }
    // The program's own files' folder, Prog (or the one given), and a file in
    // it. A folder that ends with a slash (the root folder) gets no second
    // one.
    QString ProgFolder() const;
    QString ProgFile(const QString& fileName) const;

private:
    QString path;
    QString progFolder;
};

// How the folder was found.
enum class DataFolderSource {
    Given,         // named on the command line
    BesideProgram, // Data beside the executable: the build tree, a portable copy
    PerUser,       // the per-user data folder of an installed program
};

// Where the program may look for its folder.
struct DataFolderPlaces {
    QString programFolder; // the executable's folder
    QString perUserFolder; // the per-user data location (Data goes below it)
    QString installedSeed; // the read-only Data installed with the program
};

struct DataFolderChoice {
    QString path;
    DataFolderSource source = DataFolderSource::PerUser;
    // Where a new per-user folder takes its first files from; empty when
    // there is none or the folder needs none.
    QString seed;
};

// A folder given on the command line is taken as it is (a missing or
// unreadable one fails later, where the record list is loaded). Without
// one, Data beside the executable when it exists and may be written into;
// else the per-user folder, seeded from the installed Data or, when the
// program runs from read-only media, from the Data beside it.
DataFolderChoice ChooseDataFolder(const QString& given, const DataFolderPlaces& places);

// Where the program's own files come from when the folder given on the
// command line has no Prog folder: Prog in the per-user data folder, beside
// (not in) the per-user records folder, so a folder of the user's own (a
// synced one) gets nothing of the program's added to it.
QString PerUserProgFolder(const DataFolderPlaces& places);
// What a new per-user Prog folder is filled from: Prog of the installed Data,
// else of the Data beside the executable; empty when there is neither.
QString ProgSeedFolder(const DataFolderPlaces& places);

// The folder exists and this process may create and rename files in it:
// access() asks the system, which also knows read-only mounts.
bool FolderWritable(const QString& path);

// The installed seed's place relative to the executable's folder, fixed when
// the program is built, so an installed tree can be moved as a whole.
QString InstalledSeedFolder(const QString& programFolder);
// The page on using the program that F1 opens: using.html beside the
// executable (the build tree) when it is there, else the installed one in
// the doc folder, placed relative to the executable as the seed is. The
// file may be missing.
QString UserGuidePage(const QString& programFolder);

// Makes this process's base folder variables what the XDG base directory
// rules say they mean, before Qt reads them: a relative XDG_DATA_HOME,
// XDG_CONFIG_HOME, XDG_STATE_HOME or XDG_CACHE_HOME is ignored (the
// default under the home folder applies), relative entries of
// XDG_DATA_DIRS and XDG_CONFIG_DIRS are dropped, and a missing or relative
// HOME is the home of the user's passwd entry. Qt would take a relative
// path as relative to the current folder and make the records' folder there.
void SettleBaseFolders();
