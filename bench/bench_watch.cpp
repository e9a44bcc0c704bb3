#include "app/record_list_box.h"
#include "bench.h"
#include "platform/file_names.h"
#include "records/record_list_model.h"
#include "records/record_store.h"
#include "watch/folder_watch.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool Put(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, "x\r\n", 3) == 3;
    return ::close(fd) == 0 && ok;
}

// A first sync into a watched records folder: N files arrive, each written
// under a hidden name and renamed, as a sync engine writes them. Prints the
// reports and rebuilds they cost, the time from the watch's report to the
// list that shows them (follow_ms), a fresh load of the same folder
// (load_ms) to compare with, and the cost of a report that changes nothing
// (a record saved again: unchanged_ms).
int RunFollow(const QStringList& args) {
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: notelode-bench follow N\n");
        return 2;
    }
    const int n = std::max(1, args[0].toInt());
    QTemporaryDir dir;
    const QByteArray native = NativeFileName(dir.path());
    if (!Put(native + "/first.txt"))
        return 1;
    RecordListModel model;
    RecordListBox list;
    list.resize(185, 459);
    list.setModel(&model);
    RecordStore store(dir.path(), model, *list.selectionModel());
    FolderWatch watch;
    if (!watch.Watch(dir.path()) || !store.LoadRecordList().ok())
        return 1;
    store.Select(0);
    int reports = 0;
    int rebuilds = 0;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++rebuilds; });
    // As the main window takes a report.
    QObject::connect(&watch, &FolderWatch::Changed, [&](const FolderEvents& e) {
        ++reports;
        if (e.overflowed || store.MayHaveChanged(e.arrived, e.left))
            store.FollowFolder();
        list.doItemsLayout();
    });
    for (int i = 0; i < n; ++i) {
        const QByteArray name = "rec" + QByteArray::number(i) + ".txt";
        const QByteArray temporary = native + "/.syncthing." + name + ".tmp";
        if (!Put(temporary) || ::rename(temporary.constData(), (native + "/" + name).constData()))
            return 1;
    }
    const double follow = TimeMs([&] {
        watch.ReadEvents();
        watch.Flush();
    });
    RecordListModel freshModel;
    RecordListBox freshList;
    freshList.resize(185, 459);
    freshList.setModel(&freshModel);
    RecordStore fresh(dir.path(), freshModel, *freshList.selectionModel());
    const double load = TimeMs([&] {
        fresh.LoadRecordList();
        freshList.doItemsLayout();
    });
    const int burstReports = reports;
    // A save of a listed record: a hidden temporary renamed over it.
    if (!Put(native + "/.save") ||
        ::rename((native + "/.save").constData(), (native + "/first.txt").constData()))
        return 1;
    const double unchanged = TimeMs([&] {
        watch.ReadEvents();
        watch.Flush();
    });
    std::printf("files=%d reports=%d rebuilds=%d selected=%s\n", store.Count(), burstReports,
                rebuilds, qPrintable(store.EntryFileName(store.SelectedIndex())));
    std::printf("follow ms=%.1f\nload ms=%.1f\nunchanged ms=%.2f\n", follow, load, unchanged);
    std::printf("follow/load=%.2f unchanged/load=%.3f\n", follow / load, unchanged / load);
    return 0;
}

const BenchCommand follow("follow", "follow N", &RunFollow);

} // namespace
