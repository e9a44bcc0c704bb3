/*
 * Checks how record files are created, renamed and saved, by driving the main window with scripted
 * dialogs and then looking at the files on disk. A window test builds a NamingWindow, which fills
 * the record folder before the form loads its list, then queues the answers and triggers a menu
 * action or key. The answers must be queued first, because the boxes open and are answered while
 * the trigger runs. Afterwards the test compares the questions asked, the folder's names and
 * bytes, and the window's selection and open record. Two tests skip the window and call the naming
 * and file functions directly.
 */
#include "platform/file_names.h"
#include "records/record_naming.h"
#include "support/main_window_fixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The title an error box must carry; MessageAfterInput compares against it.
const QString kError = QStringLiteral("error");

// Folder contents for a row: "name" a record file holding its own name,
// "name/" a folder, "name->" a link to nowhere.
void MakeFolder(const TestProgramFolder& folder, const QStringList& setup) {
    // A failing QVERIFY in here returns from this helper alone, so the calling test records the
    // failure but still runs on.
    for (const QString& item : setup) {
        const QString path = folder.dataPath() + QLatin1Char('/');
        if (item.endsWith(QLatin1Char('/'))) {
            QVERIFY(QDir().mkpath(path + item));
        } else if (item.endsWith(QLatin1String("->"))) {
            // The raw system call takes bytes, hence NativeFileName. Chopping two characters drops
            // the arrow, so "b.txt->" makes a link called b.txt. Its target does not exist, so a
            // check that follows links reports nothing there although the name is taken.
            QVERIFY(::symlink("/nonexistent/target",
                              NativeFileName(path + item.chopped(2)).constData()) == 0);
        } else {
            // With its own name as content, a file can still be recognised after a rename, and an
            // overwritten one shows up.
            folder.writeFile(QStringLiteral("Data/") + item, item.toUtf8());
        }
    }
}

// Every name in the record folder, folders and links included, sorted.
QStringList FolderNames(const TestProgramFolder& folder) {
    QStringList names;
    // The System filter is what makes QDir list dangling links, and Hidden brings in dot files, so
    // a wrongly created ".hidden" would show up. An entry called "Prog" is skipped, so the
    // expected lists need not name it.
    QDir dir(folder.dataPath());
    for (const QString& name :
         dir.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot))
        if (name != QLatin1String("Prog"))
            names.append(name);
    // QDir sorts without regard to case by default. Sorting again gives plain character order,
    // with "Notes.txt" before "notes.txt", which is the order Sorted gives the expected lists.
    names.sort();
    return names;
}

// Takes its list by value, so the caller's list keeps its order.
QStringList Sorted(QStringList names) {
    names.sort();
    return names;
}

// A loaded main window over a folder with the given contents, plus lookups by file name, because
// the list order need not match the order of the setup.
struct NamingWindow : MainWindowFixture {
    explicit NamingWindow(const QStringList& setup) {
        // The folder has to be filled before Form_Load, so that the list read there already holds
        // these records.
        MakeFolder(folder, setup);
        Create().activatedOnce = true; // no tips window over the tests
        window->Form_Load();
        // Drops whatever was asked during loading, so the tests can count questions from zero.
        dialogs.asked.clear();
    }
    // File name of the selected entry with its extension, or an empty string when nothing is
    // selected. The check comes first because a negative row must not be used as an index.
    QString Selected() const {
        const int row = window->Records().SelectedIndex();
        return row < 0 ? QString() : window->Records().EntryFileName(row);
    }
    QString DataFile(const QString& name) const {
        return folder.dataPath() + QLatin1Char('/') + name;
    }
    // Finds an entry by full file name, not by shown name, since two records such as Notes.rtf and
    // Notes.txt are shown alike. Gives -1 when there is no such entry, the same value that Select
    // takes for no selection.
    int Row(const QString& fileName) const {
        const std::vector<RecordEntry>& entries = window->Records().Entries();
        for (size_t row = 0; row < entries.size(); ++row)
            if (entries[row].fileName == fileName)
                return int(row);
        return -1;
    }
};

// The message shown after the input box, or an empty text when none.
QString MessageAfterInput(const ScriptedDialogs& dialogs) {
    // Questions are kept in the order asked, so this finds the first message box and passes over
    // the input box before it.
    for (const ScriptedDialogs::Question& q : dialogs.asked) {
        if (q.kind == ScriptedDialogs::Kind::Message) {
            // A box with the wrong title, icon or buttons gets a prefix. The result then matches
            // neither an expected text nor the empty one, and the comparison fails with the text
            // visible.
            if (q.title != kError || q.icon != MsgIcon::Error || q.buttons != MsgButtons::Ok)
                return QStringLiteral("(not an error box) ") + q.text;
            return q.text;
        }
    }
    return QString();
}

// The limit counts bytes of the whole file name, extension included: 251 letters plus ".txt" make
// exactly 255.
const QString kTooLong =
    QStringLiteral("The name is too long: a file name here can have at most 255 bytes.");
const QString kHidden = QStringLiteral("A record's name cannot begin with \".\": the file would be "
                                       "hidden and the record would not be listed.");
const QString kDots = QStringLiteral("\".\" and \"..\" name folders, not records.");
const QString kSlash = QStringLiteral("A record's name cannot contain \"/\".");
const QString kNul = QStringLiteral("A record's name cannot contain a NUL character.");
const QString kEmpty = QStringLiteral("A record needs a name.");

// Takes the name as the list shows it, without an extension, because the clash is between shown
// names.
QString InUse(const QString& name) {
    return QStringLiteral("A record named \"%1\" exists already.").arg(name);
}

// Takes the full file name. This is the message when the name is held by something that is not
// listed as a record, such as a folder or a dangling link.
QString FileExists(const QString& fileName) {
    return QStringLiteral("The file \"%1\" exists already in the record folder.").arg(fileName);
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data fills the table for
// the slot of the same name, which then runs once per row.
class TestRecordNaming : public QObject {
    Q_OBJECT
private slots:
    void renamedFileName_data();
    void renamedFileName();
    void fileOperationsNeverReplace_data();
    void fileOperationsNeverReplace();
    void newRecord_data();
    void newRecord();
    void newRecordCancelledDoesNothing();
    void newRecordOffersToSaveTheModifiedOneFirst();
    void newRecordThroughTheKey();
    void newRecordTakesWhatIsTypedNext_data();
    void newRecordTakesWhatIsTypedNext();
    void rename_data();
    void rename();
    void renameDoesNothingWhenNoneIsSelected();
    void renameOfARecordRenamedOutsideWhileTheBoxWaits();
    void renamedOpenRecordIsSavedUnderItsNewName();
    void renameThroughF2InTheList();
    void ctrlSSavesAsTheMenuDoes_data();
    void ctrlSSavesAsTheMenuDoes();
};

void TestRecordNaming::renamedFileName_data() {
    QTest::addColumn<QString>("oldFileName");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    // Everything before the last dot is replaced, so ".2004" goes with the old name and only
    // ".doc" is carried over.
    QTest::newRow("last extension kept") << "letter.2004.doc"
                                         << "memo"
                                         << "memo.doc";
    QTest::newRow("no extension, none added") << "Notes"
                                              << "Ideas"
                                              << "Ideas";
    // A trailing dot counts as an extension with no letters: "memo." hands its dot on to "note.",
    // unlike "Notes", which has no dot to hand on.
    QTest::newRow("trailing dot kept") << "memo."
                                       << "note"
                                       << "note.";
    // Dots in the new name are part of the name. The old extension is appended after "v1.2" and
    // does not replace ".2".
    QTest::newRow("new name with dots") << "a.txt"
                                        << "v1.2"
                                        << "v1.2.txt";
}

void TestRecordNaming::renamedFileName() {
    QFETCH(QString, oldFileName);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(RenamedFileName(oldFileName, name), expected);
}

// An empty "existing" means b.txt is free, and error 0 means the operation must succeed.
void TestRecordNaming::fileOperationsNeverReplace_data() {
    QTest::addColumn<bool>("rename"); // else create
    QTest::addColumn<QString>("existing");
    QTest::addColumn<int>("error");
    QTest::newRow("create onto a file") << false << "b.txt" << int(kErrFileAlreadyExists);
    QTest::newRow("create onto a folder") << false << "b.txt/" << int(kErrFileAlreadyExists);
    QTest::newRow("create onto a dangling link")
        << false << "b.txt->" << int(kErrFileAlreadyExists);
    QTest::newRow("create where nothing is") << false << "" << 0;
    QTest::newRow("rename onto a file") << true << "b.txt" << int(kErrFileAlreadyExists);
    QTest::newRow("rename onto a dangling link") << true << "b.txt->" << int(kErrFileAlreadyExists);
    QTest::newRow("rename where nothing is") << true << "" << 0;
}

// Calls the file functions without a window, so a refusal here comes from the operation itself and
// not from a check against the record list.
void TestRecordNaming::fileOperationsNeverReplace() {
    QFETCH(bool, rename);
    QFETCH(QString, existing);
    QFETCH(int, error);
    TestProgramFolder folder;
    // The source a.txt is there in the create rows too, where it must stay untouched.
    QStringList setup{"a.txt"};
    if (!existing.isEmpty())
        setup.append(existing);
    MakeFolder(folder, setup);
    const QString a = folder.dataPath() + QStringLiteral("/a.txt");
    const QString b = folder.dataPath() + QStringLiteral("/b.txt");
    // Both operations aim at b.txt; they differ in whether a.txt moves there or an empty file is
    // made.
    const FileError result = rename ? RenameRecordFile(a, b) : CreateEmptyRecordFile(b);
    QCOMPARE(result.number, error);
    // Only a plain file has content to compare. It must still hold its own name, which shows that
    // it was not truncated or replaced.
    if (existing == QLatin1String("b.txt"))
        QCOMPARE(folder.readFile("Data/b.txt"), QByteArray("b.txt"));
    // A refused rename must leave the source in place with its bytes.
    if (error != 0) {
        QCOMPARE(folder.readFile("Data/a.txt"), QByteArray("a.txt"));
    } else {
        // After a rename b.txt holds the text "a.txt", the mark of the file it came from; after a
        // create it is empty.
        QCOMPARE(folder.readFile("Data/b.txt"), rename ? QByteArray("a.txt") : QByteArray());
        QCOMPARE(QFileInfo::exists(a), !rename);
    }
}

void TestRecordNaming::newRecord_data() {
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("created"); // empty when nothing may be created
    QTest::addColumn<QString>("message");

    const QStringList none;
    QTest::newRow("ordinary name") << none << "Shopping"
                                   << "Shopping.txt" << QString();
    QTest::newRow("dots and spaces inside") << none << "v1.2 notes"
                                            << "v1.2 notes.txt" << QString();
    QTest::newRow("non-ASCII name") << QStringList{"a.txt"} << QStringLiteral(u"Café ünï ☕")
                                    << QStringLiteral(u"Café ünï ☕.txt") << QString();
    // Names that differ in letter case are two records here, so this row needs a file system that
    // tells case apart.
    QTest::newRow("other letter case is another name") << QStringList{"notes.txt"} << "Notes"
                                                       << "Notes.txt" << QString();
    // 251 one-byte letters and the four bytes of ".txt" come to 255, the most allowed.
    QTest::newRow("longest name that fits") << none << QString(251, QLatin1Char('x'))
                                            << QString(251, QLatin1Char('x')) + ".txt" << QString();

    QTest::newRow("existing record refused")
        << QStringList{"Notes.txt"} << "Notes" << QString() << InUse("Notes");
    // Notes.txt itself would be free here. The name is refused because the list would then show
    // two records called "Notes".
    QTest::newRow("existing under another extension refused")
        << QStringList{"Notes.rtf"} << "Notes" << QString() << InUse("Notes");
    QTest::newRow("existing without extension refused")
        << QStringList{"Notes"} << "Notes" << QString() << InUse("Notes");
    // A folder is not a record, so the refusal names the file, not a record. The same holds for
    // the dangling link below.
    QTest::newRow("a folder holds the file name")
        << QStringList{"Box.txt/"} << "Box" << QString() << FileExists("Box.txt");
    QTest::newRow("a dangling link holds the file name")
        << QStringList{"Gone.txt->"} << "Gone" << QString() << FileExists("Gone.txt");

    QTest::newRow("empty refused") << none << "" << QString() << kEmpty;
    QTest::newRow("dot refused") << none << "." << QString() << kDots;
    QTest::newRow("dot dot refused") << none << ".." << QString() << kDots;
    QTest::newRow("slash refused") << none << "a/b" << QString() << kSlash;
    QTest::newRow("slash alone refused") << none << "/" << QString() << kSlash;
    // The NUL is added as a QChar, which keeps it inside a string of three characters, where a C
    // string would end at it.
    QTest::newRow("NUL refused") << none << QStringLiteral("a") + QChar(0) + QStringLiteral("b")
                                 << QString() << kNul;
    QTest::newRow("leading dot refused") << none << ".hidden" << QString() << kHidden;
    // 252 letters plus ".txt" make 256 bytes, one over the limit.
    QTest::newRow("one byte too long refused")
        << none << QString(252, QLatin1Char('x')) << QString() << kTooLong;
    // U+00E9 takes two bytes in UTF-8, so 126 of them plus ".txt" are 256 bytes in only 130
    // characters. A check that counted characters would let this through.
    QTest::newRow("too long in bytes though short in characters")
        << none << QString(126, QChar(0xE9)) << QString() << kTooLong;
}

// Runs one row through the New menu action. An empty "created" marks a refusal, after which
// folder, files and document must be as before.
void TestRecordNaming::newRecord() {
    QFETCH(QStringList, setup);
    QFETCH(QString, name);
    QFETCH(QString, created);
    QFETCH(QString, message);

    NamingWindow win(setup);
    // Taken from disk, not from the setup, because the setup items carry the "/" and "->" marks.
    const QStringList before = FolderNames(win.folder);
    win.dialogs.inputAnswers.push_back(name);
    win.window->mnuNew->trigger();

    // Guards the calls to first() below, which are invalid on an empty list.
    QVERIFY(!win.dialogs.asked.isEmpty());
    QCOMPARE(win.dialogs.asked.first().kind, ScriptedDialogs::Kind::Input);
    QCOMPARE(win.dialogs.asked.first().text, QStringLiteral("Input the name of the new record:"));
    QCOMPARE(win.dialogs.asked.first().title, QStringLiteral("Notelode"));
    QCOMPARE(MessageAfterInput(win.dialogs), message);

    if (created.isEmpty()) {
        QCOMPARE(FolderNames(win.folder), before);
        // Folders and links are left out since they have no content to read back.
        for (const QString& item : setup)
            if (!item.endsWith(QLatin1Char('/')) && !item.endsWith(QLatin1String("->")))
                QCOMPARE(win.folder.readFile("Data/" + item), item.toUtf8());
        QVERIFY(win.window->Document().OpenedFile().isEmpty());
        return;
    }
    QCOMPARE(FolderNames(win.folder), Sorted(before + QStringList{created}));
    // The size is read from disk: a new record starts as a file of zero bytes.
    QFileInfo info(win.DataFile(created));
    QVERIFY(info.isFile());
    QCOMPARE(info.size(), 0);
    // Listed, selected and opened through Open, which clicks.
    QCOMPARE(win.Selected(), created);
    // The list shows exactly what was typed. For "v1.2 notes.txt" that means only the last
    // extension is cut off.
    QCOMPARE(win.window->Records().EntryText(win.Row(created)), name);
    QCOMPARE(win.window->Document().OpenedFile(), win.DataFile(created));
    QCOMPARE(win.window->txtMain->Text(), QString());
    QCOMPARE(win.player.played.size(), 1);
}

// A missing answer stands for Cancel and differs from an empty string, which newRecord expects to
// be refused with a message. Here one question is asked and nothing follows.
void TestRecordNaming::newRecordCancelledDoesNothing() {
    NamingWindow win({"a.txt"});
    win.dialogs.inputAnswers.push_back(std::nullopt);
    win.window->mnuNew->trigger();
    QCOMPARE(win.dialogs.asked.size(), 1);
    QCOMPARE(FolderNames(win.folder), QStringList{"a.txt"});
    QVERIFY(win.player.played.isEmpty());
}

// The name is asked for first and the save question comes second, when the new record is about to
// take the place of the modified one.
void TestRecordNaming::newRecordOffersToSaveTheModifiedOneFirst() {
    NamingWindow win({"a.txt"});
    frmMain& w = *win.window;
    w.Records().Select(0);
    w.cmdOpen->click();
    // The key goes in at the start of the text, so "a.txt" becomes "xa.txt"; saving then ends the
    // line with CR LF.
    QTest::keyClick(w.txtMain, Qt::Key_X);
    QVERIFY(w.Document().IsModified());
    // Forgets questions from opening a.txt, so that the count of two below covers the New action
    // alone.
    win.dialogs.asked.clear();

    win.dialogs.inputAnswers.push_back(QStringLiteral("b"));
    win.dialogs.messageAnswers.push_back(MsgResult::Yes);
    w.mnuNew->trigger();
    QCOMPARE(win.dialogs.asked.size(), 2);
    QCOMPARE(win.dialogs.asked[0].kind, ScriptedDialogs::Kind::Input);
    QCOMPARE(win.dialogs.asked[1].text, QStringLiteral("Do you want to save changes?"));
    QCOMPARE(win.folder.readFile("Data/a.txt"), QByteArray("xa.txt\r\n"));
    QCOMPARE(w.Document().OpenedFile(), win.DataFile("b.txt"));
    QVERIFY(!w.Document().IsModified());
}

void TestRecordNaming::newRecordThroughTheKey() {
    NamingWindow win({});
    frmMain& w = *win.window;
    w.show();
    w.activateWindow();
    // Keyboard shortcuts work in the active window, so the test waits until the window really is
    // active before sending keys.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // From the view as well as from the list: the key belongs to the window.
    for (QWidget* from : {static_cast<QWidget*>(w.txtMain), static_cast<QWidget*>(w.List1)}) {
        win.dialogs.asked.clear();
        // A different name for each turn, as the second would otherwise be refused as in use.
        win.dialogs.inputAnswers.push_back(from == w.List1 ? QStringLiteral("from list")
                                                           : QStringLiteral("from view"));
        from->setFocus();
        QTest::keyClick(from, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(win.dialogs.asked.size(), 1);
        QCOMPARE(win.dialogs.asked.first().text,
                 QStringLiteral("Input the name of the new record:"));
    }
    // The names are in sorted order, not the order of creation: the record made from the view came
    // first.
    QCOMPARE(FolderNames(win.folder), (QStringList{"from list.txt", "from view.txt"}));
    // The key is no edit of the record it opened.
    QVERIFY(!w.Document().IsModified());
}

void TestRecordNaming::newRecordTakesWhatIsTypedNext_data() {
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<bool>("opened");
    QTest::newRow("made and opened: the view has the keyboard")
        << std::optional(QString("Diary")) << true;
    // An optional without a value is a cancelled box.
    QTest::newRow("cancelled: the list keeps it") << std::optional<QString>() << false;
    QTest::newRow("refused name: the list keeps it") << std::optional(QString("a/b")) << false;
}

// A new record is empty and open: what the user types next is its text, not
// a search in the list the input box was called from.
void TestRecordNaming::newRecordTakesWhatIsTypedNext() {
    QFETCH(std::optional<QString>, answer);
    QFETCH(bool, opened);
    NamingWindow win({"a.txt"});
    frmMain& w = *win.window;
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Gives the list a selection that stray typing could move, which the last check of this test
    // relies on.
    w.Records().Select(0);
    w.List1->setFocus();
    win.dialogs.inputAnswers.push_back(answer);
    QTest::keyClick(w.List1, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(win.window->Document().OpenedFile().isEmpty(), !opened);

    // Asks Qt where the focus went and types there, as a user's keys would go, instead of sending
    // them to a widget chosen beforehand.
    QWidget* typedInto = QApplication::focusWidget();
    QCOMPARE(typedInto, opened ? static_cast<QWidget*>(w.txtMain) : w.List1);
    QTest::keyClicks(typedInto, "Pack");
    if (opened) {
        QCOMPARE(w.txtMain->Text(), QStringLiteral("Pack"));
        QVERIFY(w.Document().IsModified());
    } else {
        // The keys went to the list, and a.txt must still be the selected record.
        QCOMPARE(win.Selected(), QStringLiteral("a.txt"));
    }
}

void TestRecordNaming::rename_data() {
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("after"); // the folder afterwards
    QTest::addColumn<QString>("message");

    QTest::newRow("keeps the extension")
        << QStringList{"letter.2004.doc", "z.txt"} << "letter.2004.doc"
        << "memo" << QStringList{"memo.doc", "z.txt"} << QString();
    QTest::newRow("no extension stays without") << QStringList{"Notes"} << "Notes"
                                                << "Ideas" << QStringList{"Ideas"} << QString();
    // From "a" to "A" is a real rename, and the record's own old name must not count as a clash.
    QTest::newRow("letter case only") << QStringList{"a.txt"} << "a.txt"
                                      << "A" << QStringList{"A.txt"} << QString();
    QTest::newRow("non-ASCII name")
        << QStringList{"a.txt"} << "a.txt" << QStringLiteral(u"Ünïcödé ☕")
        << QStringList{QStringLiteral(u"Ünïcödé ☕.txt")} << QString();
    // Confirming the proposed name is accepted without a message, although a record of that name
    // exists: the selected one itself.
    QTest::newRow("the same name changes nothing") << QStringList{"a.txt"} << "a.txt"
                                                   << "a" << QStringList{"a.txt"} << QString();
    // Both records are shown as "Notes", so the rename has to follow the selected entry, not the
    // shown name; Notes.rtf stays.
    QTest::newRow("the second of two equal names")
        << QStringList{"Notes.rtf", "Notes.txt"} << "Notes.txt"
        << "Other" << QStringList{"Notes.rtf", "Other.txt"} << QString();

    QTest::newRow("onto an existing record refused")
        << QStringList{"a.txt", "b.txt"} << "a.txt"
        << "b" << QStringList{"a.txt", "b.txt"} << InUse("b");
    // The new file would be b.txt, which is free, but the shown name "b" is taken by b.rtf.
    QTest::newRow("onto a record of another extension refused")
        << QStringList{"a.txt", "b.rtf"} << "a.txt"
        << "b" << QStringList{"a.txt", "b.rtf"} << InUse("b");
    // The folder is set up as "b.txt/" but expected as "b.txt", because FolderNames returns names
    // without the mark.
    QTest::newRow("onto a folder of the file name refused")
        << QStringList{"a.txt", "b.txt/"} << "a.txt"
        << "b" << QStringList{"a.txt", "b.txt"} << FileExists("b.txt");
    // With no extension to append, the file would be called "v1.2" and the list would cut ".2" off
    // as its extension. The same name is fine for a.txt, which gives "v1.2.txt".
    QTest::newRow("a dot without an extension refused")
        << QStringList{"Notes"} << "Notes"
        << "v1.2" << QStringList{"Notes"}
        << QStringLiteral("The record's file has no extension, so the list would show the name "
                          "\"v1\". Choose a name without \".\".");
    QTest::newRow("empty refused") << QStringList{"a.txt"} << "a.txt"
                                   << "" << QStringList{"a.txt"} << kEmpty;
    QTest::newRow("dot dot refused") << QStringList{"a.txt"} << "a.txt"
                                     << ".." << QStringList{"a.txt"} << kDots;
    QTest::newRow("slash refused") << QStringList{"a.txt"} << "a.txt"
                                   << "../a" << QStringList{"a.txt"} << kSlash;
    QTest::newRow("leading dot refused") << QStringList{"a.txt"} << "a.txt"
                                         << ".a" << QStringList{"a.txt"} << kHidden;
    // The kept extension counts as well: 252 letters and ".txt" are 256 bytes.
    QTest::newRow("too long refused")
        << QStringList{"a.txt"} << "a.txt" << QString(252, QLatin1Char('y')) << QStringList{"a.txt"}
        << kTooLong;
}

void TestRecordNaming::rename() {
    QFETCH(QStringList, setup);
    QFETCH(QString, selected);
    QFETCH(QString, name);
    QFETCH(QStringList, after);
    QFETCH(QString, message);

    NamingWindow win(setup);
    frmMain& w = *win.window;
    w.Records().Select(win.Row(selected));
    // The shown name and the bytes are read before the rename, as the entry and the file may go by
    // another name afterwards.
    const QString shownName = w.Records().EntryText(win.Row(selected));
    const QByteArray content = win.folder.readFile("Data/" + selected);
    win.dialogs.inputAnswers.push_back(name);
    w.mnuRename->trigger();

    QVERIFY(!win.dialogs.asked.isEmpty());
    const ScriptedDialogs::Question& box = win.dialogs.asked.first();
    QCOMPARE(box.kind, ScriptedDialogs::Kind::Input);
    QCOMPARE(box.text, QStringLiteral("Input the new name of the record:"));
    QCOMPARE(box.title, QStringLiteral("Notelode"));
    // The box must offer the current name without its extension, ready for editing.
    QCOMPARE(box.proposed, shownName);
    QCOMPARE(MessageAfterInput(win.dialogs), message);
    QCOMPARE(FolderNames(win.folder), after);
    if (message.isEmpty()) {
        // The renamed file holds the very bytes, and its entry is selected.
        const QString renamed = RenamedFileName(selected, name);
        // The expected file name comes from RenamedFileName, whose results renamedFileName checks
        // against fixed strings.
        QCOMPARE(win.folder.readFile("Data/" + renamed), content);
        QCOMPARE(win.Selected(), renamed);
        QCOMPARE(w.Records().EntryText(w.Records().SelectedIndex()), name);
    } else {
        // A refused rename must leave the selected file readable under its old name with the same
        // bytes.
        QCOMPARE(win.folder.readFile("Data/" + selected), content);
    }
}

void TestRecordNaming::renameDoesNothingWhenNoneIsSelected() {
    NamingWindow win({"a.txt", "b.txt"});
    frmMain& w = *win.window;
    w.Records().Select(1);
    // Renamed outside: the refresh before the question rebuilds the list,
    // so the selection is gone, and no other record may take its place.
    QVERIFY(QFile::rename(win.DataFile("b.txt"), win.DataFile("c.txt")));
    // Should a box open after all, this answer would rename some record to "first", and the folder
    // check would reveal it.
    win.dialogs.inputAnswers.push_back(QStringLiteral("first"));
    w.mnuRename->trigger();
    QVERIFY(win.dialogs.asked.isEmpty());
    QCOMPARE(FolderNames(win.folder), (QStringList{"a.txt", "c.txt"}));

    // Nothing chosen on a fresh list: nothing renamed either.
    w.Records().Select(-1);
    w.mnuRename->trigger();
    QVERIFY(win.dialogs.asked.isEmpty());
    QCOMPARE(FolderNames(win.folder), (QStringList{"a.txt", "c.txt"}));
}

void TestRecordNaming::renameOfARecordRenamedOutsideWhileTheBoxWaits() {
    NamingWindow win({"a.txt", "b.txt"});
    frmMain& w = *win.window;
    w.Records().Select(0);
    // Runs while the input box is up: the file moves away and the timer handler is called by hand,
    // so the list is refreshed in the middle of the rename.
    win.dialogs.whileNextInput = [&] {
        QVERIFY(QFile::rename(win.DataFile("a.txt"), win.DataFile("z.txt")));
        w.tmrCheck_Timer();
    };
    win.dialogs.inputAnswers.push_back(QStringLiteral("n"));
    w.mnuRename->trigger();
    // The rename still aims at a.txt, the record chosen before the box opened, so it fails with
    // error 53. Going by row instead could have renamed whatever record had moved there.
    QCOMPARE(MessageAfterInput(win.dialogs),
             ErrorLayoutText(QStringLiteral("An error occured while renaming the record:"), 53,
                             QStringLiteral("File not found (No such file or directory)")));
    // Neither the moved file nor b.txt was renamed, and no file for "n" was made.
    QCOMPARE(FolderNames(win.folder), (QStringList{"b.txt", "z.txt"}));
    QCOMPARE(win.folder.readFile("Data/z.txt"), QByteArray("a.txt"));
}

void TestRecordNaming::renamedOpenRecordIsSavedUnderItsNewName() {
    NamingWindow win({"a.txt", "b.txt"});
    frmMain& w = *win.window;
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.Records().Select(win.Row("a.txt"));
    w.cmdOpen->click();
    w.txtMain->setFocus();
    // Moves the caret to the end of the text, so the "!" follows "a.txt".
    QTest::keyClick(w.txtMain, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(w.txtMain, "!");

    win.dialogs.inputAnswers.push_back(QStringLiteral("renamed"));
    // Renames while the open record has unsaved typing. The document must follow the file to its
    // new path and keep the change as unsaved.
    w.mnuRename->trigger();
    QCOMPARE(w.Document().OpenedFile(), win.DataFile("renamed.txt"));
    QVERIFY(w.Document().IsModified());

    win.dialogs.asked.clear();
    win.dialogs.messageAnswers.push_back(MsgResult::Yes);
    QTest::keyClick(w.txtMain, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(win.dialogs.asked.size(), 1);
    QCOMPARE(win.dialogs.asked.first().text, QStringLiteral("Do you want to save changes?"));
    // A save to the old path would have brought a.txt back into this list.
    QCOMPARE(FolderNames(win.folder), (QStringList{"b.txt", "renamed.txt"}));
    QCOMPARE(win.folder.readFile("Data/renamed.txt"), QByteArray("a.txt!\r\n"));

    // Renaming another record leaves the open one where it is.
    w.Records().Select(win.Row("b.txt"));
    win.dialogs.inputAnswers.push_back(QStringLiteral("c"));
    w.mnuRename->trigger();
    QCOMPARE(w.Document().OpenedFile(), win.DataFile("renamed.txt"));
}

void TestRecordNaming::renameThroughF2InTheList() {
    NamingWindow win({"a.txt"});
    frmMain& w = *win.window;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.Records().Select(0);
    win.dialogs.inputAnswers.push_back(QStringLiteral("b"));
    QTest::keyClick(w.List1, Qt::Key_F2);
    QCOMPARE(win.dialogs.asked.size(), 1);
    // The extension is not proposed, and the answer "b" still ends up as b.txt.
    QCOMPARE(win.dialogs.asked.first().proposed, QStringLiteral("a"));
    QCOMPARE(FolderNames(win.folder), QStringList{"b.txt"});
    // F2 in the view is a key of the text, not a rename.
    win.dialogs.asked.clear();
    QTest::keyClick(w.txtMain, Qt::Key_F2);
    QVERIFY(win.dialogs.asked.isEmpty());
}

// "written" is what a.txt holds at the end, so a row that must not save expects the original five
// bytes without a line end.
void TestRecordNaming::ctrlSSavesAsTheMenuDoes_data() {
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<MsgResult>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("nothing open") << false << false << MsgResult::Ok
                                  << "Can't save. No file was opened." << QByteArray("a.txt");
    // The Z typed at the start gives "za.txt", and saving adds CR LF.
    QTest::newRow("changed, answered Yes")
        << true << true << MsgResult::Yes << "Do you want to save changes?"
        << QByteArray("za.txt\r\n");
    QTest::newRow("changed, answered No")
        << true << true << MsgResult::No << "Do you want to save changes?" << QByteArray("a.txt");
    // Even without a change, Yes writes the file: its text gains the line end it did not have on
    // disk.
    QTest::newRow("unchanged still asks")
        << true << false << MsgResult::Yes << "Do you want to save changes?"
        << QByteArray("a.txt\r\n");
}

void TestRecordNaming::ctrlSSavesAsTheMenuDoes() {
    QFETCH(bool, open);
    QFETCH(bool, typed);
    QFETCH(MsgResult, answer);
    QFETCH(QString, question);
    QFETCH(QByteArray, written);

    NamingWindow win({"a.txt"});
    frmMain& w = *win.window;
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    if (open) {
        w.Records().Select(0);
        w.cmdOpen->click();
    }
    w.txtMain->setFocus();
    if (typed)
        QTest::keyClick(w.txtMain, Qt::Key_Z);
    // Opening may have asked something; only what Ctrl+S asks should count.
    win.dialogs.asked.clear();
    win.dialogs.messageAnswers.push_back(answer);
    QTest::keyClick(w.txtMain, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(win.dialogs.asked.size(), 1);
    QCOMPARE(win.dialogs.asked.first().text, question);
    QCOMPARE(win.folder.readFile("Data/a.txt"), written);
    // Only Yes clears the modified state. After No the typed change is still unsaved, and without
    // typing there was none.
    QCOMPARE(w.Document().IsModified(), typed && answer != MsgResult::Yes);
    // The key itself typed nothing into the record.
    QVERIFY(!w.txtMain->Text().contains(QLatin1Char('s')) || !open);
}

// Supplies the program's main function. The moc output has to be included after the class, because
// a Q_OBJECT class defined in a source file needs its generated code in the same unit.
NOTELODE_TEST_MAIN(TestRecordNaming)
#include "test_record_naming.moc"
