#include "document/format_dump.h"
#include "document/html_highlight.h"
#include "document/rich_text_box.h"
#include "support/scripted_dialogs.h"
#include "support/test_env.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <memory>
#include <new>
#include <stdexcept>

namespace {

const QString kSample = QStringLiteral("<p class=\"a\">one</p>\r\n<!-- two -->\r\n<b>x=y</b>");

// Every read moves the clock on, so that a run yields at every chance it
// gets and shows its progress box after a few reads.
struct SteppingClock {
    qint64 now = 0;
    qint64 step = HtmlHighlighter::kYieldIntervalMs + 1;
    std::function<qint64()> Hook() {
        return [this] { return now += step; };
    }
};

struct Run {
    RichTextBox box;
    ScriptedDialogs dialogs;
    SteppingClock clock;
    int yields = 0;

    explicit Run(const QString& text = kSample) {
        box.SetText(text);
        box.SetSelStart(3);
        box.SetSelLength(4);
    }
    HtmlHighlighter::Outcome Go(std::function<void(int, bool)> onYield = {}) {
        HtmlHighlighter::Hooks hooks;
        hooks.elapsedMs = clock.Hook();
        hooks.yield = [this, onYield](bool progressShown) {
            ++yields;
            if (onYield)
                onYield(yields, progressShown);
        };
        return HtmlHighlighter(box, dialogs, nullptr, hooks).Run();
    }
    // The selection that the test made before the run.
    bool SelectionUntouched() const {
        const QTextCursor c = box.textCursor();
        return c.anchor() == 3 && c.position() == 7;
    }
};

int YieldsOfACompleteRun() {
    Run probe;
    probe.Go();
    return probe.yields;
}

} // namespace

class TestHtmlHighlight : public QObject {
    Q_OBJECT
private slots:
    void failureShowsTheBox_data();
    void failureShowsTheBox();
    void changeFromElsewhereStopsTheRun();
    void viewGoneDuringTheRun();
    void progressBoxCancelStopsTheRun();
    void quickRunShowsNoProgress();
    void yieldsThroughoutTheRun();
    void keepsTextAndModifiedState_data();
    void keepsTextAndModifiedState();
    void secondRunChangesNothing();
    void undoTakesTheColouringBackInOneStep();
    void caretAtTheEndIsScrolledIntoView();
};

void TestHtmlHighlight::failureShowsTheBox_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("out of memory")
        << 0 << "Error in while highlightinh HTML code: Out of memory\r\n7";
    QTest::newRow("other failure")
        << 1 << "Error in while highlightinh HTML code: view failed\r\n51";
}

void TestHtmlHighlight::failureShowsTheBox() {
    QFETCH(int, kind);
    QFETCH(QString, message);
    // A failure at any point of the run, from the scan to the layout.
    const int total = YieldsOfACompleteRun();
    QVERIFY(total > 5);
    for (int failAt = 1; failAt <= total; ++failAt) {
        Run run;
        const QString before = run.box.Text();
        const auto outcome = run.Go([&](int yield, bool) {
            if (yield != failAt)
                return;
            if (kind == 0)
                throw std::bad_alloc();
            throw std::runtime_error("view failed");
        });
        QCOMPARE(outcome, HtmlHighlighter::Outcome::Failed);
        QCOMPARE(run.dialogs.asked.size(), 1);
        const ScriptedDialogs::Question& q = run.dialogs.asked.first();
        QCOMPARE(q.text, message);
        QCOMPARE(q.title, QStringLiteral("Notelode"));
        QCOMPARE(q.icon, MsgIcon::None);
        QCOMPARE(q.buttons, MsgButtons::Ok);
        // The caret does not go to the end, the text stays, the document
        // does not count as modified, and no progress box is left open.
        QVERIFY(run.SelectionUntouched());
        QCOMPARE(run.box.Text(), before);
        QVERIFY(!run.box.document()->isModified());
        QVERIFY(!QApplication::activeModalWidget());
    }
}

void TestHtmlHighlight::changeFromElsewhereStopsTheRun() {
    const int total = YieldsOfACompleteRun();
    for (int changeAt = 1; changeAt < total; ++changeAt) {
        Run run;
        const auto outcome = run.Go([&](int yield, bool) {
            if (yield == changeAt)
                QTextCursor(run.box.document()).insertText(QStringLiteral("X"));
        });
        QCOMPARE(outcome, HtmlHighlighter::Outcome::Interrupted);
        QVERIFY(run.dialogs.asked.isEmpty());
        QCOMPARE(run.box.Text(), QStringLiteral("X") + kSample);
        // The insertion moved the selection on by one; the caret did not
        // go to the end.
        QCOMPARE(run.box.textCursor().anchor(), 4);
        QCOMPARE(run.box.textCursor().position(), 8);
    }
}

void TestHtmlHighlight::viewGoneDuringTheRun() {
    const int total = YieldsOfACompleteRun();
    for (int closeAt = 1; closeAt < total; ++closeAt) {
        auto box = std::make_unique<RichTextBox>();
        box->SetText(kSample);
        ScriptedDialogs dialogs;
        SteppingClock clock;
        int yields = 0;
        HtmlHighlighter::Hooks hooks;
        hooks.elapsedMs = clock.Hook();
        hooks.yield = [&](bool) {
            if (++yields == closeAt)
                box.reset();
        };
        QCOMPARE(HtmlHighlighter(*box, dialogs, nullptr, hooks).Run(),
                 HtmlHighlighter::Outcome::Interrupted);
        QVERIFY(!box);
        QVERIFY(dialogs.asked.isEmpty());
    }
}

void TestHtmlHighlight::progressBoxCancelStopsTheRun() {
    Run run;
    run.clock.step = 100;
    QString title;
    bool modal = false;
    const auto outcome = run.Go([&](int, bool progressShown) {
        if (!progressShown)
            return;
        auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        QVERIFY(progress);
        title = progress->windowTitle();
        modal = progress->windowModality() == Qt::ApplicationModal;
        QPushButton* cancel = progress->findChild<QPushButton*>();
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    QCOMPARE(outcome, HtmlHighlighter::Outcome::Cancelled);
    QCOMPARE(title, QStringLiteral("Notelode"));
    QVERIFY(modal);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(run.SelectionUntouched());
    QCOMPARE(run.box.Text(), kSample);
    QVERIFY(!run.box.document()->isModified());
}

void TestHtmlHighlight::quickRunShowsNoProgress() {
    Run run;
    run.clock.step = 0;
    bool shown = false;
    QCOMPARE(run.Go([&](int, bool progressShown) { shown = shown || progressShown; }),
             HtmlHighlighter::Outcome::Done);
    QVERIFY(!shown);
    // Past half a second the box comes up.
    Run slow;
    slow.clock.step = 100;
    QCOMPARE(slow.Go([&](int, bool progressShown) { shown = shown || progressShown; }),
             HtmlHighlighter::Outcome::Done);
    QVERIFY(shown);
    QVERIFY(!QApplication::activeModalWidget());
}

void TestHtmlHighlight::yieldsThroughoutTheRun() {
    // One millisecond per read of the clock: the gaps between yields, in
    // clock time, stay at the interval from the scan through the layout.
    QString text;
    for (int i = 0; i < 300; ++i)
        text += QStringLiteral("<a href=\"x%1\">link</a> text\r\n").arg(i);
    Run run(text);
    run.clock.step = 1;
    QList<qint64> at;
    QCOMPARE(run.Go([&](int, bool) { at.append(run.clock.now); }), HtmlHighlighter::Outcome::Done);
    QVERIFY(at.size() > 20);
    qint64 previous = 0;
    for (qint64 t : at) {
        QVERIFY2(t - previous <= HtmlHighlighter::kYieldIntervalMs + 3,
                 qPrintable(QStringLiteral("gap of %1 at %2").arg(t - previous).arg(t)));
        previous = t;
    }
    QVERIFY(run.clock.now - previous <= HtmlHighlighter::kYieldIntervalMs + 3);
}

void TestHtmlHighlight::keepsTextAndModifiedState_data() {
    QTest::addColumn<bool>("modified");
    QTest::newRow("unmodified") << false;
    QTest::newRow("modified") << true;
}

void TestHtmlHighlight::keepsTextAndModifiedState() {
    QFETCH(bool, modified);
    RichTextBox box;
    box.SetText(kSample);
    box.document()->setModified(modified);
    ScriptedDialogs dialogs;
    HighlightHtml(box, dialogs, nullptr);
    QCOMPARE(box.Text(), kSample);
    QCOMPARE(box.document()->isModified(), modified);
    QVERIFY(FormatRunsDump(*box.document()).contains(QStringLiteral("0000FF 1 0")));
    QVERIFY(dialogs.asked.isEmpty());
}

void TestHtmlHighlight::secondRunChangesNothing() {
    RichTextBox box;
    box.SetText(kSample);
    ScriptedDialogs dialogs;
    HighlightHtml(box, dialogs, nullptr);
    const QString once = FormatRunsDump(*box.document());
    HighlightHtml(box, dialogs, nullptr);
    QCOMPARE(FormatRunsDump(*box.document()), once);
    QCOMPARE(box.SelStart(), kSample.size());
}

void TestHtmlHighlight::undoTakesTheColouringBackInOneStep() {
    RichTextBox box;
    box.SetText(kSample);
    const QString plain = FormatRunsDump(*box.document());
    ScriptedDialogs dialogs;
    HighlightHtml(box, dialogs, nullptr);
    QVERIFY(FormatRunsDump(*box.document()) != plain);
    box.document()->undo();
    QCOMPARE(FormatRunsDump(*box.document()), plain);
    QVERIFY(!box.document()->isUndoAvailable());
    QCOMPARE(box.Text(), kSample);
}

void TestHtmlHighlight::caretAtTheEndIsScrolledIntoView() {
    // The real clock and event loop: the layout is redone in slices, and the
    // view must know the full size before the caret goes to the end.
    QString text;
    for (int i = 0; i < 400; ++i)
        text += QStringLiteral("<tr><td class=\"c%1\">cell</td></tr>\r\n").arg(i);
    RichTextBox box;
    box.resize(300, 200);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.SetText(text);
    ScriptedDialogs dialogs;
    HighlightHtml(box, dialogs, nullptr);
    QScrollBar* bar = box.verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QVERIFY(bar->value() > bar->maximum() - 20);
    QVERIFY(box.viewport()->rect().contains(box.cursorRect()));
    QCOMPARE(box.textCursor().position(), box.document()->characterCount() - 1);
}

NOTELODE_TEST_MAIN(TestHtmlHighlight)
#include "test_html_highlight.moc"
