#pragma once

#include "platform/dialogs.h"
#include "platform/text_codec.h"
#include "records/record_store.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

class QWidget;

// Hands a record's text to `pieces` as the search reads it; false when the
// file cannot be read. Called on the search's own threads, so it must keep
// no shared state.
using RecordTextFn = std::function<bool(const QString& path, TextPieces& pieces)>;

// Looks for a text, letter case ignored as FindInText ignores it, in a text
// that comes in pieces: the last characters of each piece are kept until the
// next, so that the text is found where it spans two pieces.
class PhraseFinder : public TextPieces {
public:
    PhraseFinder(QString phrase, const std::atomic<bool>& cancelled);
    bool Found() const { return found; }
    void Restart() override;
    bool Take(QStringView piece) override;
    bool Stopped() const override { return cancelled.load(std::memory_order_relaxed); }

private:
    const QString phrase;
    const std::atomic<bool>& cancelled;
    QString window; // the characters kept from before, then the new piece
    bool found = false;
};

// The first of the files, in the order the list search walks (after `start`,
// wrapping round, `start` itself last; see FindString), whose text contains
// `text` with letter case ignored. Files that cannot be read are passed over,
// and so is a file whose reading failed in any other way (too little memory
// left, say): a search never ends the program.
// Returns its position, or -1 when none does or `cancelled` was set.
// `readers` threads read at once, each taking the next block of files in
// that order, so the first hit in the order is still the one returned.
int FindInRecords(const std::vector<QString>& paths, int start, const QString& text,
                  const RecordTextFn& read, const std::atomic<bool>& cancelled, int readers = 1);

// How many threads a search reads with: a few, as reading is mostly
// waiting for the system and the machine has other work.
int TextSearchReaders();

// Search in the records' text: asks for a text and finds the next record, in
// list order after the selected entry, that contains it, then steps on from
// hit to hit with the name search's end rule. Reading a large folder takes a
// while, so the files are read on a thread of the search's own and the
// window stays responsive; the answer arrives as Finished. The search selects
// the entry it finds and never opens it.
class RecordTextSearch : public QObject {
    Q_OBJECT
public:
    RecordTextSearch(RecordStore& records, Dialogs& dialogs, RecordTextFn read, QWidget* parent);
    ~RecordTextSearch() override;

    // The text of the last input box (empty when it was cancelled or left
    // empty) and the list position of the last hit (-1 after a complete pass).
    QString SearchText() const { return searchText; }
    int SearchFrom() const { return searchFrom; }
    // The file of the last hit, empty before the first.
    QString HitFileName() const { return hitFileName; }
    bool Running() const { return worker.joinable(); }

    // Ask for the text, then search after the selected entry. A request
    // while a search runs is passed over: the running one answers first.
    void SearchFor();
    // Step on from the last hit; nothing when there is no text.
    void ContinueSearch();

signals:
    // The search is over: `row` is the entry selected, -1 when the
    // selection stayed (a message has said why).
    void Finished(int row);

private:
    void Start(int start, bool continuing);
    void Done(int hit);
    void Warn(const QString& text);

    RecordStore& records;
    Dialogs& dialogs;
    RecordTextFn read;
    QWidget* parent;
    QString searchText;
    int searchFrom = 0;
    QString hitFileName;

    // The running search: the list's files as it was when the search began
    // (the refresh tick may rebuild the list meanwhile), and where it began.
    std::vector<QString> files;
    bool continuing = false;
    int startedFrom = 0;
    std::atomic<bool> cancelled{false};
    std::thread worker;
};
