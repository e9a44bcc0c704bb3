// Runs the search in text over the files named, with the window's readers,
// in a process of its own, so that a test can run it under a limit of the
// address space: a search that held a whole large file would end it.
//   text_search_probe TEXT FILE...
// Prints the position of the first file, in the order given, whose text
// holds TEXT, or -1.
#include "app/record_text.h"
#include "records/record_text_search.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: text_search_probe TEXT FILE...\n");
        return 2;
    }
    std::vector<QString> paths;
    for (int i = 2; i < argc; ++i)
        paths.push_back(QString::fromLocal8Bit(argv[i]));
    const std::atomic<bool> cancelled{false};
    const int hit = FindInRecords(paths, -1, QString::fromLocal8Bit(argv[1]), &RecordTextPieces,
                                  cancelled, TextSearchReaders());
    std::printf("%d\n", hit);
    return 0;
}
