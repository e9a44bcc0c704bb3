// Saves one of two texts over a file, alternately, until it is killed, and
// reports each finished save on standard output.
#include "platform/safe_file.h"

#include <QByteArray>
#include <QString>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: save_loop_helper FILE\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QByteArray texts[2] = {QByteArray(3 << 20, 'a'), QByteArray(5 << 20, 'b')};
    for (unsigned long i = 0;; ++i) {
        const FileError e = WriteFileSafely(path, texts[i % 2]);
        if (!e.ok()) {
            std::fprintf(stderr, "%s\n", qPrintable(e.description));
            return 1;
        }
        std::printf("saved\n");
        std::fflush(stdout);
    }
}
