#include "record_search.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

char32_t CodePointAt(QStringView s, qsizetype i) {
    const QChar c = s[i];
    if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(c, s[i + 1]);
    return c.unicode();
}

char32_t Folded(char32_t c) {
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + 32 : c;
    return QChar::toCaseFolded(c);
}

// Letter case is ignored and nothing else: code point by code point after
// simple case folding. Our own loop rather than QString's case-blind
// comparison, which is many times slower on names with accents and would
// make a search of a hundred thousand names noticeable.
bool Matches(QStringView entry, QStringView text, SearchMatch match) {
    // Folding never moves a character in or out of the basic plane, so a
    // whole entry of another length cannot match; most entries end here.
    if (match == SearchMatch::Entry && entry.size() != text.size())
        return false;
    qsizetype i = 0;
    qsizetype j = 0;
    while (j < text.size()) {
        if (i >= entry.size())
            return false;
        const char32_t a = CodePointAt(entry, i);
        const char32_t b = CodePointAt(text, j);
        if (a != b && Folded(a) != Folded(b))
            return false;
        i += a > 0xFFFF ? 2 : 1;
        j += b > 0xFFFF ? 2 : 1;
    }
    return match == SearchMatch::Beginning || i == entry.size();
}

} // namespace

int FindString(const std::vector<RecordEntry>& entries, int start, const QString& text,
               SearchMatch match) {
    const int count = int(entries.size());
    if (start < 0 || start >= count)
        start = count - 1; // the search then begins at the top
    // The names' characters lie scattered in memory, in no relation to the
    // sorted order, so each comparison would wait for its own cache miss.
    // Asking for the characters a few entries ahead lets those waits overlap.
    constexpr int kAhead = 16;
    int i = start;
    int ahead = start;
    for (int k = 0; k < std::min(kAhead, count); ++k) {
        ahead = ahead + 1 == count ? 0 : ahead + 1;
        __builtin_prefetch(entries[size_t(ahead)].displayName.constData());
    }
    for (int step = 0; step < count; ++step) {
        i = i + 1 == count ? 0 : i + 1;
        ahead = ahead + 1 == count ? 0 : ahead + 1;
        __builtin_prefetch(entries[size_t(ahead)].displayName.constData());
        if (Matches(entries[size_t(i)].displayName, text, match))
            return i;
    }
    return -1;
}

SearchStep ContinueStep(const std::vector<RecordEntry>& entries, int searchFrom,
                        const QString& text, SearchMatch match) {
    SearchStep step;
    step.hit = FindString(entries, searchFrom, text, match);
    step.passComplete = PassComplete(step.hit, searchFrom);
    return step;
}

bool PassComplete(int hit, int searchFrom) {
    return hit == -1 || hit < searchFrom;
}

qsizetype FindInText(QStringView haystack, QStringView text) {
    if (text.isEmpty())
        return 0;
    // Most places differ in their first character; that test is kept cheap
    // for ASCII, which is what most records mostly hold.
    const char32_t first = Folded(CodePointAt(text, 0));
    const qsizetype last = haystack.size() - text.size();
    for (qsizetype i = 0; i <= last; ++i) {
        const char16_t u = haystack[i].unicode();
        const char32_t c = u < 0x80 ? Folded(u) : Folded(CodePointAt(haystack, i));
        if (c == first && Matches(haystack.sliced(i), text, SearchMatch::Beginning))
            return i;
    }
    return -1;
}

RecordSearch::RecordSearch(RecordStore& records, Dialogs& dialogs, QWidget* parent)
    : records(records), dialogs(dialogs), parent(parent) {}

void RecordSearch::Warn(const QString& text) {
    dialogs.MessageBox(parent, text, QCoreApplication::translate("RecordSearch", "Search"),
                       MsgIcon::Warning, MsgButtons::Ok);
}

int RecordSearch::SearchFor(SearchMatch match) {
    const bool beginning = match == SearchMatch::Beginning;
    const std::optional<QString> answer = dialogs.InputBox(
        parent,
        beginning ? QCoreApplication::translate("RecordSearch",
                                                "Input the beginning you want to search for:")
                  : QCoreApplication::translate("RecordSearch",
                                                "Input the entry you want to search for:"),
        QStringLiteral("Notelode"));
    searchText = answer.value_or(QString());
    if (searchText.isEmpty())
        return -1;
    const int hit = FindString(records.Entries(), -1, searchText, match);
    if (hit < 0) {
        Warn(beginning
                 ? QCoreApplication::translate("RecordSearch", "This beginning does not exist.")
                 : QCoreApplication::translate("RecordSearch", "This entry does not exist."));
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
        Warn(QCoreApplication::translate("RecordSearch", "Search complete"));
        searchFrom = -1;
        return -1;
    }
    records.Select(step.hit);
    searchFrom = step.hit;
    return step.hit;
}
