// notelode-bench save-window [KB] [ROUNDS]: how long before a save's new text
// takes the record's place the save last looked at the file, which is how
// long another program's change can slip in unseen. Saves of a record of KB
// kilobytes alternate between a look before the text is written and synced
// (as a check before the save question does) and the look the safe write
// makes right before its rename; a thread watching the path notes when the
// new file is there. Prints both medians and their ratio.
#include "bench.h"
#include "document/record_file.h"
#include "platform/file_names.h"

#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Notes the moment the path first holds another file than `inode`.
class ReplaceWatch {
public:
    ReplaceWatch(const QByteArray& path, ino_t inode)
        : thread([this, path, inode] {
              struct stat st {};
              while (!stop) {
                  if (::lstat(path.constData(), &st) == 0 && st.st_ino != inode) {
                      seen = Clock::now();
                      return;
                  }
              }
          }) {}
    ~ReplaceWatch() {
        stop = true;
        if (thread.joinable())
            thread.join();
    }
    // Waits for the new file.
    Clock::time_point Seen() {
        thread.join();
        return seen;
    }

private:
    std::atomic<bool> stop{false};
    Clock::time_point seen{};
    std::thread thread;
};

int BenchSaveWindow(const QStringList& args) {
    const qsizetype kb = args.value(0, QStringLiteral("1024")).toLongLong();
    const int rounds = args.value(1, QStringLiteral("40")).toInt();
    QTemporaryDir dir;
    if (kb <= 0 || rounds <= 0 || !dir.isValid()) {
        std::fprintf(stderr, "save-window: KB and ROUNDS must be positive\n");
        return 2;
    }
    const QString path = dir.filePath(QStringLiteral("r.txt"));
    const QByteArray native = NativeFileName(path);
    const QByteArray data(kb << 10, 'x');
    FileStamp stamp;
    if (!WriteFileSafely(path, data, WriteMode::FollowLink, &stamp).ok())
        return 1;
    std::vector<double> before;
    std::vector<double> last;
    for (int round = 0; round < 2 * rounds; ++round) {
        const bool beforeWriting = round % 2 == 0;
        Clock::time_point looked;
        struct stat st {};
        ::lstat(native.constData(), &st);
        WriteRules rules;
        bool unchanged = true;
        if (beforeWriting) {
            unchanged = CheckRecordFile(path, stamp) == RecordChange::Unchanged;
            looked = Clock::now();
        } else {
            rules.stillAsSeen = [&] {
                unchanged = CheckRecordFile(path, stamp) == RecordChange::Unchanged;
                looked = Clock::now();
                return unchanged;
            };
        }
        ReplaceWatch watch(native, st.st_ino);
        const FileError error = WriteFileSafely(path, data, WriteMode::FollowLink, &stamp, rules);
        const Clock::time_point placed = watch.Seen();
        if (!error.ok() || !unchanged)
            return 1;
        (beforeWriting ? before : last)
            .push_back(std::chrono::duration<double, std::micro>(placed - looked).count());
    }
    const double b = Median(before);
    const double l = Median(last);
    std::printf("save-window kb=%lld rounds=%d look_before_writing_us=%.1f "
                "look_before_rename_us=%.1f ratio=%.0f\n",
                static_cast<long long>(kb), rounds, b, l, l > 0 ? b / l : 0.0);
    return 0;
}

const BenchCommand command("save-window", "save-window [KB] [ROUNDS]", &BenchSaveWindow);

} // namespace
