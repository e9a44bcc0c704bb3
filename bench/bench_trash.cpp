// notelode-bench trash [COUNT] [MB]: what the trash costs. Removes COUNT
// small records by moving them to the trash and, beside it, by deleting them
// as Remove once did; then saves over a record of MB megabytes with and
// without keeping its old bytes in the trash first. Rounds alternate, and the
// medians and their ratios are printed. The trash is a temporary one: HOME
// and XDG_DATA_HOME point into the benchmark's own folder.
#include "bench.h"
#include "platform/file_names.h"
#include "platform/safe_file.h"
#include "platform/trash.h"
#include "records/record_file_copy.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRounds = 5;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool WriteRecords(const QString& folder, int count) {
    for (int i = 0; i < count; ++i) {
        const QString path = folder + QStringLiteral("/r%1.txt").arg(i);
        if (!WriteFileSafely(path, "a record\r\n", WriteMode::CreateOnly).ok())
            return false;
    }
    return true;
}

int BenchTrash(const QStringList& args) {
    const int count = args.value(0, QStringLiteral("1000")).toInt();
    const qint64 mb = args.value(1, QStringLiteral("200")).toLongLong();
    QTemporaryDir dir;
    if (count <= 0 || mb <= 0 || !dir.isValid()) {
        std::fprintf(stderr, "trash: COUNT and MB must be positive, a temporary folder writable\n");
        return 2;
    }
    qputenv("HOME", NativeFileName(dir.path()));
    qputenv("XDG_DATA_HOME", NativeFileName(dir.filePath(QStringLiteral("share"))));
    const QString records = dir.filePath(QStringLiteral("Data"));
    QDir().mkpath(records);

    std::vector<double> trashMs, deleteMs, keepSaveMs, saveMs;
    bool ok = true;
    const QByteArray big((mb << 20), 'x');
    const QString record = records + QStringLiteral("/Big.rtf");
    for (int round = 0; round < kRounds && ok; ++round) {
        ok = WriteRecords(records, count);
        trashMs.push_back(TimeMs([&] {
            for (int i = 0; i < count; ++i)
                ok = MoveToTrash(records + QStringLiteral("/r%1.txt").arg(i)).moved() && ok;
        }));
        ok = ok && WriteRecords(records, count);
        deleteMs.push_back(TimeMs([&] {
            for (int i = 0; i < count; ++i)
                ok = DeleteRecordFile(records + QStringLiteral("/r%1.txt").arg(i)).ok() && ok;
        }));

        ok = ok && WriteFileSafely(record, big).ok();
        keepSaveMs.push_back(TimeMs([&] {
            ok = KeepInTrash(record, true).moved() && WriteFileSafely(record, big).ok() && ok;
        }));
        saveMs.push_back(TimeMs([&] { ok = WriteFileSafely(record, big).ok() && ok; }));
        // The next round starts from an empty trash, as a user's would be.
        QDir(dir.filePath(QStringLiteral("share/Trash"))).removeRecursively();
    }
    const double trash = Median(trashMs), remove = Median(deleteMs);
    const double keep = Median(keepSaveMs), save = Median(saveMs);
    std::printf("trash count=%d remove_to_trash_ms=%.1f delete_ms=%.1f ratio=%.2f\n", count, trash,
                remove, trash / remove);
    std::printf("trash mb=%lld keep_and_save_ms=%.1f save_ms=%.1f ratio=%.2f ok=%d\n", mb, keep,
                save, keep / save, int(ok));
    return ok ? 0 : 1;
}

const BenchCommand command("trash", "trash [COUNT] [MB]", &BenchTrash);

} // namespace
