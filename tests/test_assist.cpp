/*
 * Checks the helpers behind the tips window and the update reminder without opening either one.
 * The first half feeds pure functions from tables: splitting a tip file into tips, reading a
 * number from text, judging a stored on/off setting and drawing a tip number. The second half runs
 * CheckUpdateReminder against a real update.dat in a temporary folder, with scripted dialogs
 * catching the message box. What one start leaves in that file is the input of the next, so the
 * rhythm test can replay forty starts in a row. RunStart is the shared step that turns the box it
 * caught into a ReminderMessage.
 */
#include "assist/tip_setting.h"
#include "assist/tips.h"
#include "assist/update_reminder.h"
#include "assist/whole_number.h"
#include "support/scripted_dialogs.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <deque>
#include <random>

namespace {

// RunStart compares this text and kReminderText for exact equality, line ends and version number
// included, so a change to the wording or the version must be made here too.
const QString kFirstUseText = QStringLiteral(
    "You are using \"Notelode\" for the first time! Maybe there is already a newer version of the "
    "tool or of its components!\r\nActual version: 1.0.5\r\nThe latest version can be downloaded "
    "from https://notelode.example.org/download/");
const QString kReminderText = QStringLiteral(
    "Maybe there is already a newer version of \"Notelode\"\r\nActual version: 1.0.5\r\nThe "
    "latest version can be downloaded from https://notelode.example.org/download/");

// One start of the program as far as the reminder goes: which message it
// showed. A box of the wrong kind fails the test.
void RunStart(const DataFolder& dataFolder, ReminderMessage& shown) {
    // The result goes out through a reference because QCOMPARE and QVERIFY leave the function with
    // a plain return, which only a void function allows. Setting it first gives the caller a
    // defined value even when a check below fails.
    shown = ReminderMessage::None;
    ScriptedDialogs dialogs;
    CheckUpdateReminder(dataFolder, dialogs, nullptr);
    // No box at all is a valid silent start, and shown stays None.
    if (dialogs.asked.isEmpty())
        return;
    QCOMPARE(dialogs.asked.size(), 1);
    const ScriptedDialogs::Question& q = dialogs.asked.first();
    QCOMPARE(q.title, QStringLiteral("Updater"));
    QCOMPARE(q.icon, MsgIcon::Warning);
    QCOMPARE(q.buttons, MsgButtons::Ok);
    // Passing the text as the failure message prints what was really shown when it matches neither
    // constant.
    QVERIFY2(q.text == kFirstUseText || q.text == kReminderText, qPrintable(q.text));
    shown = q.text == kFirstUseText ? ReminderMessage::FirstUse : ReminderMessage::Reminder;
}

} // namespace

// Lets a ReminderMessage travel through a column of a test table. The macro specializes a Qt
// template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(ReminderMessage)

class TestAssist : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs each private slot as a test, except that a slot ending in _data fills the table
    // for the slot of the same name without the ending.
    void tipList_data();
    void tipList();
    void wholeNumber_data();
    void wholeNumber();
    void settingReaders_data();
    void settingReaders();
    void settingsApplicationName();
    void pickTipNumber_data();
    void pickTipNumber();
    void randomPickNeverRepeats();
    void reminder_data();
    void reminder();
    void reminderRhythm_data();
    void reminderRhythm();
    void reminderLeavesReadOnlyFileAlone();
    void reminderWithoutProgramFilesFolder();
};

// A tip ends at CR LF or at CR alone. LF alone is ordinary text, which decides how files with
// other line ends come out.
void TestAssist::tipList_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("tips");
    QTest::newRow("crlf lines") << QByteArray("one\r\ntwo\r\n") << QStringList{"one", "two"};
    QTest::newRow("cr alone ends a line") << QByteArray("one\rtwo\r") << QStringList{"one", "two"};
    QTest::newRow("lf alone stays inside the tip")
        << QByteArray("one\ntwo\n") << QStringList{"one\ntwo\n"};
    // CR LF is taken as one line end, so the extra LF is left over as the first character of the
    // second tip.
    QTest::newRow("lf after a crlf starts the next tip")
        << QByteArray("one\r\n\ntwo") << QStringList{"one", "\ntwo"};
    // Three line ends give exactly three tips: a line end closes a tip and does not open another
    // one after it.
    QTest::newRow("empty lines are empty tips")
        << QByteArray("\r\none\r\n\r\n") << QStringList{"", "one", ""};
    QTest::newRow("last line without line end")
        << QByteArray("one\r\ntwo") << QStringList{"one", "two"};
    QTest::newRow("only a line end") << QByteArray("\r\n") << QStringList{""};
    // No bytes mean no tips, while the row above has one line end and therefore one empty tip.
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("utf-8") << QByteArray("caf\xC3\xA9\r\n") << QStringList{u"caf\u00E9"_qs};
    QTest::newRow("utf-8 with bom") << QByteArray("\xEF\xBB\xBFtip\r\n") << QStringList{"tip"};
    // E9 followed by a blank is not valid UTF-8, so the bytes are expected to be read as
    // Windows-1252, where 80 is the euro sign.
    QTest::newRow("windows-1252") << QByteArray("caf\xE9 \x80\r\n")
                                  << QStringList{u"caf\u00E9 \u20AC"_qs};
}

void TestAssist::tipList() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, tips);
    QCOMPARE(ReadTipList(bytes), tips);
}

// Halves go to the even neighbour, and the 32-bit range applies to the rounded value. The zero
// column is about the number as written, not as rounded: "0.5" rounds to 0 but is not zero.
void TestAssist::wholeNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("zero");
    QTest::newRow("plain") << "12" << true << 12 << false;
    QTest::newRow("negative with blanks") << " -3 " << true << -3 << false;
    QTest::newRow("tabs") << "\t7\t" << true << 7 << false;
    QTest::newRow("plus sign") << "+4" << true << 4 << false;
    QTest::newRow("leading zeros") << "007" << true << 7 << false;
    QTest::newRow("zero") << "0" << true << 0 << true;
    QTest::newRow("zero with fraction") << "-0.000" << true << 0 << true;
    QTest::newRow("half to even down") << "2.5" << true << 2 << false;
    QTest::newRow("half to even up") << "3.5" << true << 4 << false;
    QTest::newRow("negative half to even") << "-2.5" << true << -2 << false;
    QTest::newRow("negative half up") << "-3.5" << true << -4 << false;
    QTest::newRow("one half is zero") << "0.5" << true << 0 << false;
    // As a double this text is exactly 0.5 and would round to 0. Expecting 1 means the digits
    // themselves must decide, not a converted floating-point value.
    QTest::newRow("just above one half") << "0.50000000000000001" << true << 1 << false;
    QTest::newRow("below one half") << "2.4999" << true << 2 << false;
    QTest::newRow("fraction only") << ".5" << true << 0 << false;
    QTest::newRow("point without fraction") << "7." << true << 7 << false;
    QTest::newRow("largest") << "2147483647" << true << 2147483647 << false;
    // The literal 2147483648 does not fit an int, so the smallest value is written as a
    // subtraction.
    QTest::newRow("smallest") << "-2147483648" << true << int(-2147483647 - 1) << false;
    // The half goes to the even -2147483648, which still fits. In the next row the even neighbour
    // of 2147483647.5 is 2147483648, one past the range, so there is no result.
    QTest::newRow("smallest, half to even")
        << "-2147483648.5" << true << int(-2147483647 - 1) << false;
    QTest::newRow("rounds past the largest") << "2147483647.5" << false << 0 << false;
    QTest::newRow("too large") << "2147483648" << false << 0 << false;
    QTest::newRow("too small") << "-2147483649" << false << 0 << false;
    QTest::newRow("far too large") << "99999999999999999999999" << false << 0 << false;
    // Length alone is no overflow: a long run of zeros is still 0.
    QTest::newRow("far too large zero check") << "0000000000000000000000000" << true << 0 << true;
    QTest::newRow("empty") << "" << false << 0 << false;
    QTest::newRow("blanks only") << "   " << false << 0 << false;
    QTest::newRow("letters") << "abc" << false << 0 << false;
    QTest::newRow("trailing letters") << "12abc" << false << 0 << false;
    QTest::newRow("inner blank") << "1 2" << false << 0 << false;
    QTest::newRow("sign only") << "-" << false << 0 << false;
    QTest::newRow("point only") << "." << false << 0 << false;
    // Exponent and hexadecimal forms are refused although common C number parsers accept them.
    QTest::newRow("exponent") << "1e3" << false << 0 << false;
    QTest::newRow("hexadecimal") << "0x10" << false << 0 << false;
}

void TestAssist::wholeNumber() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    QFETCH(bool, zero);
    const std::optional<qint32> number = ToWholeNumber(text);
    QCOMPARE(number.has_value(), ok);
    // Reading an empty optional is undefined, so the value column counts only in rows with ok set.
    if (ok)
        QCOMPARE(*number, value);
    // Whether the text is a number at all does not depend on its size.
    const std::optional<bool> isZero = NumberIsZero(text);
    // This holds in one direction only. A text with a whole number must also be a number for
    // NumberIsZero, but one that is too large may be a number there without having a whole number
    // here.
    if (ok)
        QVERIFY(isZero.has_value());
    if (isZero)
        QCOMPARE(*isZero, zero);
}

// The same stored text is judged twice. The startup check rounds first and then asks for zero,
// while the menu's check mark asks whether the exact number is zero, so the two differ for
// fractions that round to 0.
void TestAssist::settingReaders_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("loadOn");
    QTest::addColumn<bool>("menuChecked");
    QTest::newRow("on") << "1" << true << true;
    QTest::newRow("off") << "0" << false << false;
    QTest::newRow("two counts as on") << "2" << true << true;
    QTest::newRow("minus one") << "-1" << true << true;
    // Half to even turns 0.5 into 0, so the tips stay off, yet 0.5 is not zero and the menu entry
    // is checked.
    QTest::newRow("one half: load rounds to 0, menu sees a number") << "0.5" << false << true;
    QTest::newRow("small fraction") << "0.4" << false << true;
    QTest::newRow("negative half") << "-0.5" << false << true;
    QTest::newRow("one and a half") << "1.5" << true << true;
    QTest::newRow("zero with blanks") << " 0 " << false << false;
    QTest::newRow("zero with fraction digits") << "0.0" << false << false;
    // Text that is no number counts as on for both readers, so only a readable zero, or for the
    // startup check a value rounding to it, switches the tips off.
    QTest::newRow("empty text is no number") << "" << true << true;
    QTest::newRow("letters are no number") << "off" << true << true;
    QTest::newRow("too large for 32 bits") << "99999999999" << true << true;
}

void TestAssist::settingReaders() {
    QFETCH(QString, stored);
    QFETCH(bool, loadOn);
    QFETCH(bool, menuChecked);
    QCOMPARE(TipsAtStartupOn(stored), loadOn);
    QCOMPARE(StartupEntryChecked(stored), menuChecked);
}

// The folder and the .exe ending go, but an earlier dot in the name stays: my.notes.exe gives
// my.notes.
void TestAssist::settingsApplicationName() {
    QCOMPARE(SettingsApplicationName("/opt/notelode/Notelode"), QStringLiteral("Notelode"));
    QCOMPARE(SettingsApplicationName("/opt/notelode/Notelode.exe"), QStringLiteral("Notelode"));
    QCOMPARE(SettingsApplicationName("/home/u/my.notes.exe"), QStringLiteral("my.notes"));
}

// The expected numbers fit the whole part of draw times count, plus 1. For three tips 0.0 gives 1,
// and 0.99 gives 2.97 and so 3. The last column pins how many random numbers may be used up.
void TestAssist::pickTipNumber_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("last");
    QTest::addColumn<QList<double>>("draws");
    QTest::addColumn<int>("picked");
    QTest::addColumn<int>("drawsUsed");
    // With no tips the answer is still 1 and nothing is drawn, so a caller must not take the
    // result as proof that such a tip exists.
    QTest::newRow("no tips") << 0 << 0 << 0 << QList<double>{} << 1 << 0;
    QTest::newRow("one tip, first pick") << 1 << 0 << 0 << QList<double>{} << 1 << 0;
    // A single tip has to be allowed to repeat. Drawing until the number differs would never end
    // here.
    QTest::newRow("one tip, again") << 1 << 1 << 1 << QList<double>{} << 1 << 0;
    QTest::newRow("first pick may be any tip") << 3 << 0 << 0 << QList<double>{0.0} << 1 << 1;
    QTest::newRow("last tip reachable") << 3 << 0 << 0 << QList<double>{0.99} << 3 << 1;
    // 0.4 and 0.5 give 1.2 and 1.5, both tip 2, which was the last one shown; 0.9 gives 2.7 and so
    // tip 3 on the third draw.
    QTest::newRow("draws again while equal")
        << 3 << 2 << 2 << QList<double>{0.4, 0.5, 0.9} << 3 << 3;
    QTest::newRow("two tips alternate") << 2 << 1 << 1 << QList<double>{0.1, 0.7} << 2 << 2;
    // 1.0 times 4 plus 1 would be 5, one past the end, so the result must be held at 4.
    QTest::newRow("a draw of 1.0 stays in range") << 4 << 0 << 0 << QList<double>{1.0} << 4 << 1;
}

void TestAssist::pickTipNumber() {
    QFETCH(int, count);
    QFETCH(int, current);
    QFETCH(int, last);
    QFETCH(QList<double>, draws);
    QFETCH(int, picked);
    QFETCH(int, drawsUsed);
    std::deque<double> script(draws.begin(), draws.end());
    int used = 0;
    const int result = PickTipNumber(count, current, last, [&] {
        // Taking the front of an empty deque is undefined, and an endless redraw could not be
        // stopped by a normal check inside a lambda that returns a double. qFatal ends the run
        // instead.
        if (script.empty())
            qFatal("drew more numbers than scripted");
        const double r = script.front();
        script.pop_front();
        ++used;
        return r;
    });
    QCOMPARE(result, picked);
    QCOMPARE(used, drawsUsed);
}

// The fixed seed makes a failure repeatable.
void TestAssist::randomPickNeverRepeats() {
    std::mt19937 generator(12345);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    const auto draw = [&] { return uniform(generator); };
    // Starts at two tips because with one tip a repeat cannot be avoided.
    for (int count = 2; count <= 6; ++count) {
        // 0 stands for no tip shown yet. Tip numbers start at 1, so the first pick cannot clash
        // with it.
        int current = 0;
        int last = 0;
        // One entry more than there are tips, so that a tip number is its own index; entry 0 stays
        // unused.
        QList<int> seen(count + 1, 0);
        for (int i = 0; i < 2000; ++i) {
            current = PickTipNumber(count, current, last, draw);
            QVERIFY(current >= 1 && current <= count);
            QVERIFY2(current != last, "the same tip came twice in a row");
            ++seen[current];
            last = current;
        }
        for (int tip = 1; tip <= count; ++tip)
            QVERIFY2(seen[tip] > 0, "a tip was never drawn");
    }
}

// The first line of the file is a counter, the second an interval. A counter below the interval
// goes up by one, silently unless it was -1, which is the first use. Otherwise the reminder shows
// and the counter returns to 0. An interval below 1 is then replaced by 10.
void TestAssist::reminder_data() {
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<ReminderMessage>("message");
    QTest::addColumn<QByteArray>("after");
    const auto none = ReminderMessage::None;
    const auto first = ReminderMessage::FirstUse;
    const auto remind = ReminderMessage::Reminder;
    QTest::newRow("installed copy: first use")
        << true << QByteArray("-1\r\n10\r\n") << first << QByteArray("0\r\n10\r\n");
    QTest::newRow("9 of 10: silent")
        << true << QByteArray("9\r\n10\r\n") << none << QByteArray("10\r\n10\r\n");
    QTest::newRow("10 of 10: reminder")
        << true << QByteArray("10\r\n10\r\n") << remind << QByteArray("0\r\n10\r\n");
    QTest::newRow("-1 below interval 0: first use, interval corrected")
        << true << QByteArray("-1\r\n0\r\n") << first << QByteArray("0\r\n10\r\n");
    // The stored interval is compared before it is corrected. With the corrected 10, a counter of
    // 5 would be below it and the start would stay silent.
    QTest::newRow("5 not below -3: reminder, interval corrected")
        << true << QByteArray("5\r\n-3\r\n") << remind << QByteArray("0\r\n10\r\n");
    QTest::newRow("no file: reminder, file created")
        << false << QByteArray() << remind << QByteArray("0\r\n10\r\n");
    QTest::newRow("-5 counts up to the first use")
        << true << QByteArray("-5\r\n10\r\n") << none << QByteArray("-4\r\n10\r\n");
    // The missing second line takes the text of the first, so 3 is compared with 3, is not below
    // it, and the reminder shows.
    QTest::newRow("single line: interval takes the counter's text")
        << true << QByteArray("3\r\n") << remind << QByteArray("0\r\n3\r\n");
    QTest::newRow("single line without line end")
        << true << QByteArray("3") << remind << QByteArray("0\r\n3\r\n");
    QTest::newRow("single line 0: interval corrected")
        << true << QByteArray("0\r\n") << remind << QByteArray("0\r\n10\r\n");
    QTest::newRow("empty file") << true << QByteArray() << remind << QByteArray("0\r\n10\r\n");
    // A second line that exists but is empty does not take the counter's text. It reads as 0, so 3
    // is not below it and the interval becomes 10.
    QTest::newRow("empty second line")
        << true << QByteArray("3\r\n\r\n") << remind << QByteArray("0\r\n10\r\n");
    QTest::newRow("letters in both lines")
        << true << QByteArray("abc\r\nxyz\r\n") << remind << QByteArray("0\r\n10\r\n");
    QTest::newRow("letters in the counter")
        << true << QByteArray("abc\r\n10\r\n") << none << QByteArray("1\r\n10\r\n");
    // A counter beyond 32 bits counts as 0, just like letters, and is written back as 1.
    QTest::newRow("counter out of range")
        << true << QByteArray("3000000000\r\n10\r\n") << none << QByteArray("1\r\n10\r\n");
    QTest::newRow("fractions round half to even")
        << true << QByteArray("2.5\r\n10.5\r\n") << none << QByteArray("3\r\n10\r\n");
    QTest::newRow("blanks around the numbers")
        << true << QByteArray(" 4 \r\n\t10 \r\n") << none << QByteArray("5\r\n10\r\n");
    QTest::newRow("cr alone ends a line")
        << true << QByteArray("4\r10\r") << none << QByteArray("5\r\n10\r\n");
    // Without CR the whole text is one line and no number. Both values become 0, and 0 is not
    // below 0.
    QTest::newRow("lf alone does not end a line")
        << true << QByteArray("4\n10\n") << remind << QByteArray("0\r\n10\r\n");
    QTest::newRow("lines after the second are ignored")
        << true << QByteArray("1\r\n5\r\n99\r\n") << none << QByteArray("2\r\n5\r\n");
    // Only a counter below the interval is raised, so it reaches at most the interval itself and
    // adding one cannot overflow.
    QTest::newRow("largest values do not overflow")
        << true << QByteArray("2147483646\r\n2147483647\r\n") << none
        << QByteArray("2147483647\r\n2147483647\r\n");
    // The explicit length is needed because the bytes contain a zero, where a plain C string would
    // end.
    QTest::newRow("binary junk") << true << QByteArray("\xFF\xFE\x00\x01", 4) << remind
                                 << QByteArray("0\r\n10\r\n");
}

void TestAssist::reminder() {
    QFETCH(bool, exists);
    QFETCH(QByteArray, before);
    QFETCH(ReminderMessage, message);
    QFETCH(QByteArray, after);
    TestProgramFolder folder;
    const QString file = QStringLiteral("Data/Prog/update.dat");
    // The rows without a file differ from the empty file row only here.
    if (exists)
        folder.writeFile(file, before);
    ReminderMessage shown;
    RunStart(folder.data(), shown);
    QCOMPARE(shown, message);
    QCOMPARE(folder.readFile(file), after);
}

// A cycle is one start longer than the interval. With 10, start 1 sets the counter to 0, starts 2
// to 11 raise it to 10, and start 12 shows the reminder.
void TestAssist::reminderRhythm_data() {
    QTest::addColumn<QByteArray>("installed");
    QTest::addColumn<QList<int>>("messageStarts");
    QTest::newRow("installed with -1 and 10")
        << QByteArray("-1\r\n10\r\n") << QList<int>{1, 12, 23, 34};
    QTest::newRow("interval 3 leaves three silent starts")
        << QByteArray("-1\r\n3\r\n") << QList<int>{1, 5, 9, 13, 17, 21, 25, 29, 33, 37};
}

void TestAssist::reminderRhythm() {
    QFETCH(QByteArray, installed);
    QFETCH(QList<int>, messageStarts);
    TestProgramFolder folder;
    folder.writeFile(QStringLiteral("Data/Prog/update.dat"), installed);
    QList<int> shown;
    for (int start = 1; start <= 40; ++start) {
        ReminderMessage m;
        RunStart(folder.data(), m);
        // A failed check inside RunStart leaves only RunStart, so the loop has to ask for itself,
        // or it would go on through the remaining starts.
        if (QTest::currentTestFailed())
            return;
        if (m == ReminderMessage::None)
            continue;
        // Only the very first start is a first use: the program never
        // writes -1 itself.
        QCOMPARE(m, start == 1 ? ReminderMessage::FirstUse : ReminderMessage::Reminder);
        shown.append(start);
    }
    QCOMPARE(shown, messageStarts);
}

void TestAssist::reminderLeavesReadOnlyFileAlone() {
    TestProgramFolder folder;
    const QString path = folder.writeFile(QStringLiteral("Data/Prog/update.dat"), "-1\r\n10\r\n");
    // Root is not held back by permission bits, so this test counts on running as an ordinary
    // user.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // Nothing is written and nothing reported, so every start is the first.
    for (int start = 0; start < 3; ++start) {
        ReminderMessage shown;
        RunStart(folder.data(), shown);
        // RunStart accepts one box at most, and only with a known text, so an extra error box
        // about the failed write would fail there.
        QCOMPARE(shown, ReminderMessage::FirstUse);
        QCOMPARE(folder.readFile(QStringLiteral("Data/Prog/update.dat")),
                 QByteArray("-1\r\n10\r\n"));
    }
}

void TestAssist::reminderWithoutProgramFilesFolder() {
    // A bare temporary folder is used because TestProgramFolder brings Data/Prog with it, and that
    // is the folder that must be missing here.
    QTemporaryDir programFolder;
    QVERIFY(QDir().mkpath(programFolder.filePath(QStringLiteral("Data"))));
    for (int start = 0; start < 2; ++start) {
        ReminderMessage shown;
        RunStart(DataFolder(programFolder.filePath(QStringLiteral("Data"))), shown);
        // With nowhere to keep the counter, each start looks like one without a file, so the
        // second start reminds again.
        QCOMPARE(shown, ReminderMessage::Reminder);
    }
    QVERIFY(!QFileInfo::exists(programFolder.filePath(QStringLiteral("Data/Prog"))));
}

// The class with Q_OBJECT is defined in this .cpp, so the generated moc code has to be included
// below it.
NOTELODE_TEST_MAIN(TestAssist)
#include "test_assist.moc"
