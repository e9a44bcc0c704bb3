// notelode-bench add [MB]: copies a file of MB megabytes into a record
// folder the way Add does, and reports the time and the peak memory, which
// stays far below the file's size because the copy is streamed.
#include "bench.h"
#include "records/record_file_copy.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

int BenchAdd(const QStringList& args) {
    const qint64 mb = args.value(0, QStringLiteral("1024")).toLongLong();
    QTemporaryDir dir;
    if (mb <= 0 || !dir.isValid() || !QDir(dir.path()).mkdir(QStringLiteral("Data"))) {
        std::fprintf(stderr, "add: MB must be positive and a temporary folder writable\n");
        return 2;
    }
    const QString source = dir.filePath(QStringLiteral("Big.txt"));
    {
        QFile f(source);
        // Every byte is a real one, not a hole: a pattern the copy must keep.
        QByteArray block(1 << 20, Qt::Uninitialized);
        for (qsizetype i = 0; i < block.size(); ++i)
            block[i] = char(i * 7 + 3);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        for (qint64 i = 0; i < mb; ++i) {
            if (f.write(block) != block.size())
                return 1;
        }
    }
    const long rssBefore = PeakRssKiB();
    FileError error;
    const double ms = TimeMs([&] {
        RecordFileCopy copy(source, dir.filePath(QStringLiteral("Data")));
        error = copy.CopyIn(false);
    });
    const qint64 copied = QFileInfo(dir.filePath(QStringLiteral("Data/Big.txt"))).size();
    std::printf("add mb=%lld ok=%d copied_bytes=%lld ms=%.0f peak_rss_kib=%ld (before %ld)\n", mb,
                int(error.ok()), copied, ms, PeakRssKiB(), rssBefore);
    return error.ok() && copied == mb << 20 ? 0 : 1;
}

const BenchCommand command("add", "add [MB]", &BenchAdd);

} // namespace
