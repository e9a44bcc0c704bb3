/*
 * Tests the journal of unsaved edits at three levels. Some tests feed an EditJournal by hand or
 * from a RichTextBox, flush it, parse the file and replay it onto a freshly loaded record; others
 * hand ParseJournal damaged bytes; the rest drive a main window, let it go with edits unsaved and
 * start a second one over the same records. Tests that count journal files share the folder
 * JournalFolder() names, so they empty it first. An edit reaches the disk through the journal's
 * writer, so a test must flush or end the session before it reads the file.
 */
#include "app/record_colouring.h"
#include "journal/edit_journal.h"
#include "journal/journal_file.h"
#include "journal/journal_recovery.h"
#include "journal/journal_writer.h"
#include "support/main_window_fixture.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QTextCursor>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

// Lets a test table carry a MsgResult, as the "answer" column of nextStartOffersTheChanges does.
Q_DECLARE_METATYPE(MsgResult)

// The journal of unsaved changes: what the view's edits put in it, what a
// damaged journal gives back, the lock between two instances, and what the
// next start offers.
class TestJournal : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs a slot whose name ends in _data first and then calls the slot without that
    // ending once per row, so the two names must stay in step.
    void editsReplayOntoTheRecordAsRead_data();
    void editsReplayOntoTheRecordAsRead();
    void colouringAddsNothing();
    void damagedJournalGivesBackWholeEdits_data();
    void damagedJournalGivesBackWholeEdits();
    void liveJournalOfAnotherProcessIsLeftAlone();
    void unwritableFolderIsToldOnce();
    void failedWriteIsToldOnce();
    void journalFolderFollowsXdg_data();
    void journalFolderFollowsXdg();
    void nextStartOffersTheChanges_data();
    void nextStartOffersTheChanges();
    void journalGoesWithTheEdits_data();
    void journalGoesWithTheEdits();
    void renamedRecordIsOfferedUnderItsNewName();
    void sessionEndPutsTheJournalOnDisk();
    void sessionEndTakesKeysTypedDuringALoad();
    void discardedJournalsGoAfterAWeek();
};

namespace {

QString JournalDir() {
    return JournalFolder();
}

// Gives bare file names, so callers put the folder in front again. Subfolders are not searched,
// and a folder that does not exist gives an empty list.
QStringList Journals(const QString& folder = JournalDir()) {
    return QDir(folder).entryList({QStringLiteral("*.journal")}, QDir::Files);
}

// Removes the folder itself with what is in it, so a test that puts files there by hand has to
// make the folder again.
void ClearJournals() {
    QDir(JournalDir()).removeRecursively();
}

// A file that cannot be opened gives a default JournalContent, so a caller sees no error of its
// own, just content that does not match.
JournalContent ReadJournal(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return ParseJournal(f.readAll());
}

// A record's lines; a long one is shown in pieces.
QByteArray Lines(int count, int width) {
    QByteArray out;
    // The number fills six places, so a line is 6 + 1 + width characters and a line end: Lines(40,
    // 30) gives 40 lines of 39 bytes, 1560 in all. The letter changes from line to line, so text
    // put back into the wrong line shows up in a comparison.
    for (int i = 0; i < count; ++i)
        out += QByteArray::number(i).rightJustified(6, '0') + ' ' +
               QByteArray(width, 'a' + i % 26) + "\r\n";
    return out;
}

} // namespace

// Each row loads a record into a view and edits it the ways a user does;
// the journal, replayed onto the record read afresh, must give the view's
// text exactly. wholeUpTo 0 keeps edits only; a large value the whole text.
void TestJournal::editsReplayOntoTheRecordAsRead_data() {
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<qint64>("wholeUpTo");
    const QByteArray plain = Lines(40, 30);
    // The middle line has 10007 characters between short ones, so edits fall inside a line that
    // the view shows in pieces, while the journal has to replay onto the record's real lines.
    const QByteArray longLine = Lines(3, 20) + Lines(1, 10000) + Lines(3, 20);
    const QByteArray rtf = "{\\rtf1\\ansi{\\b Bold} text\\par second line\\par}";
    // The two limits run the same steps through both forms of journal: with 0 it holds edits that
    // need the record as read, with 1 << 30 it begins with the whole text.
    for (qint64 whole : {qint64(0), qint64(1) << 30}) {
        const QByteArray tag = whole ? "whole " : "edits ";
        QTest::newRow(tag + "typing") << plain << "type" << whole;
        QTest::newRow(tag + "enter and backspace") << plain << "enter" << whole;
        QTest::newRow(tag + "paste") << plain << "paste" << whole;
        QTest::newRow(tag + "undo and redo") << plain << "undo" << whole;
        QTest::newRow(tag + "replace all") << plain << "all" << whole;
        QTest::newRow(tag + "breakrows") << plain << "breakrows" << whole;
        QTest::newRow(tag + "long line typing") << longLine << "type" << whole;
        QTest::newRow(tag + "long line enter") << longLine << "enter" << whole;
        QTest::newRow(tag + "long line paste") << longLine << "paste" << whole;
        QTest::newRow(tag + "long line undo") << longLine << "undo" << whole;
        QTest::newRow(tag + "long line joins") << longLine << "joins" << whole;
        QTest::newRow(tag + "rich text") << rtf << "type" << whole;
    }
}

void TestJournal::editsReplayOntoTheRecordAsRead() {
    QFETCH(QByteArray, record);
    QFETCH(QString, steps);
    QFETCH(qint64, wholeUpTo);
    ClearJournals();
    TestProgramFolder folder;
    const QString path = folder.writeFile(QStringLiteral("Data/rec.txt"), record);
    RichTextBox view;
    view.resize(400, 300);
    view.show();
    QVERIFY(LoadRecordInto(view, path).ok());
    FileStamp stamp;
    QByteArray bytes;
    // A second read of the same file, for the stamp that the journal's header carries; the view
    // has its text already.
    QVERIFY(ReadRegularFile(path, bytes, &stamp).ok());
    EditJournal journal(
        JournalDir(),
        [&] {
            JournalHeader h;
            h.recordPath = path;
            h.stamp = stamp;
            return h;
        },
        [](const QString& message) { QFAIL(qPrintable(message)); });
    // With no gathering time an edit is not held back for later ones.
    journal.SetGatherMs(0);
    journal.SetWholeTextUpTo(wholeUpTo);
    // Connected after the load, so the journal hears of the steps below and not of the record's
    // own text. Edited gets the document as it is after the change, with the position and the
    // counts removed and added.
    connect(&view, &RichTextBox::textEdited, &view,
            [&](int p, int r, int a) { journal.Edited(*view.document(), p, r, a); });

    // The character travels as the event's text with Key_unknown, so letters without a plain key
    // code, such as é and ö, go in the same way as the others.
    auto type = [&](const QString& text) {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, &view, Qt::Key_unknown, QString(c), Qt::NoModifier);
    };
    // Puts the caret inside the first line: in "000000 aaa..." the first a is at 7, so the caret
    // is at 10. A text without an a gives -1 + 3 = 2, which is still a usable position.
    view.SetSelStart(view.Text().indexOf(QLatin1Char('a')) + 3);
    if (steps == QLatin1String("type")) {
        type(QStringLiteral("héllo wörld"));
        QTest::keyClick(&view, Qt::Key_Backspace);
    } else if (steps == QLatin1String("enter")) {
        type(QStringLiteral("ab"));
        QTest::keyClick(&view, Qt::Key_Return);
        type(QStringLiteral("cd"));
        QTest::keyClick(&view, Qt::Key_Return);
        // Backspace takes back the line end just made and Delete removes what follows the caret,
        // so the journal gets joins as well as splits.
        QTest::keyClick(&view, Qt::Key_Backspace);
        QTest::keyClick(&view, Qt::Key_Delete);
    } else if (steps == QLatin1String("paste")) {
        QGuiApplication::clipboard()->setText(QStringLiteral("one\ntwo\nthree"));
        QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
        // The second paste lands on a selection, so one step both removes and inserts text, with
        // line ends on the inserted side.
        view.SetSelLength(12);
        QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    } else if (steps == QLatin1String("undo")) {
        type(QStringLiteral("xyz"));
        // In the plain record the first line is 37 + 3 = 40 characters long after xyz and the
        // caret is at 13, so 40 characters reach into the next line and the deletion takes a line
        // end with it.
        view.SetSelLength(40);
        QTest::keyClick(&view, Qt::Key_Delete);
        // Two undos and a redo change the document without typed text; the journal has to follow
        // these changes like keys, or the replay ends in another state.
        QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    } else if (steps == QLatin1String("all")) {
        QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
        type(QStringLiteral("new"));
    } else if (steps == QLatin1String("breakrows")) {
        type(QStringLiteral("x"));
        // The margin changes between two keys: how the rows break must leave no trace in the
        // positions of the edits before and after it.
        view.SetRightMargin(0);
        type(QStringLiteral("y"));
        view.SetRightMargin(RichTextBox::kNoWrapMargin);
    } else if (steps == QLatin1String("joins")) {
        // Across the pieces of the long line: a selection over two joins,
        // then keys at a join.
        view.SetSelStart(view.Text().indexOf(QLatin1Char('d')) + 4090);
        view.SetSelLength(5000);
        type(QStringLiteral("q"));
        QTest::keyClick(&view, Qt::Key_Backspace);
        // The undo brings back text across the joins, so the journal has to store it as the record
        // has it, without the breaks between the pieces.
        QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    }
    // The file is complete once the flush has succeeded; read earlier, it could lack the last
    // edits.
    QVERIFY(journal.Flush(5000));
    const QStringList files = Journals();
    QCOMPARE(files.size(), 1);
    const JournalContent content = ReadJournal(JournalDir() + QLatin1Char('/') + files.first());
    QCOMPARE(content.state, JournalContent::State::Whole);
    // With limit 0 the left side must be false, so there has to be an edit and the first must not
    // be a whole text. With the large limit the first entry has to be the whole text.
    QCOMPARE(content.edits.empty() || content.edits.front().kind == JournalEdit::Kind::Whole,
             wholeUpTo > 0);

    // The record on disk was not saved over, so a fresh load gives the text the edits began from,
    // and the replay has to make up the whole difference.
    RichTextBox fresh;
    QVERIFY(LoadRecordInto(fresh, path).ok());
    QVERIFY(ReplayEdits(*fresh.document(), content));
    QCOMPARE(DocumentText(*fresh.document()), view.Text());
    // Ending the journal removes its file: the folder must be empty again.
    journal.End();
    QVERIFY(Journals().isEmpty());
}

void TestJournal::colouringAddsNothing() {
    ClearJournals();
    TestProgramFolder folder;
    const QString path = folder.writeFile(QStringLiteral("Data/page.htm"),
                                          "<html><body><p class=\"a\">text</p></body></html>\r\n");
    RichTextBox view;
    QVERIFY(LoadRecordInto(view, path).ok());
    EditJournal journal(JournalDir(),
                        [&] {
                            JournalHeader h;
                            h.recordPath = path;
                            return h;
                        },
                        {});
    journal.SetGatherMs(0);
    journal.SetWholeTextUpTo(0);
    connect(&view, &RichTextBox::textEdited, &view,
            [&](int p, int r, int a) { journal.Edited(*view.document(), p, r, a); });
    // One real key first, so that there is a journal file whose size can be compared.
    QTest::sendKeyEvent(QTest::Click, &view, Qt::Key_unknown, QStringLiteral(" "), Qt::NoModifier);
    QVERIFY(journal.Flush(5000));
    const QString file = JournalDir() + QLatin1Char('/') + Journals().value(0);
    const qint64 before = QFileInfo(file).size();
    // Colouring, bold and a text set by the program change the document but are not the user's
    // edits. An entry written for one of them would make the file longer than before.
    ScriptedDialogs dialogs;
    HighlightHtml(view, dialogs, nullptr);
    view.SetSelStart(0);
    view.SetSelLength(5);
    view.SetSelBold(true);
    view.SetText(view.Text());
    QVERIFY(journal.Flush(5000));
    // The size is compared after a flush, so an entry still waiting in the writer could not slip
    // past.
    QCOMPARE(QFileInfo(file).size(), before);
}

namespace {

// A short journal: a header and three edits.
QByteArray ShortJournal(std::vector<qint64>& frameEnds) {
    JournalHeader h;
    h.recordPath = QStringLiteral("/records/a.txt");
    h.baseChars = 5;
    QByteArray bytes = EncodeJournalHeader(h);
    // Index 0 is the end of the header and index i the end of edit i, so an index is also the
    // number of whole edits before that point.
    frameEnds = {bytes.size()};
    JournalEdit put;
    put.position = 5;
    put.text = QStringLiteral("XY");
    JournalEdit cut;
    cut.kind = JournalEdit::Kind::Remove;
    cut.position = 0;
    cut.count = 1;
    JournalEdit put2;
    put2.position = 0;
    // U+2029 is one character in a QTextDocument, the paragraph break, and DocumentText gives it
    // as "\r\n". Replaying this edit onto "bcdeXY" therefore reads "Z\r\nbcdeXY".
    put2.text = QStringLiteral("Z\u2029");
    // The order matters, as a position counts in the text the edits before it left: "abcde"
    // becomes "abcdeXY", then "bcdeXY", and then the last edit goes in at 0.
    for (const JournalEdit& e : {put, cut, put2}) {
        bytes += EncodeJournalEdit(e);
        frameEnds.push_back(bytes.size());
    }
    return bytes;
}

} // namespace

void TestJournal::damagedJournalGivesBackWholeEdits_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("edits");
    std::vector<qint64> ends;
    const QByteArray whole = ShortJournal(ends);
    // Cuts the journal at each length from nothing to the full size. The last end that the cut
    // reaches gives the number of edits to expect, and a cut before the header's end leaves -1, an
    // unreadable journal.
    for (qsizetype cut = 0; cut <= whole.size(); ++cut) {
        int edits = -1;
        for (size_t i = 0; i < ends.size(); ++i) {
            if (cut >= ends[i])
                edits = int(i);
        }
        // A cut exactly on a frame's end cannot be told from a shorter whole journal, so it counts
        // as Whole. A cut 3 bytes past ends[1] gives one edit and CutShort, and a cut at ends[0]
        // gives a Whole journal with no edits.
        const bool atEnd = std::find(ends.begin(), ends.end(), cut) != ends.end();
        const int state = edits < 0 ? int(JournalContent::State::Unreadable)
                          : atEnd   ? int(JournalContent::State::Whole)
                                    : int(JournalContent::State::CutShort);
        QTest::addRow("cut at %d", int(cut)) << whole.left(cut) << state << std::max(edits, 0);
    }
    // One flipped bit in the second edit costs the third as well, although its bytes are intact:
    // reading stops at the first frame that does not hold, since later positions build on the lost
    // edit.
    QByteArray flipped = whole;
    flipped[ends[1] + 10] = char(flipped[ends[1] + 10] ^ 0x40);
    QTest::newRow("damaged second edit") << flipped << int(JournalContent::State::CutShort) << 1;
    // This byte is in the header, so the whole journal is refused. Damage in an edit costs that
    // edit and those after it, but damage here leaves nothing to give back.
    QByteArray foreign = whole;
    foreign[8] = 2;
    QTest::newRow("foreign version") << foreign << int(JournalContent::State::Unreadable) << 0;
    QTest::newRow("empty") << QByteArray() << int(JournalContent::State::Unreadable) << 0;
    QTest::newRow("garbage") << QByteArray(300, '\xA7') << int(JournalContent::State::Unreadable)
                             << 0;
    QTest::newRow("garbage after whole edits") << whole + QByteArray("\xff\xff\xff\x7f garbage", 12)
                                               << int(JournalContent::State::CutShort) << 3;
    QByteArray huge = whole.left(ends[1]);
    // The size is given because the bytes contain zeros; without it the array would end after the
    // first four. The first edit has to survive a frame that claims more than the file holds.
    huge += QByteArray("\xf0\xff\xff\x7f\0\0\0\0", 8);
    QTest::newRow("length beyond the file") << huge << int(JournalContent::State::CutShort) << 1;
}

void TestJournal::damagedJournalGivesBackWholeEdits() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, state);
    QFETCH(int, edits);
    const JournalContent c = ParseJournal(bytes);
    QCOMPARE(int(c.state), state);
    QCOMPARE(int(c.edits.size()), edits);
    // An unreadable journal has to say why, and there is nothing to replay from it.
    if (c.state == JournalContent::State::Unreadable) {
        QVERIFY(!c.why.isEmpty());
        return;
    }
    QVERIFY(c.validBytes <= bytes.size());
    // The first validBytes bytes must form a whole journal by themselves, so that a damaged tail
    // can be cut off there.
    QCOMPARE(ParseJournal(bytes.left(c.validBytes)).state, JournalContent::State::Whole);
    // The whole edits apply in full onto the record, one after the other.
    QTextDocument doc;
    // Five characters, as the header's baseChars says; ReplayEdits gets a document that fits the
    // journal.
    doc.setPlainText(QStringLiteral("abcde"));
    QVERIFY(ReplayEdits(doc, c));
    const QStringList expected = {QStringLiteral("abcde"), QStringLiteral("abcdeXY"),
                                  QStringLiteral("bcdeXY"), QStringLiteral("Z\r\nbcdeXY")};
    // The list is indexed by the number of edits kept: with 1 the text is "abcdeXY", with 3 it is
    // "Z\r\nbcdeXY".
    QCOMPARE(DocumentText(doc), expected[edits]);
}

// A real second process writes a journal: while it runs its journal is alive
// and not offered; once it is killed, what it had flushed comes back.
void TestJournal::liveJournalOfAnotherProcessIsLeftAlone() {
    ClearJournals();
    TestProgramFolder folder;
    const QString path = folder.writeFile(QStringLiteral("Data/rec.txt"), Lines(3, 10));
    QProcess probe;
    probe.start(QStringLiteral(JOURNAL_PROBE), {JournalDir(), path, QStringLiteral("typed\ntext")});
    QVERIFY(probe.waitForStarted());
    // The probe's first line tells that its journal is on disk. Looking for journals before that
    // would race with its start.
    QVERIFY(probe.waitForReadyRead(30000));
    QCOMPARE(probe.readLine().trimmed(), QByteArray("ready"));
    QCOMPARE(Journals().size(), 1);
    QStringList unreadable;
    QVERIFY(
        FindLeftJournals(JournalDir(), folder.dataPath(), QDateTime::currentDateTime(), unreadable)
            .empty());
    ::kill(pid_t(probe.processId()), SIGKILL);
    // SIGKILL cannot be caught, so the probe cannot end its journal and the file stays. The search
    // below must wait until the process is gone, as the journal counts as alive while it runs.
    QVERIFY(probe.waitForFinished(30000));
    std::vector<LeftJournal> left =
        FindLeftJournals(JournalDir(), folder.dataPath(), QDateTime::currentDateTime(), unreadable);
    QCOMPARE(left.size(), size_t(1));
    QVERIFY(unreadable.isEmpty());
    QCOMPARE(left[0].RecordPath(), path);
    QCOMPARE(left[0].Change(), RecordChange::Unchanged);
    RichTextBox fresh;
    QVERIFY(LoadRecordInto(fresh, path).ok());
    // The probe put its text at the end. The document holds the record without its last line end,
    // hence the two characters chopped from the expected text before "typed" follows.
    QVERIFY(ReplayEdits(*fresh.document(), left[0].Content()));
    QCOMPARE(DocumentText(*fresh.document()),
             QString::fromLatin1(Lines(3, 10)).chopped(2) + QStringLiteral("typed\r\ntext"));
    // Journals of another records folder are left to the instance using it.
    QVERIFY(FindLeftJournals(JournalDir(), folder.path(), QDateTime::currentDateTime(), unreadable)
                .empty());
}

void TestJournal::unwritableFolderIsToldOnce() {
    // A file where the folder should be: no journal can be made, not even
    // by root.
    TestProgramFolder folder;
    const QString journals =
        folder.writeFile(QStringLiteral("blocker"), "") + QStringLiteral("/journals");
    QStringList told;
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("text"));
    EditJournal journal(
        journals,
        [] {
            JournalHeader h;
            h.recordPath = QStringLiteral("/x/rec.txt");
            return h;
        },
        [&](const QString& message) { told.append(message); });
    // An insertion through a new cursor goes in at position 0, which is what Edited is told:
    // nothing removed, one character added. Five edits fail to find a journal, but a single
    // message may come of them.
    for (int i = 0; i < 5; ++i) {
        QTextCursor(&doc).insertText(QStringLiteral("k"));
        journal.Edited(doc, 0, 0, 1);
    }
    // A new journal begins after End and fails as well, yet the count below stays at 1: the
    // message is given once for the EditJournal, not once for a journal.
    journal.End();
    QTextCursor(&doc).insertText(QStringLiteral("k"));
    journal.Edited(doc, 0, 0, 1);
    QCOMPARE(told.size(), 1);
    QVERIFY2(told[0].contains(journals), qPrintable(told[0]));
    QVERIFY(!journal.IsActive());
}

// A write that fails (here past the file size limit, as a full disk would)
// is told once; the program goes on, and the next journal tries afresh.
void TestJournal::failedWriteIsToldOnce() {
    ClearJournals();
    QStringList told;
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("text"));
    EditJournal journal(
        JournalDir(),
        [] {
            JournalHeader h;
            h.recordPath = QStringLiteral("/x/rec.txt");
            return h;
        },
        [&](const QString& message) { told.append(message); });
    journal.SetGatherMs(0);
    journal.SetWholeTextUpTo(0);
    struct rlimit kept {};
    ::getrlimit(RLIMIT_FSIZE, &kept);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it leaves the
    // write to fail with an error, which is the case under test.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // The soft limit alone is lowered; the hard limit stays, so that the process may raise the
    // soft one again afterwards.
    struct rlimit small = kept;
    small.rlim_cur = 200;
    ::setrlimit(RLIMIT_FSIZE, &small);
    // The flush after an edit brings the failure out here, while the limit holds. Its result is
    // not looked at, since some of these flushes are meant to fail.
    for (int i = 0; i < 20; ++i) {
        QTextCursor(&doc).insertText(QStringLiteral("k"));
        journal.Edited(doc, 0, 0, 1);
        journal.Flush(5000);
    }
    ::setrlimit(RLIMIT_FSIZE, &kept);
    // The limit and the handler belong to the whole process, and a failing QCOMPARE returns from
    // the function, so both are put back before the first check.
    std::signal(SIGXFSZ, oldHandler);
    QCOMPARE(told.size(), 1);
    QVERIFY2(told[0].contains(QStringLiteral("unsaved changes")), qPrintable(told[0]));
    QVERIFY(!journal.IsActive());
    // The part written before the failure must not stay behind, or the next start would find it.
    QVERIFY(Journals().isEmpty());
    journal.End();
    QTextCursor(&doc).insertText(QStringLiteral("k"));
    journal.Edited(doc, 0, 0, 1);
    QVERIFY(journal.Flush(5000));
    QVERIFY(journal.IsActive());
    // The new journal begins with the whole text although the limit is 0: the document already
    // holds keys that this journal has no entries for, so edits alone could not rebuild it.
    QCOMPARE(ReadJournal(journal.Path()).edits.front().kind, JournalEdit::Kind::Whole);
    QCOMPARE(told.size(), 1);
    journal.End();
}

void TestJournal::journalFolderFollowsXdg_data() {
    QTest::addColumn<QByteArray>("state");
    QTest::addColumn<QString>("expected");
    const QString home = QDir::homePath();
    QTest::newRow("set") << QByteArray("/tmp/xdg-state")
                         << QStringLiteral("/tmp/xdg-state/Notelode");
    // A relative path does not count as a folder for state, so the result is the same as without
    // one: .local/state under the home folder.
    QTest::newRow("relative") << QByteArray("state")
                              << home + QStringLiteral("/.local/state/Notelode");
    QTest::newRow("empty") << QByteArray() << home + QStringLiteral("/.local/state/Notelode");
}

void TestJournal::journalFolderFollowsXdg() {
    QFETCH(QByteArray, state);
    QFETCH(QString, expected);
    const QByteArray kept = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", state);
    const QString found = JournalFolder();
    // Put back before the comparison, which returns on a failure; the other tests take their
    // journal folder from the same variable.
    qputenv("XDG_STATE_HOME", kept);
    QCOMPARE(found, expected);
}

namespace {

// A main window over its own records with a journal that syncs at once.
struct Window : MainWindowFixture {
    // The gathering time is set before Form_Load because the start itself may bring a journal back
    // and go on with it. The question about left changes comes up within Start, so a test has to
    // queue its answer before the call.
    void Start(const TestProgramFolder& records) {
        records.writeFile(QStringLiteral("Data/Prog/update.dat"), "0\r\n10\r\n");
        window = std::make_unique<frmMain>(
            frmMainServices{dialogs, *settings, printer, browser, sound, records.data()});
        window->activatedOnce = true;
        window->Journal().SetGatherMs(0);
        window->Form_Load();
    }
    void Open(const QString& fileName) {
        // Selects the entry by its file name and then opens it through the button, as a user does.
        // A name that is not in the list leaves the selection as it was.
        for (int i = 0; i < window->Records().Count(); ++i) {
            if (window->Records().EntryFileName(i) == fileName)
                window->Records().Select(i);
        }
        QTest::mouseClick(window->cmdOpen, Qt::LeftButton);
    }
    void Type(const QString& text) {
        // The keys go straight to the text box, so the test does not depend on which widget has
        // the focus.
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, window->txtMain, Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
    }
};

} // namespace

// A run ends without saving (its window goes, as in a crash the journal
// stays); the next start over the same records asks, and acts on the answer.
void TestJournal::nextStartOffersTheChanges_data() {
    QTest::addColumn<MsgResult>("answer");
    QTest::addColumn<QString>("outside"); // "", "changed", "gone"
    QTest::addColumn<qint64>("wholeUpTo");
    QTest::addColumn<bool>("lf"); // the record's lines end in LF alone
    const qint64 whole = EditJournal::kWholeTextUpTo;
    QTest::newRow("recover") << MsgResult::Yes << "" << qint64(0) << false;
    QTest::newRow("recover small") << MsgResult::Yes << "" << whole << false;
    QTest::newRow("discard") << MsgResult::No << "" << qint64(0) << false;
    QTest::newRow("changed since") << MsgResult::Yes << "changed" << whole << false;
    QTest::newRow("changed since, LF") << MsgResult::Yes << "changed" << whole << true;
    QTest::newRow("gone") << MsgResult::Yes << "gone" << whole << false;
    QTest::newRow("gone, LF") << MsgResult::Yes << "gone" << whole << true;
    // Edits without the whole text fit just the record they were made on. Once that has changed
    // there is nothing to apply them to, so this row expects a message in place of an offer.
    QTest::newRow("changed, edits only") << MsgResult::Yes << "changed" << qint64(0) << false;
}

void TestJournal::nextStartOffersTheChanges() {
    QFETCH(MsgResult, answer);
    QFETCH(QString, outside);
    QFETCH(qint64, wholeUpTo);
    QFETCH(bool, lf);
    ClearJournals();
    TestProgramFolder records;
    const QByteArray original = lf ? Lines(5, 10).replace("\r\n", "\n") : Lines(5, 10);
    const QString path = records.writeFile(QStringLiteral("Data/rec.txt"), original);
    ::chmod(QFile::encodeName(path).constData(), 0640);
    QString typed;
    {
        // The inner block is the first run: at its end the window is destroyed without a save, and
        // the journal file is what remains.
        Window first;
        first.Start(records);
        first.window->Journal().SetWholeTextUpTo(wholeUpTo);
        first.Open(QStringLiteral("rec.txt"));
        first.Type(QStringLiteral("unsaved "));
        QVERIFY(first.window->Document().IsModified());
        // Taken while the window still exists, as the text to compare the recovered one with.
        typed = first.window->txtMain->Text();
        // The window goes with its journal on disk, as in a crash.
        QVERIFY(first.window->Journal().Flush(5000));
    }
    QCOMPARE(Journals().size(), 1);
    if (outside == QLatin1String("changed"))
        records.writeFile(QStringLiteral("Data/rec.txt"), "changed elsewhere\r\n");
    else if (outside == QLatin1String("gone"))
        QFile::remove(path);

    Window second;
    // Queued before Start, which asks the question and needs the answer at once.
    second.dialogs.messageAnswers = {answer};
    second.Start(records);
    QVERIFY(!second.dialogs.asked.isEmpty());
    const QString question = second.dialogs.asked[0].text;
    const bool cannot = outside == QLatin1String("changed") && wholeUpTo == 0;
    QVERIFY2(question.contains(QStringLiteral("\"rec.txt\"")), qPrintable(question));
    if (cannot) {
        QVERIFY2(question.contains(QStringLiteral("cannot be applied")), qPrintable(question));
        // A journal that cannot be applied is moved to the discarded folder and not deleted, so
        // the typed text is not lost at once.
        QCOMPARE(Journals(DiscardedFolder(JournalDir())).size(), 1);
        return;
    }
    QVERIFY2(question.contains(QStringLiteral("recover the unsaved changes")),
             qPrintable(question));
    QCOMPARE(second.dialogs.asked[0].buttons, MsgButtons::YesNo);
    const QDateTime now = QDateTime::currentDateTime();
    QVERIFY2(question.contains(now.toString(QStringLiteral("yyyy-MM-dd"))), qPrintable(question));
    // No leaves the record as it is on disk and also moves the journal to the discarded folder,
    // where it stays for a while.
    if (answer == MsgResult::No) {
        QVERIFY(!second.window->Document().IsModified());
        QCOMPARE(records.readFile(QStringLiteral("Data/rec.txt")), original);
        QVERIFY(Journals().isEmpty());
        QCOMPARE(Journals(DiscardedFolder(JournalDir())).size(), 1);
        return;
    }
    if (outside.isEmpty()) {
        // Open with the changes, marked modified, and nothing written.
        QCOMPARE(second.window->Document().OpenedFile(), path);
        QVERIFY(second.window->Document().IsModified());
        QCOMPARE(second.window->txtMain->Text(), typed);
        QCOMPARE(records.readFile(QStringLiteral("Data/rec.txt")), original);
        // The same journal goes on; the save removes it.
        second.Type(QStringLiteral("more"));
        // The count stays at 1 after the new keys: recovery takes up the journal it found and does
        // not start one beside it.
        QVERIFY(second.window->Journal().Flush(5000));
        QCOMPARE(Journals().size(), 1);
        second.dialogs.messageAnswers = {MsgResult::Yes};
        QVERIFY(second.window->Document().Save());
        QVERIFY(Journals().isEmpty());
        // The caret stood at the start, so "more" comes before the recovered text. The save adds
        // the last line end, which the view's text does not contain.
        QCOMPARE(records.readFile(QStringLiteral("Data/rec.txt")),
                 (QStringLiteral("more") + typed + QStringLiteral("\r\n")).toUtf8());
        return;
    }
    const QStringList names = QDir(records.dataPath()).entryList(QDir::Files);
    QString made;
    // With the record gone, the recovered text can take its name. With a changed record, that file
    // must keep its new content and the text goes into a copy beside it.
    if (outside == QLatin1String("gone")) {
        made = path;
        QVERIFY2(question.contains(QStringLiteral("under its name")), qPrintable(question));
    } else {
        QCOMPARE(records.readFile(QStringLiteral("Data/rec.txt")),
                 QByteArray("changed elsewhere\r\n"));
        const QStringList copies = names.filter(QStringLiteral("rec (recovered "));
        QCOMPARE(copies.size(), 1);
        made = records.dataPath() + QLatin1Char('/') + copies.first();
        // "rec (recovered " has 15 characters, so 16 takes in one character of what follows; the
        // rest of the copy's name is not compared.
        QVERIFY2(question.contains(copies.first().left(16)), qPrintable(question));
    }
    // The record's permission bits, as it had them when it was read.
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(made).constData(), &st), 0);
    // A record that is gone can no longer be asked for its bits, so they have to come from what
    // the journal kept.
    QCOMPARE(st.st_mode & 0777, mode_t(0640));
    QFile file(made);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The raw bytes are compared, so the line ends count: a record that had LF alone must not come
    // back with CRLF.
    QString expected = typed + QStringLiteral("\r\n");
    if (lf)
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QCOMPARE(file.readAll(), expected.toUtf8());
    QVERIFY(Journals().isEmpty());
    QVERIFY(second.window->Records().Count() >= 1);
}

// The journal goes when the edits are saved, when the save question is
// answered No, and on the exit the user chose.
void TestJournal::journalGoesWithTheEdits_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("saved") << "save";
    QTest::newRow("save answered No") << "no";
    QTest::newRow("exit answered No") << "exit";
    QTest::newRow("other record opened, No") << "open";
}

void TestJournal::journalGoesWithTheEdits() {
    QFETCH(QString, how);
    ClearJournals();
    TestProgramFolder records;
    records.writeFile(QStringLiteral("Data/a.txt"), "aaa\r\n");
    records.writeFile(QStringLiteral("Data/b.txt"), "bbb\r\n");
    Window w;
    w.Start(records);
    w.Open(QStringLiteral("a.txt"));
    w.Type(QStringLiteral("edit"));
    QVERIFY(w.window->Journal().Flush(5000));
    QCOMPARE(Journals().size(), 1);
    if (how == QLatin1String("save")) {
        w.dialogs.messageAnswers = {MsgResult::Yes};
        QVERIFY(w.window->Document().Save());
    } else if (how == QLatin1String("no")) {
        w.dialogs.messageAnswers = {MsgResult::No};
        // A true result means that the way is free: the question was answered and the edits were
        // given up.
        QVERIFY(w.window->ExitPath());
    } else if (how == QLatin1String("exit")) {
        w.dialogs.messageAnswers = {MsgResult::No};
        QTest::mouseClick(w.window->cmdEnd, Qt::LeftButton);
    } else {
        w.dialogs.messageAnswers = {MsgResult::No};
        w.Open(QStringLiteral("b.txt"));
        // Shows that the No let the second record open, so the journal went because of the change
        // of record and not because the step was refused.
        QCOMPARE(w.window->Document().OpenedFile(), records.dataPath() + QStringLiteral("/b.txt"));
    }
    QVERIFY(Journals().isEmpty());
    // A No to the save question is a decision about edits still on the screen, so the journal is
    // deleted and not moved to the discarded folder as it is at the next start.
    QVERIFY(Journals(DiscardedFolder(JournalDir())).isEmpty());
}

void TestJournal::renamedRecordIsOfferedUnderItsNewName() {
    ClearJournals();
    TestProgramFolder records;
    records.writeFile(QStringLiteral("Data/old.txt"), "text\r\n");
    QString typed;
    {
        Window first;
        first.Start(records);
        first.Open(QStringLiteral("old.txt"));
        first.Type(QStringLiteral("typed "));
        // The rename asks for the name while the menu action runs, so the answer is queued first.
        // It has no ending, and the record keeps its .txt.
        first.dialogs.inputAnswers = {QStringLiteral("new")};
        first.window->mnuRename->trigger();
        QCOMPARE(first.window->Document().OpenedFile(),
                 records.dataPath() + QStringLiteral("/new.txt"));
        // Edits on both sides of the rename have to end up under the new name, or the next start
        // would look for a record that is no longer there.
        first.Type(QStringLiteral("more "));
        typed = first.window->txtMain->Text();
        QVERIFY(first.window->Journal().Flush(5000));
    }
    Window second;
    second.dialogs.messageAnswers = {MsgResult::Yes};
    second.Start(records);
    QVERIFY(!second.dialogs.asked.isEmpty());
    QVERIFY2(second.dialogs.asked[0].text.contains(QStringLiteral("\"new.txt\"")),
             qPrintable(second.dialogs.asked[0].text));
    QCOMPARE(second.window->Document().OpenedFile(),
             records.dataPath() + QStringLiteral("/new.txt"));
    QCOMPARE(second.window->txtMain->Text(), typed);
    QVERIFY(!QFile::exists(records.dataPath() + QStringLiteral("/old.txt")));
}

// The end of a session writes what the writer was still gathering.
void TestJournal::sessionEndPutsTheJournalOnDisk() {
    ClearJournals();
    TestProgramFolder records;
    records.writeFile(QStringLiteral("Data/a.txt"), "aaa\r\n");
    Window w;
    w.Start(records);
    // An hour, set after Start because Start sets 0: the writer will not write by itself during
    // the test, so what is on disk afterwards came from EndSession.
    w.window->Journal().SetGatherMs(60 * 60 * 1000);
    w.Open(QStringLiteral("a.txt"));
    w.Type(QStringLiteral("typed just before the end"));
    const QString file = JournalDir() + QLatin1Char('/') + Journals().value(0);
    // The file is made with the first edit, but its content waits in memory. A size above 0 here
    // would mean that the test proves nothing about the end of the session.
    QCOMPARE(QFileInfo(file).size(), 0); // still gathering
    QVERIFY(w.window->EndSession());
    // The end of a session must not stop at a question; the journal keeps the edits for the next
    // start.
    QVERIFY(w.dialogs.asked.isEmpty());
    RichTextBox fresh;
    QVERIFY(LoadRecordInto(fresh, records.dataPath() + QStringLiteral("/a.txt")).ok());
    QVERIFY(ReplayEdits(*fresh.document(), ReadJournal(file)));
    QCOMPARE(DocumentText(*fresh.document()), w.window->txtMain->Text());
    w.window->Journal().SetGatherMs(0);
}

// Keys typed into a record still loading acted only on the part shown: the
// end of the session makes them the record's edits, in the journal.
void TestJournal::sessionEndTakesKeysTypedDuringALoad() {
    ClearJournals();
    TestProgramFolder records;
    QByteArray lines;
    for (int i = 0; i < 200; ++i)
        lines += "line " + QByteArray::number(i) + "\r\n";
    records.writeFile(QStringLiteral("Data/a.txt"), lines);
    Window w;
    w.Start(records);
    w.window->Journal().SetGatherMs(60 * 60 * 1000);
    // Set before Open, so that the load is still running when the keys arrive; the next check
    // makes sure of it.
    w.window->Document().SetBackgroundLoad({64, 32});
    w.Open(QStringLiteral("a.txt"));
    QVERIFY(w.window->txtMain->IsLoading());
    w.Type(QStringLiteral("typed during the load"));
    // The keys are held and not yet edits, so at this point the journal has nothing to write for
    // them.
    QVERIFY(w.window->txtMain->HasHeldKeys());
    QVERIFY(w.window->EndSession());
    QVERIFY(w.dialogs.asked.isEmpty());
    QCOMPARE(Journals().size(), 1);
    const QString file = JournalDir() + QLatin1Char('/') + Journals().value(0);
    RichTextBox fresh;
    QVERIFY(LoadRecordInto(fresh, records.dataPath() + QStringLiteral("/a.txt")).ok());
    QVERIFY(ReplayEdits(*fresh.document(), ReadJournal(file)));
    // The typed text stands before the complete record, not just before the part that had been
    // shown. The last line end is chopped because the document does not hold it.
    QCOMPARE(DocumentText(*fresh.document()),
             QStringLiteral("typed during the load") + QString::fromLatin1(lines).chopped(2));
    w.window->Journal().SetGatherMs(0);
}

void TestJournal::discardedJournalsGoAfterAWeek() {
    ClearJournals();
    const QString discarded = DiscardedFolder(JournalDir());
    // ClearJournals took the folder away, and opening a file does not create its folder.
    QDir().mkpath(discarded);
    const QDateTime now = QDateTime::currentDateTime();
    // 6 and 8 days lie on either side of the week, so the limit is fixed to within two days;
    // exactly seven days is not covered.
    for (int days : {1, 6, 8, 30}) {
        const QString path = discarded + QStringLiteral("/%1.journal").arg(days);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(f.open(QIODevice::ReadWrite));
        // The time can be set just on an open file. Nothing is written to it afterwards, as that
        // would make the file new again.
        f.setFileTime(now.addDays(-days), QFileDevice::FileModificationTime);
    }
    RemoveOldDiscarded(JournalDir(), now);
    QStringList left = Journals(discarded);
    // Sorted, so that the comparison does not depend on the order in which the folder lists its
    // files.
    left.sort();
    QCOMPARE(left, (QStringList{QStringLiteral("1.journal"), QStringLiteral("6.journal")}));
}

NOTELODE_TEST_MAIN(TestJournal)
#include "test_journal.moc"
