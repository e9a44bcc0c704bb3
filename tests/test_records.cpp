#include "records/record_list_model.h"
#include "records/record_rules.h"
#include "records/record_store.h"
#include "support/test_env.h"

#include <QFile>
#include <QItemSelectionModel>
#include <QLocale>
#include <QTest>

#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// A record store over a list model and its selection, as the window has.
struct Store {
    explicit Store(const QString& folder) : store(folder, model, selection) {}
    RecordListModel model;
    QItemSelectionModel selection{&model};
    RecordStore store;
};

QStringList DisplayNames(const std::vector<RecordEntry>& entries) {
    QStringList names;
    for (const RecordEntry& e : entries)
        names.append(e.displayName);
    return names;
}
} // namespace

class TestRecords : public QObject {
    Q_OBJECT
private slots:
    void displayName_data();
    void displayName();
    void sorting_data();
    void sorting();
    void sortingIgnoresCaseUnderTheCLocale();
    void listingFilter();
    void listingDiffers_data();
    void listingDiffers();
    void loadFailureKeepsEntries();
    void refreshKeepsSelectionWhenUnchanged();
    void refreshRebuildsOnRename();
    void entriesReferToTheirOwnFile();
    void removedEntryStaysInStepWithTheFolder();
    void hundredThousandFiles();
};

void TestRecords::displayName_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("displayName");
    QTest::newRow("extension") << "Recipes.txt"
                               << "Recipes";
    QTest::newRow("no dot") << "Notes"
                            << "Notes";
    QTest::newRow("last dot only") << "letter.2004.doc"
                                   << "letter.2004";
    QTest::newRow("trailing dot") << "memo."
                                  << "memo";
    QTest::newRow("dot file is empty") << ".notes"
                                       << "";
    QTest::newRow("spaces and accents")
        << QStringLiteral(u"Caf\u00E9 notes.txt") << QStringLiteral(u"Caf\u00E9 notes");
}

void TestRecords::displayName() {
    QFETCH(QString, fileName);
    QFETCH(QString, displayName);
    QCOMPARE(RecordDisplayName(fileName), displayName);
}

void TestRecords::sorting_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("case ignored") << QStringList{"b.txt", "A.txt", "c"}
                                  << QStringList{"A", "b", "c"};
    QTest::newRow("by display name, not file name")
        << QStringList{"ab.txt", "a.zzz", "a b"} << QStringList{"a", "a b", "ab"};
    QTest::newRow("shared display names both listed")
        << QStringList{"Notes.txt", "Notes.rtf", "Apple"} << QStringList{"Apple", "Notes", "Notes"};
}

void TestRecords::sorting() {
    QFETCH(QStringList, files);
    QFETCH(QStringList, order);
    QCOMPARE(DisplayNames(MakeSortedEntries(files)), order);
}

void TestRecords::sortingIgnoresCaseUnderTheCLocale() {
    const QLocale saved;
    QLocale::setDefault(QLocale::c());
    const QStringList names = DisplayNames(MakeSortedEntries({"beta", "Alpha", "alpha2", "Gamma"}));
    QLocale::setDefault(saved);
    QCOMPARE(names, (QStringList{"Alpha", "alpha2", "beta", "Gamma"}));
}

void TestRecords::listingFilter() {
    TestProgramFolder folder;
    const QString data = folder.dataPath();
    for (const char* name : {"a.txt", "memo.", "letter.2004.doc", "Notes", ".notes", "Notes.txt",
                             "Notes.rtf", "with space.txt", "NOTES"})
        folder.writeFile(QStringLiteral("Data/") + QString::fromUtf8(name), "x");
    folder.writeFile(QStringLiteral(u"Data/\u00FCber.txt"), "x");
    QVERIFY(QFile::link(data + "/a.txt", data + "/link-to-a.txt"));
    QVERIFY(QFile::link(data + "/gone", data + "/dangling.txt"));
    QVERIFY(QFile::link(folder.progPath(), data + "/link-to-folder"));
    QCOMPARE(::mkfifo(QFile::encodeName(data + "/fifo").constData(), 0600), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray sockPath = QFile::encodeName(data + "/sock");
    if (size_t(sockPath.size()) < sizeof(addr.sun_path)) {
        std::memcpy(addr.sun_path, sockPath.constData(), size_t(sockPath.size()));
        QCOMPARE(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    }
    ::close(sock);

    const FolderListing listing = ReadRecordFolder(data);
    QVERIFY(listing.error.ok());
    QStringList names = listing.fileNames;
    names.sort();
    QStringList expected{"NOTES",          "Notes",
                         "Notes.rtf",      "Notes.txt",
                         "a.txt",          "letter.2004.doc",
                         "link-to-a.txt",  "memo.",
                         "with space.txt", QStringLiteral(u"\u00FCber.txt")};
    expected.sort();
    QCOMPARE(names, expected);
}

void TestRecords::listingDiffers_data() {
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("folder");
    QTest::addColumn<bool>("differs");
    QTest::newRow("same set, other order")
        << QStringList{"a", "b"} << QStringList{"b", "a"} << false;
    QTest::newRow("renamed keeps the count")
        << QStringList{"a", "b"} << QStringList{"a", "c"} << true;
    QTest::newRow("one more") << QStringList{"a"} << QStringList{"a", "b"} << true;
    QTest::newRow("case matters on disk") << QStringList{"a"} << QStringList{"A"} << true;
    QTest::newRow("both empty") << QStringList{} << QStringList{} << false;
}

void TestRecords::listingDiffers() {
    QFETCH(QStringList, listed);
    QFETCH(QStringList, folder);
    QFETCH(bool, differs);
    QCOMPARE(ListingDiffers(QSet<QString>(listed.begin(), listed.end()), folder), differs);
}

void TestRecords::loadFailureKeepsEntries() {
    TestProgramFolder folder;
    folder.writeFile("Data/one.txt", "1");
    Store s(folder.dataPath());
    RecordStore& store = s.store;
    QVERIFY(store.LoadRecordList().ok());
    QCOMPARE(store.Count(), 1);
    QVERIFY(QDir(folder.dataPath()).removeRecursively());
    QCOMPARE(store.LoadRecordList().number, int(kErrFileNotFound));
    QCOMPARE(store.RefreshRecordList().number, int(kErrFileNotFound));
    QCOMPARE(store.Count(), 1);
    QCOMPARE(store.EntryText(0), QStringLiteral("one"));
}

void TestRecords::refreshKeepsSelectionWhenUnchanged() {
    TestProgramFolder folder;
    for (const char* n : {"a", "b", "c"})
        folder.writeFile(QStringLiteral("Data/") + n, "x");
    Store s(folder.dataPath());
    RecordStore& store = s.store;
    QVERIFY(store.LoadRecordList().ok());
    store.Select(2);
    int resets = 0;
    connect(&s.model, &QAbstractItemModel::modelReset, this, [&] { ++resets; });
    QVERIFY(store.RefreshRecordList().ok());
    QCOMPARE(resets, 0);
    QCOMPARE(store.SelectedIndex(), 2);
    // A new file rebuilds and clears the selection.
    folder.writeFile("Data/d", "x");
    QVERIFY(store.RefreshRecordList().ok());
    QCOMPARE(resets, 1);
    QCOMPARE(store.SelectedIndex(), -1);
    QCOMPARE(store.Count(), 4);
}

void TestRecords::refreshRebuildsOnRename() {
    TestProgramFolder folder;
    folder.writeFile("Data/old.txt", "x");
    folder.writeFile("Data/other.txt", "y");
    Store s(folder.dataPath());
    RecordStore& store = s.store;
    QVERIFY(store.LoadRecordList().ok());
    QVERIFY(QFile::rename(folder.dataPath() + "/old.txt", folder.dataPath() + "/new.txt"));
    QVERIFY(store.RefreshRecordList().ok());
    QCOMPARE(store.EntryText(0), QStringLiteral("new"));
    QCOMPARE(store.EntryFullPath(0), folder.dataPath() + "/new.txt");
}

void TestRecords::entriesReferToTheirOwnFile() {
    TestProgramFolder folder;
    folder.writeFile("Data/Notes.txt", "t");
    folder.writeFile("Data/Notes.rtf", "r");
    folder.writeFile("Data/Zeta", "z");
    Store s(folder.dataPath());
    RecordStore& store = s.store;
    QVERIFY(store.LoadRecordList().ok());
    QCOMPARE(store.Count(), 3);
    QStringList files{store.EntryFileName(0), store.EntryFileName(1)};
    files.sort();
    QCOMPARE(files, (QStringList{"Notes.rtf", "Notes.txt"}));
    QCOMPARE(store.EntryText(0), store.EntryText(1));
    QCOMPARE(store.EntryFullPath(2), folder.dataPath() + "/Zeta");
}

void TestRecords::removedEntryStaysInStepWithTheFolder() {
    TestProgramFolder folder;
    for (const char* n : {"a", "b", "c"})
        folder.writeFile(QStringLiteral("Data/") + n, "x");
    Store s(folder.dataPath());
    RecordStore& store = s.store;
    QVERIFY(store.LoadRecordList().ok());
    QVERIFY(QFile::remove(folder.dataPath() + "/b"));
    store.RemoveEntry(1);
    store.Select(1);
    int resets = 0;
    connect(&s.model, &QAbstractItemModel::modelReset, this, [&] { ++resets; });
    QVERIFY(store.RefreshRecordList().ok());
    QCOMPARE(resets, 0);
    QCOMPARE(store.EntryText(1), QStringLiteral("c"));
    QCOMPARE(store.SelectedIndex(), 1);
    // The file of a removed entry coming back is a change.
    folder.writeFile("Data/b", "x");
    QVERIFY(store.RefreshRecordList().ok());
    QCOMPARE(resets, 1);
    QCOMPARE(store.Count(), 3);
}

void TestRecords::hundredThousandFiles() {
    TestProgramFolder folder;
    const QByteArray dir = QFile::encodeName(folder.dataPath());
    for (int i = 0; i < 100000; ++i) {
        const QByteArray path = dir + "/rec" + QByteArray::number(i) + ".txt";
        const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
    }
    Store s(folder.dataPath());
    RecordStore& store = s.store;
    QVERIFY(store.LoadRecordList().ok());
    // Past the 32 767 entries a 16-bit list could hold.
    QCOMPARE(store.Count(), 100000);
    QCOMPARE(store.EntryText(0), QStringLiteral("rec0"));
    QCOMPARE(store.EntryText(1), QStringLiteral("rec1"));
    QCOMPARE(store.EntryText(2), QStringLiteral("rec10"));
    store.Select(99999);
    QVERIFY(store.RefreshRecordList().ok());
    QCOMPARE(store.SelectedIndex(), 99999);
}

NOTELODE_TEST_MAIN(TestRecords)
#include "test_records.moc"
