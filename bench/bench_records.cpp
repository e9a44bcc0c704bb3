/*
 * Measures filling the record list from a folder against merely walking that folder's files, and
 * can create a folder of files to measure on. Each round times the bare walk, then a load into a
 * new model, view and store, then a refresh of that loaded list. The medians over the rounds are
 * printed, with their ratios to the bare walk.
 */
#include "app/record_list_box.h"
#include "bench.h"
#include "records/record_list_model.h"
#include "records/record_store.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

// Sorts its own copy, so the caller's order stays. An even count yields the upper middle value:
// {4, 1, 3, 2} gives 3.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The record list of FOLDER built in the real list widget, one unchanged
// refresh, and a bare directory listing for comparison, each a median.
int RunRecords(const QStringList& args) {
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: notelode-bench records FOLDER [RUNS]\n");
        return 2;
    }
    const QString folder = args[0];
    // Text that is not a number converts to 0 and is raised to 1, so at least one round runs.
    const int runs = args.size() > 1 ? std::max(1, args[1].toInt()) : 5;
    std::vector<double> bare, load, refresh;
    int count = 0;
    for (int r = 0; r < runs; ++r) {
        bare.push_back(TimeMs([&] {
            QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot);
            int n = 0;
            while (it.hasNext()) {
                it.next();
                ++n;
            }
            count = n;
        }));
        RecordListModel model;
        RecordListBox list;
        list.resize(185, 459);
        list.setModel(&model);
        // The store takes the view's selection model by reference, and setModel() installs a new
        // one, so the model must be set first.
        RecordStore store(folder, model, *list.selectionModel());
        load.push_back(TimeMs([&] {
            if (!store.LoadRecordList().ok())
                std::fprintf(stderr, "cannot read %s\n", qPrintable(folder));
            // Let the view lay out what it shows, as it does on screen.
            list.doItemsLayout();
        }));
        refresh.push_back(TimeMs([&] { store.RefreshRecordList(); }));
    }
    std::printf("files=%d\nbare ms=%.1f\nrecords ms=%.1f\nrefresh ms=%.1f\n", count, Median(bare),
                Median(load), Median(refresh));
    std::printf("records/bare=%.2f refresh/bare=%.2f\n", Median(load) / Median(bare),
                Median(refresh) / Median(bare));
    return 0;
}

// A folder of N empty record files with varied names.
int RunRecordsGen(const QStringList& args) {
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: notelode-bench records-gen FOLDER N\n");
        return 2;
    }
    QDir().mkpath(args[0]);
    const QByteArray dir = QFile::encodeName(args[0]);
    const int n = args[1].toInt();
    static const char* const words[] = {"Notes",  "letter", "Recipe",  "memo",
                                        "Report", "todo",   "Journal", "idea"};
    for (int i = 0; i < n; ++i) {
        // The multiplier scatters the numbers instead of counting up: with N = 10, i = 1 gives
        // "letter 9.rtf" and i = 2 gives "Recipe 8".
        const QByteArray name = dir + "/" + words[i % 8] + " " + QByteArray::number(i * 7919 % n) +
                                (i % 3 == 0   ? ".txt"
                                 : i % 3 == 1 ? ".rtf"
                                              : "");
        // Without O_TRUNC or O_EXCL, a file that already exists is accepted and keeps its
        // contents.
        const int fd = ::open(name.constData(), O_CREAT | O_WRONLY, 0644);
        if (fd < 0)
            return 1;
        ::close(fd);
    }
    return 0;
}

const BenchCommand records("records", "records FOLDER [RUNS]", &RunRecords);
const BenchCommand recordsGen("records-gen", "records-gen FOLDER N", &RunRecordsGen);

} // namespace
