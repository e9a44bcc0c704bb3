// Runs the start's folder steps in a process of its own, so that a test can
// run them as an unprivileged user or under a read-only mount: as root,
// folder permissions never stop anything, and a test of the read-only case
// would prove nothing.
//   data_folder_probe choose PROGRAM_FOLDER PER_USER_FOLDER INSTALLED_SEED
//       prints the source (given, beside, per-user), the path and the seed
//   data_folder_probe seed SEED FOLDER
//       prints the number of files copied, then "number<TAB>path" for each
//       file that could not be copied
//   data_folder_probe load FOLDER
//       prints the record list's load failure: its number, then its text
//   data_folder_probe places
//       settles the base folders as the program does at start and prints
//       where the per-user data, the settings and the cache would go, and
//       XDG_STATE_HOME (nothing is made)
#include "platform/data_folder.h"
#include "platform/file_names.h"
#include "records/record_folder_seed.h"
#include "records/record_list_model.h"
#include "records/record_store.h"

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QSettings>
#include <QStandardPaths>

#include <cstdio>
#include <cstring>

namespace {

void Print(const QString& line) {
    std::printf("%s\n", NativeFileName(line).constData());
}

QString Arg(char** argv, int i) {
    return FileNameFromNative(argv[i]);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "choose") == 0) {
        const DataFolderChoice choice =
            ChooseDataFolder({}, {Arg(argv, 2), Arg(argv, 3), Arg(argv, 4)});
        const char* source = choice.source == DataFolderSource::BesideProgram ? "beside"
                             : choice.source == DataFolderSource::Given       ? "given"
                                                                              : "per-user";
        std::printf("%s\n", source);
        Print(choice.path);
        Print(choice.seed);
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "seed") == 0) {
        const SeedResult result = SeedRecordFolder(Arg(argv, 2), Arg(argv, 3));
        std::printf("%d\n", result.copied);
        for (const SeedFailure& failure : result.failures)
            Print(QString::number(failure.error.number) + QLatin1Char('\t') + failure.path);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "load") == 0) {
        RecordListModel model;
        QItemSelectionModel selection(&model);
        RecordStore store(Arg(argv, 2), model, selection);
        const FileError error = store.LoadRecordList();
        std::printf("%d\n", error.number);
        Print(error.description);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "places") == 0) {
        SettleBaseFolders();
        QCoreApplication::setApplicationName(QStringLiteral("Notelode"));
        Print(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        Print(QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Notelode"))
                  .fileName());
        Print(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
        // Qt has no state location yet; what is left of the variable.
        Print(qEnvironmentVariable("XDG_STATE_HOME", QStringLiteral("(unset)")));
        return 0;
    }
    std::fprintf(stderr, "usage: data_folder_probe choose PROGRAM PER_USER SEED | seed SEED "
                         "FOLDER | load FOLDER | places\n");
    return 2;
}
