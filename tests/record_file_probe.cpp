// Runs one record file operation in a process of its own, so that a test can
// run it as an unprivileged user: as root, missing read or write permission
// would never stop it, and a test of that case would prove nothing.
//   record_file_probe copy SOURCE FOLDER
//   record_file_probe delete PATH
// Prints the failure's number (0 on success) and exits 0 on success.
#include "records/record_file_copy.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    FileError error;
    if (argc == 4 && std::strcmp(argv[1], "copy") == 0) {
        RecordFileCopy copy(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
        error = copy.CopyIn(false);
    } else if (argc == 3 && std::strcmp(argv[1], "delete") == 0) {
        error = DeleteRecordFile(QString::fromLocal8Bit(argv[2]));
    } else {
        std::fprintf(stderr, "usage: record_file_probe copy SOURCE FOLDER | delete PATH\n");
        return 2;
    }
    std::printf("%d\n", error.number);
    return error.ok() ? 0 : 1;
}
