// notelode-bench search [N]: the record search on a list of N generated
// names, every search and continuing step timed on its own, with the real
// list view selecting and scrolling to each hit.
#include "app/record_list_box.h"
#include "bench.h"
#include "quiet_dialogs.h"
#include "records/record_list_model.h"
#include "records/record_search.h"
#include "records/record_store.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QStringList GenerateNames(int n, QRandomGenerator& random) {
    static const char* const syllables[] = {"ab", "Ap", "ri", "co", "Ba", "na", "me",
                                            "mo", "Le", "tt", "er", "No", "te", "s ",
                                            "19", "20", "é",  "Ü",  "x.", "_"};
    QStringList names;
    names.reserve(n);
    for (int i = 0; i < n; ++i) {
        QString name;
        const int parts = 2 + int(random.bounded(4));
        for (int p = 0; p < parts; ++p)
            name += QString::fromUtf8(syllables[random.bounded(int(std::size(syllables)))]);
        names.append(name + QString::number(i) + QStringLiteral(".txt"));
    }
    return names;
}

int BenchSearch(const QStringList& args) {
    const int n = args.value(0, QStringLiteral("100000")).toInt();
    if (n <= 0) {
        std::fprintf(stderr, "search: N must be positive\n");
        return 2;
    }
    QRandomGenerator random(20240501);
    RecordListModel model;
    model.SetEntries(MakeSortedEntries(GenerateNames(n, random)));
    RecordListBox view;
    view.setModel(&model);
    view.resize(185, 460);
    view.show();
    RecordStore store(QStringLiteral("/nonexistent"), model, *view.selectionModel());
    QuietDialogs dialogs;
    RecordSearch search(store, dialogs, nullptr);

    std::vector<double> steps;
    const auto timed = [&](auto&& step) {
        steps.push_back(TimeMs([&] {
            if (step() >= 0)
                view.scrollTo(view.currentIndex());
        }));
    };
    for (int round = 0; round < 40; ++round) {
        const QString name = store.EntryText(int(random.bounded(n)));
        // A short beginning has many hits, so the steps walk through them.
        dialogs.inputs.push_back(name.left(1 + int(random.bounded(3))).toUpper());
        timed([&] { return search.SearchFor(SearchMatch::Beginning); });
        for (int i = 0; i < 20; ++i)
            timed([&] { return search.ContinueSearch(SearchMatch::Beginning); });
        // The whole name: one hit, and a step that scans the whole list to
        // come back to it.
        dialogs.inputs.push_back(name.toLower());
        timed([&] { return search.SearchFor(SearchMatch::Entry); });
        timed([&] { return search.ContinueSearch(SearchMatch::Entry); });
        // No such name: every entry is compared.
        dialogs.inputs.push_back(name + QStringLiteral("-missing"));
        timed([&] { return search.SearchFor(SearchMatch::Entry); });
    }

    std::vector<double> sorted = steps;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    std::printf("search ms=%.3f\n", median);
    std::printf("search n=%d steps=%zu max_ms=%.3f\n", n, sorted.size(), sorted.back());
    return 0;
}

const BenchCommand command("search", "search [N]", &BenchSearch);

} // namespace
