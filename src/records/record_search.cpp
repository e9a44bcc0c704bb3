#include "record_search.h"

namespace {

bool Matches(const QString& entry, const QString& text, SearchMatch match) {
    if (match == SearchMatch::Beginning)
        return entry.startsWith(text, Qt::CaseInsensitive);
    return entry.compare(text, Qt::CaseInsensitive) == 0;
}

} // namespace

int FindString(const std::vector<RecordEntry>& entries, int start, const QString& text,
               SearchMatch match) {
    const int count = int(entries.size());
    if (start < 0 || start >= count)
        start = count - 1; // the search then begins at the top
    for (int step = 1; step <= count; ++step) {
        const int i = (start + step) % count;
        if (Matches(entries[size_t(i)].displayName, text, match))
            return i;
    }
    return -1;
}

SearchStep ContinueStep(const std::vector<RecordEntry>& entries, int searchFrom,
                        const QString& text, SearchMatch match) {
    SearchStep step;
    step.hit = FindString(entries, searchFrom, text, match);
    step.passComplete = step.hit == -1 || step.hit < searchFrom;
    return step;
}

RecordSearch::RecordSearch(RecordStore& records, Dialogs& dialogs, QWidget* parent)
    : records(records), dialogs(dialogs), parent(parent) {}

void RecordSearch::Warn(const QString& text) {
    dialogs.MessageBox(parent, text, QStringLiteral("Search"), MsgIcon::Warning, MsgButtons::Ok);
}

int RecordSearch::SearchFor(SearchMatch match) {
    const bool beginning = match == SearchMatch::Beginning;
    const std::optional<QString> answer =
        dialogs.InputBox(parent,
                         beginning ? QStringLiteral("Input the beginning you want to search for:")
                                   : QStringLiteral("Input the entry you want to search for:"),
                         QStringLiteral("Notelode"));
    searchText = answer.value_or(QString());
    if (searchText.isEmpty())
        return -1;
    const int hit = FindString(records.Entries(), -1, searchText, match);
    if (hit < 0) {
        Warn(beginning ? QStringLiteral("This beginning does not exist.")
                       : QStringLiteral("This entry does not exist."));
        return -1;
    }
    records.Select(hit);
    searchFrom = hit;
    return hit;
}

int RecordSearch::ContinueSearch(SearchMatch match) {
    if (searchText.isEmpty())
        return -1;
    const SearchStep step = ContinueStep(records.Entries(), searchFrom, searchText, match);
    if (step.passComplete) {
        Warn(QStringLiteral("Search complete"));
        searchFrom = -1;
        return -1;
    }
    records.Select(step.hit);
    searchFrom = step.hit;
    return step.hit;
}
