/*
 * Checks the translated texts in menus, questions, Qt's standard buttons and the command line's
 * output. main sets LANGUAGE and installs the translations before the tests run, so the tests that
 * build windows start out in German. accessKeysStayUnique removes those translators and puts in
 * others without restoring them, so the tests that expect German must stay ahead of it in the
 * declared order. The command line test starts the built program as a separate process with its
 * own LANGUAGE, so the translators installed here do not affect it.
 */
#include "app/translations.h"
#include "support/main_window_fixture.h"

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTranslator>

namespace {

// The texts of a menu's entries, separators left out.
QStringList EntryTexts(const QMenu* menu) {
    QStringList texts;
    for (const QAction* a : menu->actions())
        if (!a->isSeparator())
            texts.append(a->text());
    return texts;
}

// The letter after a single '&' ("&&" is a literal ampersand), lower case;
// empty without one.
QString AccessKey(const QString& text) {
    // "Ö&ffnen" gives "f" and "R && D" gives nothing. Lower case makes "&S" and "&s" count as the
    // same key.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("(?<!&)&([^&])")).match(text);
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

// A record list with two records, loaded, with no question left over.
struct GermanWindow : MainWindowFixture {
    // The texts follow whichever translators are installed at this moment, so accessKeysStayUnique
    // uses it for other languages too. The files must exist before Form_Load fills the list, and
    // clearing the questions lets a test count from zero.
    GermanWindow() {
        folder.writeFile(QStringLiteral("Data/Apple.txt"), "apple");
        folder.writeFile(QStringLiteral("Data/Banana.txt"), "banana");
        Create().Form_Load();
        dialogs.asked.clear();
    }
};

void RemoveInstalledTranslators() {
    // Reaches only translators that have the application as their parent, so a new one must get
    // that parent to be removed here. findChildren returns its own list, so deleting in the loop
    // does not disturb it.
    for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}

} // namespace

// The program started under LANGUAGE=de (see main below, which installs the
// translations as the program's own main does, from the build's folder).
class TestTranslations : public QObject {
    Q_OBJECT

private slots:
    void germanMenus();
    void germanQuestion();
    void qtButtonsFollow();
    void accessKeysStayUnique_data();
    void accessKeysStayUnique();
    void commandLineSpeaksTheLanguage_data();
    void commandLineSpeaksTheLanguage();
};

void TestTranslations::germanMenus() {
    GermanWindow win;
    frmMain& w = *win.window;
    QCOMPARE(EntryTexts(w.mnuDummy),
             (QStringList{QStringLiteral("&Speichern"), QStringLiteral("&Drucken"),
                          QStringLiteral("&Zeilenumbruch"), QStringLiteral("Code &hervorheben"),
                          QStringLiteral("&Tipps"), QStringLiteral("&Über"),
                          QStringLiteral("&Beenden")}));
    // Only the first four entries are compared; later ones may change without failing here.
    QCOMPARE(EntryTexts(w.mnuList).mid(0, 4),
             (QStringList{QStringLiteral("&Hinzufügen"), QStringLiteral("&Entfernen"),
                          QStringLiteral("Nach &Anfang suchen"),
                          QStringLiteral("Nach vollständigem Ein&trag suchen")}));
    QCOMPARE(w.cmdOpen->text(), QStringLiteral("Ö&ffnen"));
    // A text built in a file-scope constant is translated when shown, not
    // when the program starts.
    QVERIFY2(w.txtMain->Text().startsWith(QStringLiteral("Klicken Sie mit der rechten Maustaste")),
             qPrintable(w.txtMain->Text()));
}

void TestTranslations::germanQuestion() {
    GermanWindow win;
    frmMain& w = *win.window;
    w.Records().Select(0);
    // The answer must be waiting before the trigger, since the question is asked and answered
    // inside it. No keeps both records, as the count at the end confirms.
    win.dialogs.messageAnswers.push_back(MsgResult::No);
    w.mnuRemove->trigger();
    QCOMPARE(win.dialogs.asked.size(), 1);
    QCOMPARE(win.dialogs.asked[0].text, QStringLiteral("Die Notiz \"Apple\" wirklich löschen?"));
    QCOMPARE(win.dialogs.asked[0].title, QStringLiteral("Sicher?"));
    QCOMPARE(w.Records().Count(), 2);
}

void TestTranslations::qtButtonsFollow() {
    // Qt's own translation comes with the program's: the standard buttons
    // of the questions are German too.
    QMessageBox box(QMessageBox::Warning, QStringLiteral("t"), QStringLiteral("q"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Ja"));
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Abbrechen"));
}

void TestTranslations::accessKeysStayUnique_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("de") << QStringLiteral("de");
    QTest::newRow("fr") << QStringLiteral("fr");
    QTest::newRow("es") << QStringLiteral("es");
}

// Builds the window twice, once in English and once in the row's language, and compares the menus
// entry by entry.
void TestTranslations::accessKeysStayUnique() {
    QFETCH(QString, language);
    // English texts first, to tell which entries have a key.
    RemoveInstalledTranslators();
    // Keyed by the menu's object name, which does not change with the language as its title may.
    QMap<QString, QStringList> english;
    {
        GermanWindow win;
        for (const QMenu* m : win.window->findChildren<QMenu*>())
            english[m->objectName()] = EntryTexts(m);
    }
    // The application as parent lets RemoveInstalledTranslators find it when the next row starts.
    auto* translator = new QTranslator(qApp);
    QVERIFY(translator->load(QStringLiteral("notelode_") + language,
                             TranslationFolders(QStringLiteral(NOTELODE_PROGRAM_FOLDER))[0]));
    // Must come before the second window, whose texts are looked up as it is built.
    QCoreApplication::installTranslator(translator);
    GermanWindow win;
    const QList<QMenu*> menus = win.window->findChildren<QMenu*>();
    // Without this, a window in which no menus were found would pass the loop unchecked.
    QVERIFY(menus.size() >= 4);
    for (const QMenu* m : menus) {
        const QStringList texts = EntryTexts(m);
        // An unknown name gives an empty list, so the size check below fails for a menu the
        // English window lacked and also keeps before[i] within range.
        const QStringList before = english.value(m->objectName());
        QCOMPARE(texts.size(), before.size());
        // Starts afresh for each menu: a key may be used again in another menu.
        QStringList keys;
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const QString key = AccessKey(texts[i]);
            // An entry keeps a key if it had one, and no two share one.
            QCOMPARE(key.isEmpty(), AccessKey(before[i]).isEmpty());
            QVERIFY2(key.isEmpty() || !keys.contains(key),
                     qPrintable(m->objectName() + QLatin1Char(' ') + texts[i]));
            keys.append(key);
            // Apart from "&HTML", an entry that still reads as in English counts as untranslated.
            if (before[i] != QLatin1String("&HTML"))
                QVERIFY2(texts[i] != before[i], qPrintable(texts[i]));
        }
    }
}

void TestTranslations::commandLineSpeaksTheLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("output");
    QTest::newRow("de help") << QStringLiteral("de") << QStringList{QStringLiteral("--help")} << 0
                             << QStringLiteral("Aufruf: Notelode [--data ORDNER]\n");
    // LANGUAGE is a list in order of preference, so French must win although German is available
    // too.
    QTest::newRow("fr before de, a mistake")
        << QStringLiteral("fr:de") << QStringList{QStringLiteral("x")} << 2
        << QStringLiteral("Notelode : argument inattendu « x »\n");
    QTest::newRow("es, a mistake") << QStringLiteral("es") << QStringList{QStringLiteral("--data")}
                                   << 2 << QStringLiteral("Uso: Notelode [--data CARPETA]\n");
    // With no Italian translation the program must fall back to its English texts and still
    // succeed.
    QTest::newRow("no translation: English")
        << QStringLiteral("it") << QStringList{QStringLiteral("--help")} << 0
        << QStringLiteral("Usage: Notelode [--data DIR]\n");
}

void TestTranslations::commandLineSpeaksTheLanguage() {
    QFETCH(QString, language);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, output);
    // The help and the mistakes are printed before any window: the program
    // finds its translations without QApplication.
    QProcess program;
    // Only the child's environment is changed; this process keeps LANGUAGE=de.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANGUAGE"), language);
    env.remove(QStringLiteral("DISPLAY"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(NOTELODE_PROGRAM_FOLDER "/Notelode"), arguments);
    QVERIFY(program.waitForFinished());
    QCOMPARE(program.exitCode(), status);
    // Help goes to stdout with status 0, mistakes to stderr with status 2. Splitting removes the
    // line ends, so the expected text loses its own too; one whole line must match, and the others
    // are ignored.
    const QStringList lines = QString::fromUtf8(status == 0 ? program.readAllStandardOutput()
                                                            : program.readAllStandardError())
                                  .split(QLatin1Char('\n'));
    // The line that names the usage, or the mistake.
    QVERIFY2(lines.contains(output.chopped(1)), qPrintable(lines.join(u'|')));
}

// LANGUAGE must be set before the application object and the translations, which depend on it. The
// translators must be in place before the first test builds a window.
int main(int argc, char** argv) {
    PrepareTestEnvironment();
    qputenv("LANGUAGE", "de");
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    InstallTranslations(app, QStringLiteral(NOTELODE_PROGRAM_FOLDER));
    TestTranslations tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "test_translations.moc"
