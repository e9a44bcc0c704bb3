#pragma once

#include "platform/dialogs.h"
#include "records/record_rules.h"
#include "records/record_store.h"

#include <QString>
#include <vector>

class QWidget;

// Prefix match ("Search for beginning") or whole-entry match.
enum class SearchMatch { Beginning, Entry };

// The list's own string search. Letter case is ignored (case folding only:
// "é" matches "É" but not "e"), and every other character, '*', '?', '[' and
// '.' included, stands for itself. The search begins with the entry after
// `start`, runs to the end, wraps to the top and ends with the entry at
// `start` itself; a negative start or one at or past the end searches the
// whole list from the top. Returns the first matching position, or -1.
int FindString(const std::vector<RecordEntry>& entries, int start, const QString& text,
               SearchMatch match);

// One continuing step after the last hit `searchFrom`. A hit before the last
// hit means the search came round again: the pass is complete. A hit equal to
// it is a hit, so a single matching entry is found on every step.
struct SearchStep {
    int hit = -1;
    bool passComplete = false;
};
SearchStep ContinueStep(const std::vector<RecordEntry>& entries, int searchFrom,
                        const QString& text, SearchMatch match);
// The end rule of a continuing step on its own, for searches that find their
// hit elsewhere: no hit, or one before the last hit, completes the pass.
bool PassComplete(int hit, int searchFrom);

// The first place where `text` occurs in `haystack`, letter case ignored
// exactly as FindString ignores it; -1 when it does not occur. Folding keeps
// every character's length, so the occurrence is text.size() units long.
qsizetype FindInText(QStringView haystack, QStringView text);

// The four search operations of the record list, with the two variables
// they share. Neither variable is adjusted when the list is rebuilt.
class RecordSearch {
public:
    RecordSearch(RecordStore& records, Dialogs& dialogs, QWidget* parent);

    // The text of the last input box, empty when it was cancelled or left
    // empty, and the list position of the last hit (-1 after a complete pass).
    QString SearchText() const { return searchText; }
    int SearchFrom() const { return searchFrom; }

    // Both return the position selected, or -1 when the selection stayed.
    int SearchFor(SearchMatch match);
    int ContinueSearch(SearchMatch match);

private:
    void Warn(const QString& text);

    QString searchText;
    int searchFrom = 0;
    RecordStore& records;
    Dialogs& dialogs;
    QWidget* parent;
};
