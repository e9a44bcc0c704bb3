/*
 * Checks how a folder of files becomes a sorted list of display names, and how that list keeps up
 * with the folder afterwards. Naming, sorting, filtering and comparing are tried as plain
 * functions, with small tables of input and expected result. The store is then tried over real
 * files in a temporary program folder: a test loads the list, changes the folder or the selection,
 * refreshes, and looks at the rows. Where it matters whether a refresh rebuilt the list, the test
 * counts the model's reset signals. Names are also followed as raw bytes, because two files can
 * look alike as text and still be different files.
 */
#include "platform/file_names.h"
#include "records/record_list_model.h"
#include "records/record_rules.h"
#include "records/record_store.h"
#include "support/test_env.h"

#include <QFile>
#include <QItemSelectionModel>
#include <QLocale>
#include <QSet>
#include <QTest>
#include <QTextDocument>

#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// A record store over a list model and its selection, as the window has.
struct Store {
    // Members are built in the order they are declared, so the model and the selection exist by
    // the time the store is given them. Moving store further up would hand it objects not yet
    // constructed.
    explicit Store(const QString& folder) : store(folder, model, selection) {}
    RecordListModel model;
    QItemSelectionModel selection{&model};
    RecordStore store;
};

// Keeps the order and any repeated names, so a comparison with the result checks sorting and
// duplicates together.
QStringList DisplayNames(const std::vector<RecordEntry>& entries) {
    QStringList names;
    for (const RecordEntry& e : entries)
        names.append(e.displayName);
    return names;
}

// Writes a record under a name given as bytes, which need not be UTF-8; its
// content is its own name, so a test can tell which file was read.
void WriteNamedByBytes(const TestProgramFolder& folder, const QByteArray& name) {
    folder.writeFileByBytes("Data/" + name, name);
}

// A failed read gives a marker text that equals none of the file names used here. An empty array
// would hide the difference between an unreadable file and an empty one.
QByteArray ReadByBytes(const QString& path) {
    QByteArray bytes;
    return ReadRegularFile(path, bytes).ok() ? bytes : QByteArray("(unreadable)");
}
} // namespace

class TestRecords : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs these slots in the order of declaration. A slot ending in _data is no test of
    // its own: it fills the table for the slot of the same name, which then runs once for each
    // row.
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
    void namesThatAreNotUtf8_data();
    void namesThatAreNotUtf8();
    void toolTipShowsTheFileNameAsWritten_data();
    void toolTipShowsTheFileNameAsWritten();
};

void TestRecords::displayName_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("displayName");
    QTest::newRow("extension") << "Recipes.txt"
                               << "Recipes";
    QTest::newRow("no dot") << "Notes"
                            << "Notes";
    // The cut is at the last dot, so letter.2004.doc loses .doc and keeps the dot before 2004.
    QTest::newRow("last dot only") << "letter.2004.doc"
                                   << "letter.2004";
    QTest::newRow("trailing dot") << "memo."
                                  << "memo";
    // The last dot is also the first character here, which leaves nothing in front of it.
    // listingFilter expects such a file to be kept out of the list.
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
    // The two orders really differ: by file name "a b" comes before "a.zzz", because a space sorts
    // before a dot, while by display name "a" comes before "a b".
    QTest::newRow("by display name, not file name")
        << QStringList{"ab.txt", "a.zzz", "a b"} << QStringList{"a", "a b", "ab"};
    // Notes.txt and Notes.rtf both become Notes. Sorting must not merge them, since each row
    // stands for a file of its own.
    QTest::newRow("shared display names both listed")
        << QStringList{"Notes.txt", "Notes.rtf", "Apple"} << QStringList{"Apple", "Notes", "Notes"};
}

void TestRecords::sorting() {
    QFETCH(QStringList, files);
    QFETCH(QStringList, order);
    QCOMPARE(DisplayNames(MakeSortedEntries(files)), order);
}

// A comparison by character code would give Alpha, Gamma, alpha2, beta, as capitals come before
// small letters. The expected order shows that case is ignored even when the default locale is C.
void TestRecords::sortingIgnoresCaseUnderTheCLocale() {
    const QLocale saved;
    QLocale::setDefault(QLocale::c());
    const QStringList names = DisplayNames(MakeSortedEntries({"beta", "Alpha", "alpha2", "Gamma"}));
    // Put back before the comparison: a failing QCOMPARE returns from the function at once and
    // would leave the C locale to the tests that follow.
    QLocale::setDefault(saved);
    QCOMPARE(names, (QStringList{"Alpha", "alpha2", "beta", "Gamma"}));
}

// Fills the folder with plain files, links and special files, then expects the listing to hold the
// plain files and the link that leads to one. The dot file, the dangling link, the link to a
// folder, the FIFO and the socket must be missing.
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
    // The address was zeroed and the path must be shorter than the array, so a terminating zero
    // always remains. With a longer path no socket is made and the rest of the test runs without
    // one.
    if (size_t(sockPath.size()) < sizeof(addr.sun_path)) {
        std::memcpy(addr.sun_path, sockPath.constData(), size_t(sockPath.size()));
        // Binding creates the socket's entry in the folder. It stays there after the descriptor is
        // closed, so the listing comes across it.
        QCOMPARE(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    }
    ::close(sock);

    const FolderListing listing = ReadRecordFolder(data);
    QVERIFY(listing.error.ok());
    QStringList names = listing.fileNames;
    // Both sides are sorted the same way, because the order in which the folder is read is not
    // part of what is tested.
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
    // Both sides have two names, so comparing counts would miss this change; the names themselves
    // have to be compared.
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
    // The listed names go in as a set, which is why their order cannot count as a difference.
    QCOMPARE(ListingDiffers(QSet<QString>(listed.begin(), listed.end()), folder), differs);
}

void TestRecords::loadFailureKeepsEntries() {
    TestProgramFolder folder;
    folder.writeFile("Data/one.txt", "1");
    Store s(folder.dataPath());
    RecordStore& store = s.store;
    QVERIFY(store.LoadRecordList().ok());
    QCOMPARE(store.Count(), 1);
    // Deletes the folder itself and not just its files. An empty folder would be a valid empty
    // list, whereas a missing one has to come back as an error that leaves the loaded entries in
    // place.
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
    // Connected after the load, so that a reset caused by loading is not counted.
    connect(&s.model, &QAbstractItemModel::modelReset, this, [&] { ++resets; });
    QVERIFY(store.RefreshRecordList().ok());
    QCOMPARE(resets, 0);
    QCOMPARE(store.SelectedIndex(), 2);
    // A new file rebuilds and clears the selection.
    folder.writeFile("Data/d", "x");
    QVERIFY(store.RefreshRecordList().ok());
    QCOMPARE(resets, 1);
    // An index of -1 means that nothing is selected.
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
    // Sorted, "new" comes before "other", so the renamed file is in row 0. The number of files
    // stayed at two, so the refresh had to notice the name.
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
    // The order of two entries with the same display name is left open, so their file names are
    // sorted before the comparison. Zeta sorts after both and is certain to be row 2.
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
    // Takes b out of the list after its file is gone, and c moves from row 2 to row 1. The store
    // must also forget the name b, or the next refresh would see a difference and rebuild, losing
    // the selection.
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
    // The files are made with plain system calls and stay empty, as only their names matter. The
    // folder path is encoded once, ahead of the loop.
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
    // Names are compared as text and not as numbers, so rec10 follows rec1 and comes before rec2.
    QCOMPARE(store.EntryText(2), QStringLiteral("rec10"));
    // The last valid row. The refresh compares all 100000 names, finds them unchanged and must
    // leave this selection standing.
    store.Select(99999);
    QVERIFY(store.RefreshRecordList().ok());
    QCOMPARE(store.SelectedIndex(), 99999);
}

void TestRecords::namesThatAreNotUtf8_data() {
    // Give each row at least two files, because the test selects row 1.
    QTest::addColumn<QList<QByteArray>>("files");
    QTest::addColumn<QStringList>("shown"); // in list order
    // Bytes that are not valid UTF-8 are shown as a backslash, an x and two capital hex digits.
    // The escaped name comes first because a backslash sorts before an e with an acute accent.
    QTest::newRow("Latin-1 e acute beside its UTF-8 form")
        << QList<QByteArray>{"caf\xE9.txt", "caf\xC3\xA9.txt"}
        << QStringList{QStringLiteral("caf\\xE9"), QStringLiteral(u"caf\u00E9")};
    // A hex escape in a C++ literal runs on for as long as hex digits follow. Here it ends before
    // the x; a name such as this one followed by a letter from a to f would need the literal
    // split.
    QTest::newRow("lone continuation byte first")
        << QList<QByteArray>{"\x80xyz.txt", "xyz.txt"}
        << QStringList{QStringLiteral("\\x80xyz"), QStringLiteral("xyz")};
    // C3 opens a two-byte sequence whose second byte never comes, so it is escaped by itself.
    QTest::newRow("sequence cut off at the end")
        << QList<QByteArray>{"note\xC3", "note"}
        << QStringList{QStringLiteral("note"), QStringLiteral("note\\xC3")};
    // A lenient decoder would read C0 AF as a slash and ED A0 80 as half of a surrogate pair.
    // Strict UTF-8 allows neither, so each byte is escaped separately.
    QTest::newRow("overlong slash and encoded surrogate")
        << QList<QByteArray>{"a\xC0\xAF.txt", "b\xED\xA0\x80.txt"}
        << QStringList{QStringLiteral("a\\xC0\\xAF"), QStringLiteral("b\\xED\\xA0\\x80")};
    // The bytes that differ are cut off with the extension, so both rows read memo. What tells
    // them apart is the file name kept behind each row.
    QTest::newRow("invalid bytes only in the extension")
        << QList<QByteArray>{"memo.t\xFFt", "memo.t\xFEt"}
        << QStringList{QStringLiteral("memo"), QStringLiteral("memo")};
    QTest::newRow("two invalid names differing in one byte")
        << QList<QByteArray>{"x\xE9.txt", "x\xE8.txt", "x\xFF.txt"}
        << QStringList{QStringLiteral("x\\xE8"), QStringLiteral("x\\xE9"),
                       QStringLiteral("x\\xFF")};
}

void TestRecords::namesThatAreNotUtf8() {
    QFETCH(QList<QByteArray>, files);
    QFETCH(QStringList, shown);
    TestProgramFolder folder;
    for (const QByteArray& name : files)
        WriteNamedByBytes(folder, name);
    Store s(folder.dataPath());
    RecordStore& store = s.store;
    QVERIFY(store.LoadRecordList().ok());

    // One entry per file, each shown with its invalid bytes visible and
    // each leading back to its own file's bytes.
    QCOMPARE(DisplayNames(store.Entries()), shown);
    // Collects the distinct files reached. If two rows led to the same file, the set would end up
    // smaller than the number of files written.
    QSet<QByteArray> reached;
    for (int row = 0; row < store.Count(); ++row) {
        const QByteArray native = NativeFileName(store.EntryFileName(row));
        QVERIFY2(files.contains(native), native.constData());
        // The content of a file is its own name, so this proves that the full path opens the very
        // file the row stands for.
        QCOMPARE(ReadByBytes(store.EntryFullPath(row)), native);
        reached.insert(native);
    }
    QCOMPARE(reached.size(), files.size());

    // Nothing changed, so ten refresh ticks leave the list and its selection.
    store.Select(1);
    int resets = 0;
    connect(&s.model, &QAbstractItemModel::modelReset, this, [&] { ++resets; });
    for (int tick = 0; tick < 10; ++tick)
        QVERIFY(store.RefreshRecordList().ok());
    QCOMPARE(resets, 0);
    QCOMPARE(store.SelectedIndex(), 1);
}

void TestRecords::toolTipShowsTheFileNameAsWritten_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("shown");
    QTest::newRow("markup") << QByteArray("<font color=red>x<br>y.txt")
                            << QStringLiteral("<font color=red>x<br>y.txt");
    // The entity must stay spelled out and both spaces must survive, though HTML would normally
    // turn the one into an ampersand and fold the other into a single space.
    QTest::newRow("entity and spaces")
        << QByteArray("<b>Fish &amp;  chips") << QStringLiteral("<b>Fish &amp;  chips");
    QTest::newRow("byte that is not UTF-8")
        << QByteArray("<i>caf\xE9.txt") << QStringLiteral("<i>caf\\xE9.txt");
}

void TestRecords::toolTipShowsTheFileNameAsWritten() {
    QFETCH(QByteArray, file);
    QFETCH(QString, shown);
    TestProgramFolder folder;
    WriteNamedByBytes(folder, file);
    Store s(folder.dataPath());
    QVERIFY(s.store.LoadRecordList().ok());
    // A tool tip reads anything that looks like markup as markup, so what
    // the user sees is the text of the tip read that way.
    const QString tip = s.model.data(s.model.index(0), Qt::ToolTipRole).toString();
    // The tip must be recognised as rich text, or a tool tip would show its escapes literally and
    // the rendering below would not match what the user sees.
    QVERIFY(Qt::mightBeRichText(tip));
    QTextDocument rendered;
    rendered.setHtml(tip);
    QCOMPARE(rendered.toPlainText(), shown);
}

// The class has Q_OBJECT in a source file, so the moc output for it must be included here, after
// the class definition.
NOTELODE_TEST_MAIN(TestRecords)
#include "test_records.moc"
