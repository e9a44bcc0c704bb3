#include "app/record_colouring.h"
#include "document/record_document.h"
#include "document/record_file.h"
#include "document/rich_text_box.h"
#include "highlight/format_dump.h"
#include "highlight/html_highlight.h"
#include "highlight/html_paint.h"
#include "highlight/html_scan.h"
#include "layout/lazy_layout.h"
#include "layout/plain_document.h"
#include "layout/view_formats.h"
#include "platform/text_offsets.h"
#include "support/html_fixtures.h"
#include "support/scripted_dialogs.h"
#include "support/test_env.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QClipboard>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QRawFont>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <random>
#include <stdexcept>

namespace {

// Whether the test runs with the colours in the view alone, as a large
// record has them, or in the document: every test runs both ways.
bool coloursInView = false;

// One colouring run on the record view, with the clock and yields a test gives.
HtmlHighlighter::Outcome RunColouring(RichTextBox& box, Dialogs& dialogs,
                                      HtmlHighlighter::Hooks hooks = {}) {
    RecordColouring target(box);
    hooks.viewFormatsFrom = coloursInView ? 0 : std::numeric_limits<qsizetype>::max();
    return HtmlHighlighter(target, dialogs, nullptr, std::move(hooks)).Run();
}

// As the menu's entry colours.
void Colour(RichTextBox& box, Dialogs& dialogs) {
    box.FinishLoading();
    RunColouring(box, dialogs);
}

// A view that `fill` gives its text, coloured the document's way or the
// view's: none where the run did not end so.
std::unique_ptr<RichTextBox> ColouredBox(bool inView,
                                         const std::function<void(RichTextBox&)>& fill) {
    coloursInView = inView;
    auto box = std::make_unique<RichTextBox>();
    fill(*box);
    ScriptedDialogs dialogs;
    if (RunColouring(*box, dialogs) != HtmlHighlighter::Outcome::Done ||
        (ViewFormats::Find(*box->document()) != nullptr) != inView)
        return nullptr;
    return box;
}

std::unique_ptr<RichTextBox> ColouredBox(bool inView, const QString& text) {
    return ColouredBox(inView, [&text](RichTextBox& box) { box.SetText(text); });
}

const QString kSample = QStringLiteral("<p class=\"a\">one</p>\r\n<!-- two -->\r\n<b>x=y</b>");

// Every read moves the clock on, so that a run yields at every chance it
// gets and shows its progress box after a few reads.
struct SteppingClock {
    qint64 now = 0;
    qint64 step = HtmlHighlighter::kYieldIntervalMs + 1;
    // The clock moves on by `step` every this many reads.
    int readsPerStep = 1;
    int reads = 0;
    std::function<qint64()> Hook() {
        return [this] {
            if (++reads % readsPerStep == 0)
                now += step;
            return now;
        };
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
        return RunColouring(box, dialogs, hooks);
    }
    // The selection that the test made before the run.
    bool SelectionUntouched() const {
        const QTextCursor c = box.textCursor();
        return c.anchor() == 3 && c.position() == 7;
    }
};

// Enough lines that the run lays them out in several slices.
QString ManyLines(int lines) {
    QString text;
    for (int i = 0; i < lines; ++i)
        text += QStringLiteral("<a href=\"x%1\">link</a> <b>text</b> <!-- c -->\r\n").arg(i);
    return text;
}

QString LongLine(int pieces) {
    QString text;
    for (int i = 0; i < pieces; ++i)
        text += QStringLiteral("<td class=\"c%1\">cell</td> ").arg(i);
    return text;
}

// An empty line has nothing to colour.
bool Coloured(const QTextBlock& block) {
    return block.length() <= 1 || HasColour(block);
}

// Whether some character of the block from `offset` on has a colour.
bool ColouredFrom(const QTextBlock& block, int offset) {
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (f.position() + f.length() > block.position() + offset &&
            f.charFormat().hasProperty(QTextFormat::ForegroundBrush))
            return true;
    }
    const QList<QTextLayout::FormatRange> ranges = block.layout()->formats();
    return std::any_of(ranges.begin(), ranges.end(), [offset](const QTextLayout::FormatRange& r) {
        return r.start + r.length > offset && r.format.hasProperty(QTextFormat::ForegroundBrush);
    });
}

// Whether the character at `position` shows a colour, from the document's
// formats or from those the view lays over them.
bool ColouredAt(const QTextDocument& document, int position) {
    QTextCursor c(const_cast<QTextDocument*>(&document));
    c.setPosition(position + 1); // the format of the character before
    if (c.charFormat().hasProperty(QTextFormat::ForegroundBrush))
        return true;
    const QTextBlock block = document.findBlock(position);
    const int offset = position - block.position();
    const QList<QTextLayout::FormatRange> ranges = block.layout()->formats();
    return std::any_of(ranges.begin(), ranges.end(), [offset](const QTextLayout::FormatRange& r) {
        return r.start <= offset && offset < r.start + r.length &&
               r.format.hasProperty(QTextFormat::ForegroundBrush);
    });
}

bool AllColoured(QTextBlock from, const QTextBlock& to) {
    for (; from.isValid(); from = from.next()) {
        if (!Coloured(from))
            return false;
        if (from == to)
            return true;
    }
    return false;
}

// A view shown at a small size, so that most lines are out of view.
// As an opened record shows: lines too long to lay out quickly in pieces.
void ShowAsRecord(RichTextBox& box, const QString& text) {
    RecordContent content;
    content.lines = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    box.ShowRecord(std::move(content));
}

// With `asRecord`, the text is shown as an opened record is.
struct ShownView {
    RichTextBox box;
    ScriptedDialogs dialogs;
    explicit ShownView(const QString& text, bool asRecord = false) {
        box.resize(300, 200);
        box.show();
        QApplication::setActiveWindow(&box);
        box.setFocus();
        if (asRecord)
            ShowAsRecord(box, text);
        else
            box.SetText(text);
    }
    bool Ready() { return QTest::qWaitForWindowActive(&box); }
    QTextBlock BlockAt(QPoint point) const { return box.cursorForPosition(point).block(); }
};

// Runs the colouring until the first yield at which `coloured` holds, calls
// `look` there and stops the run with an edit from elsewhere: whether the
// run ended so.
bool StopWhenColoured(ShownView& view, const std::function<bool()>& coloured,
                      const std::function<void()>& look) {
    bool seen = false;
    SteppingClock clock;
    HtmlHighlighter::Hooks hooks;
    hooks.elapsedMs = clock.Hook();
    hooks.yield = [&](bool) {
        if (seen || !coloured())
            return;
        seen = true;
        look();
        QTextCursor end(view.box.document());
        end.movePosition(QTextCursor::End);
        end.insertText(QStringLiteral("x"));
    };
    const HtmlHighlighter::Outcome outcome = RunColouring(view.box, view.dialogs, hooks);
    return seen && outcome == HtmlHighlighter::Outcome::Interrupted;
}

// The layout that a run leaves: every line laid out, and the page as tall as
// laying the whole document out again makes it.
bool LaidOutAsAWhole(QTextDocument& document) {
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        if (!b.layout() || b.layout()->lineCount() == 0)
            return false;
    }
    const qreal height = document.documentLayout()->documentSize().height();
    document.markContentsDirty(0, document.characterCount());
    return qFuzzyCompare(document.documentLayout()->documentSize().height(), height);
}

// What the scan makes of the text, one letter a document character, in the
// letters of DumpFromLetters. Each document character takes the styles of
// its own offset in the text; with `shown`, its document has the view's
// characters, pieces of long lines included.
QString ScanLetters(const QString& text, const RichTextBox* shown = nullptr) {
    HtmlPaint paint(text.size());
    ScanHtml(text, paint);
    QString raw = text;
    raw.replace(QStringLiteral("\r\n"), QString(QChar::ParagraphSeparator));
    const TextOffsets offsets = shown ? shown->Offsets() : TextOffsets(raw);
    QString letters;
    for (qsizetype d = 0; d < offsets.DocLength(); ++d) {
        const HtmlStyles styles = paint.StylesOf(paint.CodeAt(offsets.ToText(d)));
        QChar letter = QLatin1Char('.');
        if (styles.color == HtmlColors::kTagName)
            letter = QLatin1Char('b');
        else if (styles.color == HtmlColors::kAttributeName)
            letter = QLatin1Char('m');
        else if (styles.color == HtmlColors::kValue)
            letter = QLatin1Char('r');
        else if (styles.color == HtmlColors::kComment)
            letter = QLatin1Char('g');
        else if (styles.color == HtmlColors::kBlack)
            letter = styles.bold ? QLatin1Char('k') : QLatin1Char('e');
        letters += letter;
    }
    return letters;
}

int YieldsOfACompleteRun() {
    Run probe;
    probe.Go();
    return probe.yields;
}

} // namespace

class TestHtmlHighlight : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();
    void failureShowsTheBox_data();
    void failureShowsTheBox();
    void changeFromElsewhereStopsTheRun();
    void viewGoneDuringTheRun();
    void progressBoxCancelStopsTheRun();
    void quickRunShowsNoProgress();
    void noBoxThatWouldBeGoneAtOnce_data();
    void noBoxThatWouldBeGoneAtOnce();
    void yieldsThroughoutTheRun();
    void keepsTextAndModifiedState_data();
    void keepsTextAndModifiedState();
    void secondRunChangesNothing();
    void undoTakesTheColouringBackInOneStep();
    void caretAtTheEndIsScrolledIntoView();
    void linesInViewAreColouredFirst_data();
    void linesInViewAreColouredFirst();
    void wideLinesAreColouredFirstToTheRightEdge_data();
    void wideLinesAreColouredFirstToTheRightEdge();
    void slicedRunEqualsTheScan_data();
    void slicedRunEqualsTheScan();
    void loadedRecordColoursOnlyWhatItLaysOut_data();
    void loadedRecordColoursOnlyWhatItLaysOut();
    void piecedLinesEqualTheScan_data();
    void piecedLinesEqualTheScan();
    void longLinesKeepTheirGlyphs_data();
    void longLinesKeepTheirGlyphs();
    void keysAndClicksDuringARunComeAfterItInOrder_data();
    void keysAndClicksDuringARunComeAfterItInOrder();
    void jumpToTheEndDuringAndAfterARun();
    void undoAfterARunKeepsEarlierHistory_data();
    void undoAfterARunKeepsEarlierHistory();
    void typingInAColouredSpanTakesItsColour_data();
    void typingInAColouredSpanTakesItsColour();
    void editsShowAsInTheDocument_data();
    void editsShowAsInTheDocument();
    void randomEditsShowAsInTheDocument_data();
    void randomEditsShowAsInTheDocument();
    void copyCarriesTheColours();
    void composedTextKeepsTheColoursRoundIt();
    void assistiveTechnologyReadsTheColours();
    void runsOnManyBackgroundsKeepTheirColours();
    void scriptsThatNeedShapingAreStillShaped_data();
    void scriptsThatNeedShapingAreStillShaped();
};

void TestHtmlHighlight::initTestCase_data() {
    QTest::addColumn<bool>("inView");
    QTest::newRow("in the document") << false;
    QTest::newRow("in the view") << true;
}

void TestHtmlHighlight::init() {
    QFETCH_GLOBAL(bool, inView);
    coloursInView = inView;
}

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
        QCOMPARE(RunColouring(*box, dialogs, hooks), HtmlHighlighter::Outcome::Interrupted);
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

void TestHtmlHighlight::noBoxThatWouldBeGoneAtOnce_data() {
    QTest::addColumn<bool>("early");
    QTest::newRow("half a second passes at the start: the box comes") << true;
    QTest::newRow("half a second passes at the end: no box") << false;
}

void TestHtmlHighlight::noBoxThatWouldBeGoneAtOnce() {
    QFETCH(bool, early);
    const QString text = ManyLines(200);
    // A millisecond every ten looks at the clock: the whole run takes less
    // than half a second, and yields often.
    Run probe(text);
    probe.clock.step = 1;
    probe.clock.readsPerStep = 10;
    bool probeShown = false;
    QCOMPARE(probe.Go([&](int, bool progressShown) { probeShown = probeShown || progressShown; }),
             HtmlHighlighter::Outcome::Done);
    QVERIFY(probe.yields > 4);
    QVERIFY(probe.clock.now < HtmlHighlighter::kProgressAfterMs);
    QVERIFY(!probeShown);
    // The same run, with the clock jumping 600 ms at one yield.
    Run run(text);
    run.clock.step = 1;
    run.clock.readsPerStep = 10;
    const int jumpAt = early ? 2 : probe.yields - 1;
    bool shown = false;
    QCOMPARE(run.Go([&](int yield, bool progressShown) {
        shown = shown || progressShown;
        if (yield == jumpAt)
            run.clock.now += 600;
    }),
             HtmlHighlighter::Outcome::Done);
    QCOMPARE(shown, early);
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
    Colour(box, dialogs);
    QCOMPARE(box.Text(), kSample);
    QCOMPARE(box.document()->isModified(), modified);
    QVERIFY(FormatRunsDump(*box.document()).contains(QStringLiteral("0000FF 1 0")));
    QVERIFY(dialogs.asked.isEmpty());
}

void TestHtmlHighlight::secondRunChangesNothing() {
    RichTextBox box;
    box.SetText(kSample);
    ScriptedDialogs dialogs;
    Colour(box, dialogs);
    const QString once = FormatRunsDump(*box.document());
    Colour(box, dialogs);
    QCOMPARE(FormatRunsDump(*box.document()), once);
    QCOMPARE(box.SelStart(), kSample.size());
}

void TestHtmlHighlight::undoTakesTheColouringBackInOneStep() {
    RichTextBox box;
    box.SetText(kSample);
    const QString plain = FormatRunsDump(*box.document());
    ScriptedDialogs dialogs;
    Colour(box, dialogs);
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
    Colour(box, dialogs);
    QScrollBar* bar = box.verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QVERIFY(bar->value() > bar->maximum() - 20);
    QVERIFY(box.viewport()->rect().contains(box.cursorRect()));
    QCOMPARE(box.textCursor().position(), box.document()->characterCount() - 1);
}

void TestHtmlHighlight::linesInViewAreColouredFirst_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("asRecord");
    QTest::addColumn<bool>("scrolled");
    QTest::newRow("view at the top") << ManyLines(1500) << false << false;
    QTest::newRow("view scrolled down") << ManyLines(1500) << false << true;
    QTest::newRow("one line in pieces, view at the top") << LongLine(20000) << true << false;
    QTest::newRow("one line in pieces, view scrolled down") << LongLine(20000) << true << true;
}

void TestHtmlHighlight::linesInViewAreColouredFirst() {
    QFETCH(QString, text);
    QFETCH(bool, asRecord);
    QFETCH(bool, scrolled);
    ShownView view(text, asRecord);
    QVERIFY(view.Ready());
    QScrollBar* bar = view.box.verticalScrollBar();
    if (scrolled)
        bar->setValue(bar->maximum() / 2);
    const int scrollValue = bar->value();
    const QRect area = view.box.viewport()->rect();
    const int margin = int(view.box.document()->documentMargin());
    const QTextBlock first = view.BlockAt(QPoint(0, margin + 1));
    const QTextBlock last = view.BlockAt(area.bottomLeft());
    QVERIFY(last.blockNumber() > first.blockNumber());
    QTextDocument* document = view.box.document();
    const QTextBlock above = document->findBlockByNumber(scrolled ? 3 : 0);
    const QTextBlock below = document->findBlockByNumber(last.blockNumber() + 30);
    QVERIFY(below.isValid());
    QVERIFY(first != above || !scrolled);
    QCOMPARE(first.blockFormat().boolProperty(kWrapsLineProperty), asRecord && scrolled);

    // The run is stopped, by an edit from elsewhere, at the first yield that
    // finds the lines in view coloured.
    bool othersPlain = false;
    QVERIFY(StopWhenColoured(
        view, [&] { return AllColoured(first, last); },
        [&] {
            othersPlain = !Coloured(below) && (!scrolled || !Coloured(above));
            // Of a line that runs on out of view, what is out of view waits.
            if (asRecord)
                othersPlain = othersPlain && !ColouredFrom(first, first.length() / 2);
        }));
    QVERIFY(othersPlain);
    // What was applied stays, and nothing more.
    QVERIFY(AllColoured(first, last));
    QVERIFY(!Coloured(below));
    QCOMPARE(bar->value(), scrollValue);
}

void TestHtmlHighlight::slicedRunEqualsTheScan_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wrapped");
    QTest::newRow("many lines") << ManyLines(2500) << false;
    QTest::newRow("many lines, wrapped") << ManyLines(2500) << true;
    QTest::newRow("one long line") << LongLine(3000) << false;
    QTest::newRow("long lines among many")
        << ManyLines(1200) + LongLine(2000) + QStringLiteral("\r\n") + ManyLines(1200) +
               LongLine(1500)
        << false;
    QTest::newRow("empty lines") << QString(QStringLiteral("\r\n")).repeated(3000) + ManyLines(10) +
                                        QString(QStringLiteral("\r\n")).repeated(3000)
                                 << false;
}

void TestHtmlHighlight::wideLinesAreColouredFirstToTheRightEdge_data() {
    QTest::addColumn<double>("fontScale"); // the view's font against the application's
    QTest::newRow("view font as large as the application's") << 1.0;
    QTest::newRow("view font a third of the application's") << 1.0 / 3;
}

// Lines wider than the view, which does not wrap them: at the first repaint
// each shows its colours up to the view's right edge, in the view's own font
// whatever the application's is.
void TestHtmlHighlight::wideLinesAreColouredFirstToTheRightEdge() {
    QFETCH(double, fontScale);
    QString text;
    for (int i = 0; i < 300; ++i)
        text += QStringLiteral("<a t=\"%1\">x</a>\r\n").arg(QString(600, QLatin1Char('v')));
    ShownView view(text);
    QFont font = QApplication::font();
    font.setPointSizeF(font.pointSizeF() * fontScale);
    view.box.document()->setDefaultFont(font);
    QVERIFY(view.Ready());
    QTextDocument* document = view.box.document();
    const int margin = int(document->documentMargin());
    const QTextCursor edge =
        view.box.cursorForPosition(QPoint(view.box.viewport()->width() - 2, margin + 1));
    QCOMPARE(edge.blockNumber(), 0);
    QVERIFY(edge.position() + 20 < document->firstBlock().length()); // the line runs on

    auto colouredAt = [document](int position) { return ColouredAt(*document, position); };
    // The line's tag name, coloured with the first screen.
    bool edgeColoured = false;
    QVERIFY(StopWhenColoured(
        view, [&] { return colouredAt(1); }, [&] { edgeColoured = colouredAt(edge.position()); }));
    QVERIFY(edgeColoured);
}

void TestHtmlHighlight::piecedLinesEqualTheScan_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("breaksInLines");
    QTest::newRow("one line in pieces") << LongLine(3000) << false;
    QTest::newRow("lines in pieces among short ones")
        << ManyLines(300) + LongLine(2000) + QStringLiteral("\r\n") + ManyLines(300) +
               LongLine(1500)
        << false;
    QTest::newRow("a comment and a value cut by the pieces")
        << QStringLiteral("<!-- ") + QString(QLatin1Char('c')).repeated(5000) +
               QStringLiteral(" --><a t=\"") + QString(QLatin1Char('v')).repeated(9000) +
               QStringLiteral("\">x</a>")
        << false;
    QTest::newRow("line breaks inside paragraphs") << ManyLines(400) << true;
}

void TestHtmlHighlight::piecedLinesEqualTheScan() {
    QFETCH(QString, text);
    QFETCH(bool, breaksInLines);
    // As an opened record shows them: lines too long to lay out quickly are
    // pieces, whose separators are no characters of the text. A rich text
    // record's line breaks inside a paragraph are line ends of the text.
    ShownView view(breaksInLines ? QString() : text, true);
    QVERIFY(view.Ready());
    if (breaksInLines) {
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        QString raw = lines[0];
        for (qsizetype i = 1; i < lines.size(); ++i)
            raw += QChar(i % 2 ? QChar::LineSeparator : QChar::ParagraphSeparator) + lines[i];
        QTextCursor(view.box.document()).insertText(raw);
        QVERIFY(view.box.document()->blockCount() < lines.size() / 2 + 2);
    } else {
        QVERIFY(view.box.document()->blockCount() > text.count(QStringLiteral("\r\n")) + 2);
    }
    QCOMPARE(view.box.Text(), text);
    QCOMPARE(RunColouring(view.box, view.dialogs), HtmlHighlighter::Outcome::Done);
    QCOMPARE(FormatRunsDump(*view.box.document()), DumpFromLetters(ScanLetters(text, &view.box)));
    QCOMPARE(view.box.Text(), text);
    QVERIFY(LaidOutAsAWhole(*view.box.document()));
}

void TestHtmlHighlight::longLinesKeepTheirGlyphs_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("asRecord");
    QTest::newRow("a line in pieces") << ManyLines(50) + LongLine(3000) << true;
    QTest::newRow("a line in one block") << ManyLines(50) + LongLine(3000) << false;
}

void TestHtmlHighlight::longLinesKeepTheirGlyphs() {
    QFETCH(QString, text);
    QFETCH(bool, asRecord);
    // Shaped again for each paint, a screen of long coloured lines takes
    // tens of milliseconds; the short lines' glyphs are not worth the memory.
    ShownView view(text, asRecord);
    QVERIFY(view.Ready());
    QCOMPARE(RunColouring(view.box, view.dialogs), HtmlHighlighter::Outcome::Done);
    int longBlocks = 0;
    for (QTextBlock b = view.box.document()->begin(); b.isValid(); b = b.next()) {
        if (b.length() > 2000) {
            ++longBlocks;
            QVERIFY(b.layout()->cacheEnabled());
        } else if (b.length() < 200) {
            QVERIFY(!b.layout()->cacheEnabled());
        }
    }
    QVERIFY(longBlocks > 0);
}

void TestHtmlHighlight::slicedRunEqualsTheScan() {
    QFETCH(QString, text);
    QFETCH(bool, wrapped);
    // The real clock and event loop, in a view that is shown: slices,
    // yields, the lazy layout and the long lines as a user meets them.
    ShownView view(text);
    QVERIFY(view.Ready());
    if (wrapped)
        view.box.SetRightMargin(0);
    QCOMPARE(RunColouring(view.box, view.dialogs), HtmlHighlighter::Outcome::Done);
    QCOMPARE(FormatRunsDump(*view.box.document()), DumpFromLetters(ScanLetters(text)));
    QCOMPARE(view.box.Text(), text);
    QVERIFY(LaidOutAsAWhole(*view.box.document()));
}

void TestHtmlHighlight::loadedRecordColoursOnlyWhatItLaysOut_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wrapped");
    QTest::newRow("many lines") << ManyLines(2500) << false;
    QTest::newRow("many lines, wrapped") << ManyLines(2500) << true;
    QTest::newRow("long lines among many")
        << ManyLines(1200) + LongLine(2000) + QStringLiteral("\r\n") + ManyLines(1200) +
               LongLine(1500)
        << false;
}

// A large record read in the background has a layout that lays out only the
// lines shown: the colouring is the scan's all the same, and lays out no
// more than the view shows.
void TestHtmlHighlight::loadedRecordColoursOnlyWhatItLaysOut() {
    QFETCH(QString, text);
    QFETCH(bool, wrapped);
    TestProgramFolder folder;
    const QString path = folder.writeFile(QStringLiteral("Data/r.txt"), text.toUtf8());
    ShownView view{QString()};
    QVERIFY(view.Ready());
    if (wrapped)
        view.box.SetRightMargin(0);
    QVERIFY(OpenRecordInto(view.box, path, {16, 24}).ok());
    QVERIFY(view.box.IsLoading());
    // As the menu's colouring does, with the whole record in the view.
    view.box.FinishLoading();
    QCOMPARE(RunColouring(view.box, view.dialogs), HtmlHighlighter::Outcome::Done);
    QCOMPARE(FormatRunsDump(*view.box.document()), DumpFromLetters(ScanLetters(text, &view.box)));
    // A record's last line end is not one of the view's lines.
    QCOMPARE(view.box.Text(), text.endsWith(QStringLiteral("\r\n")) ? text.chopped(2) : text);
    QTextDocument* doc = view.box.document();
    auto* layout = qobject_cast<LazyLayout*>(doc->documentLayout());
    QVERIFY(layout);
    // Counted in characters: a block may hold many of the record's lines.
    int laidOutChars = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (b.layout() && b.layout()->lineCount() > 0)
            laidOutChars += b.length();
    }
    QVERIFY2(laidOutChars < doc->characterCount() / 10,
             qPrintable(QStringLiteral("%1 of %2").arg(laidOutChars).arg(doc->characterCount())));
    // What the view shows after the run, the caret at the end, is laid out.
    QCoreApplication::processEvents();
    QVERIFY(view.box.viewport()->rect().contains(view.box.cursorRect().center()));
}

void TestHtmlHighlight::keysAndClicksDuringARunComeAfterItInOrder_data() {
    QTest::addColumn<bool>("whileTheBoxShows");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("typed");
    // A click at the start of the text, then two keys: if they came through
    // at once, or out of order, or not at all, the text would show it. The
    // click lands on what the view shows when the run is over, which has
    // moved the caret to the end: the text fits in the view here.
    QTest::newRow("a click and keys in the window") << false << 8 << QStringLiteral("ab%1");
    // Keys typed while the progress box has the keyboard are meant for the
    // window behind it; a window behind a modal box takes no click.
    QTest::newRow("keys typed into the progress box") << true << 300 << QStringLiteral("%1ab");
}

void TestHtmlHighlight::keysAndClicksDuringARunComeAfterItInOrder() {
    QFETCH(bool, whileTheBoxShows);
    QFETCH(int, lines);
    QFETCH(QString, typed);
    const QString text = ManyLines(lines);
    ShownView view(text);
    QVERIFY(view.Ready());
    QWindow* window = view.box.windowHandle();
    // Just below the page's top margin: a hit test in the margin can land
    // anywhere.
    const int margin = int(view.box.document()->documentMargin());
    const QPoint topLeft = view.box.viewport()->mapTo(&view.box, QPoint(1, margin + 2));
    bool unchangedDuringTheRun = true;
    int yields = 0;
    int sentAt = 0;
    // A millisecond a look at the clock: yields come often, and the progress
    // box after half a second of that.
    SteppingClock clock;
    clock.step = 1;
    HtmlHighlighter::Hooks hooks;
    hooks.elapsedMs = clock.Hook();
    hooks.yield = [&](bool progressShown) {
        QCoreApplication::processEvents();
        ++yields;
        if (!sentAt && progressShown == whileTheBoxShows && yields > 1) {
            sentAt = yields;
            if (!whileTheBoxShows)
                QTest::mouseClick(window, Qt::LeftButton, {}, topLeft);
            QWindow* keys = QGuiApplication::focusWindow();
            QVERIFY(keys && (keys == window) != whileTheBoxShows);
            QTest::keyClick(keys, Qt::Key_A);
            QTest::keyClick(keys, Qt::Key_B);
        }
        unchangedDuringTheRun = unchangedDuringTheRun && view.box.Text() == text;
    };
    QCOMPARE(RunColouring(view.box, view.dialogs, hooks), HtmlHighlighter::Outcome::Done);
    QVERIFY(sentAt > 0);
    QVERIFY(yields > sentAt);
    QVERIFY(unchangedDuringTheRun);
    QCOMPARE(view.box.Text(), typed.arg(text));
    // The colouring itself is whole.
    QVERIFY(AllColoured(view.box.document()->begin(), view.box.document()->lastBlock()));
}

void TestHtmlHighlight::jumpToTheEndDuringAndAfterARun() {
    const QString text = ManyLines(3000);
    ShownView view(text);
    QVERIFY(view.Ready());
    QWindow* window = view.box.windowHandle();
    QScrollBar* bar = view.box.verticalScrollBar();
    int yields = 0;
    SteppingClock clock;
    HtmlHighlighter::Hooks hooks;
    hooks.elapsedMs = clock.Hook();
    hooks.yield = [&](bool) {
        QCoreApplication::processEvents();
        ++yields;
        if (yields == 3) {
            // The scroll bar moves at once; the keys wait for the end.
            bar->triggerAction(QAbstractSlider::SliderToMaximum);
            QTest::keyClick(window, Qt::Key_Home, Qt::ControlModifier);
            QTest::keyClick(window, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClick(window, Qt::Key_Q);
        }
    };
    QCOMPARE(RunColouring(view.box, view.dialogs, hooks), HtmlHighlighter::Outcome::Done);
    QVERIFY(yields > 3);
    // The q went where Ctrl+End had put the caret.
    QCOMPARE(view.box.Text(), text + QStringLiteral("q"));
    QCOMPARE(view.box.textCursor().position(), view.box.document()->characterCount() - 1);
    QVERIFY(bar->value() > bar->maximum() - 20);
    QVERIFY(view.box.viewport()->rect().contains(view.box.cursorRect()));
    // And after the run: to the top and back to the end.
    QTest::keyClick(window, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(view.box.textCursor().position(), 0);
    QVERIFY(bar->value() <= int(view.box.document()->documentMargin()));
    QTest::keyClick(window, Qt::Key_End, Qt::ControlModifier);
    QVERIFY(bar->value() > bar->maximum() - 20);
    QVERIFY(view.box.viewport()->rect().contains(view.box.cursorRect()));
    QVERIFY(LaidOutAsAWhole(*view.box.document()));
}

void TestHtmlHighlight::undoAfterARunKeepsEarlierHistory_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("asRecord");
    QTest::newRow("few lines") << kSample << false;
    QTest::newRow("many lines, in slices") << ManyLines(3000) << false;
    QTest::newRow("one long line") << LongLine(3000) << false;
    QTest::newRow("one line in pieces") << LongLine(3000) << true;
}

void TestHtmlHighlight::undoAfterARunKeepsEarlierHistory() {
    QFETCH(QString, text);
    QFETCH(bool, asRecord);
    RichTextBox box;
    if (asRecord)
        ShowAsRecord(box, text);
    else
        box.SetText(text);
    QTextDocument* document = box.document();
    // The user's own edit before the run.
    QTextCursor edit(document);
    edit.movePosition(QTextCursor::End);
    edit.insertText(QStringLiteral("<i>z</i>"));
    const QString edited = box.Text();
    const QString plain = FormatRunsDump(*document);
    ScriptedDialogs dialogs;
    Colour(box, dialogs);
    QVERIFY(FormatRunsDump(*document) != plain);
    document->undo();
    QCOMPARE(FormatRunsDump(*document), plain);
    QCOMPARE(box.Text(), edited);
    QVERIFY(document->isUndoAvailable());
    document->undo();
    QCOMPARE(box.Text(), text);
    QVERIFY(!document->isUndoAvailable());
}

void TestHtmlHighlight::typingInAColouredSpanTakesItsColour_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("styles");
    // <a href="abc">t</a> <!-- c -->
    QTest::newRow("attribute value") << 10 << QStringLiteral("FF0000 0 0");
    QTest::newRow("tag name") << 2 << QStringLiteral("0000FF 1 0");
    QTest::newRow("comment") << 26 << QStringLiteral("C0C0C0 0 1");
}

void TestHtmlHighlight::typingInAColouredSpanTakesItsColour() {
    QFETCH(int, position);
    QFETCH(QString, styles);
    RichTextBox box;
    box.SetText(QStringLiteral(R"(<a href="abc">t</a> <!-- c -->)"));
    ScriptedDialogs dialogs;
    Colour(box, dialogs);
    box.SetSelStart(position);
    QTest::keyClick(&box, Qt::Key_Q);
    QCOMPARE(box.Text().mid(position, 1), QStringLiteral("q"));
    const QStringList runs = FormatRunsDump(*box.document()).split(QLatin1Char('\n'));
    bool found = false;
    for (const QString& run : runs) {
        const QStringList parts = run.split(QLatin1Char(' '));
        if (parts.size() < 5)
            continue;
        const int start = parts[0].toInt();
        const int length = parts[1].toInt();
        if (start <= position && position < start + length) {
            QCOMPARE(parts.mid(2).join(QLatin1Char(' ')), styles);
            found = true;
        }
    }
    QVERIFY(found);
}

using BoxEdit = std::function<void(RichTextBox&)>;

void TestHtmlHighlight::editsShowAsInTheDocument_data() {
    QTest::addColumn<BoxEdit>("edit");
    // <p class="a">one</p> / <!-- two --> / <b>x=y</b> / <a href="abc">t</a>
    auto at = [](int position) {
        return [position](RichTextBox& box) { box.SetSelStart(position); };
    };
    auto select = [](int from, int length) {
        return [from, length](RichTextBox& box) {
            box.SetSelStart(from);
            box.SetSelLength(length);
        };
    };
    auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        return [k, m](RichTextBox& box) { QTest::keyClick(&box, k, m); };
    };
    auto undo = key(Qt::Key_Z, Qt::ControlModifier);
    auto redo = key(Qt::Key_Y, Qt::ControlModifier);
    auto steps = [](QList<BoxEdit> all) {
        return BoxEdit([all](RichTextBox& box) {
            for (const BoxEdit& e : all)
                e(box);
        });
    };
    auto type = key(Qt::Key_Q);
    QTest::newRow("typed in a tag name") << steps({at(2), type});
    QTest::newRow("typed at a line's start") << steps({at(22), type});
    QTest::newRow("typed at the end") << steps({at(72), type, type});
    QTest::newRow("a selection over colours deleted")
        << steps({select(5, 14), key(Qt::Key_Delete)});
    QTest::newRow("deleted, then undone") << steps({select(5, 14), key(Qt::Key_Delete), undo});
    QTest::newRow("deleted, undone and done again")
        << steps({select(5, 14), key(Qt::Key_Delete), undo, redo});
    QTest::newRow("typed over a selection, then undone") << steps({select(9, 6), type, undo});
    QTest::newRow("a line broken in a value") << steps({at(10), key(Qt::Key_Return)});
    QTest::newRow("two lines joined") << steps({at(22), key(Qt::Key_Backspace)});
    QTest::newRow("two lines joined, then undone") << steps({at(22), key(Qt::Key_Backspace), undo});
    QTest::newRow("lines deleted across, then undone")
        << steps({select(8, 30), key(Qt::Key_Backspace), undo});
    QTest::newRow("lines inserted")
        << steps({at(36), [](RichTextBox& box) {
                      box.textCursor().insertText(QStringLiteral("<i>a</i>\n<u>b</u>\n"));
                  }});
    QTest::newRow("all deleted, then undone")
        << steps({key(Qt::Key_A, Qt::ControlModifier), key(Qt::Key_Delete), undo});
    QTest::newRow("all deleted, undone and done again")
        << steps({key(Qt::Key_A, Qt::ControlModifier), key(Qt::Key_Delete), undo, redo, type});
    auto compose = [](const QString& composing, const QString& committed) {
        return [composing, committed](RichTextBox& box) {
            QTextCharFormat underline;
            underline.setFontUnderline(true);
            QInputMethodEvent event(
                composing, {{QInputMethodEvent::TextFormat, 0, int(composing.size()), underline}});
            event.setCommitString(committed);
            QCoreApplication::sendEvent(&box, &event);
        };
    };
    QTest::newRow("composed in a tag name, then committed")
        << steps({at(2), compose(QStringLiteral("n"), {}), compose(QStringLiteral("ni"), {}),
                  compose({}, QStringLiteral(u"\u4F60"))});
    QTest::newRow("composed, then given up")
        << steps({at(30), compose(QStringLiteral("ni"), {}), compose({}, {})});
    QTest::newRow("edits undone, then the colouring")
        << steps({at(2), type, select(5, 14), key(Qt::Key_Delete), at(22), key(Qt::Key_Backspace),
                  undo, undo, undo, undo});
    QTest::newRow("undone past the colouring, then redone")
        << steps({at(2), type, undo, undo, redo, redo});
}

// The view's own colours follow the text through typing, deleting, breaking
// and joining lines, undo and redo, as the document's formats would.
void TestHtmlHighlight::editsShowAsInTheDocument() {
    QFETCH(BoxEdit, edit);
    if (coloursInView)
        QSKIP("Compares both ways in one run.");
    const QString text = QStringLiteral(
        "<p class=\"a\">one</p>\r\n<!-- two -->\r\n<b>x=y</b>\r\n<a href=\"abc\">t</a>");
    // A line a block, and lines sharing blocks on the program's own layout,
    // as a large record has them: two a block here, so that edits cross
    // both kinds of line end.
    for (const bool shared : {false, true}) {
        QString dumps[2];
        QString texts[2];
        for (const bool inView : {false, true}) {
            const std::unique_ptr<RichTextBox> box = ColouredBox(inView, [&](RichTextBox& b) {
                if (!shared) {
                    b.SetText(text);
                    return;
                }
                QTextDocument* document = b.document();
                document->setDocumentLayout(new LazyLayout(document));
                document->setUndoRedoEnabled(false);
                FillPlainDocument(*document, QString(text).replace(QStringLiteral("\r\n"), "\n"),
                                  nullptr, 2);
                document->setUndoRedoEnabled(true);
            });
            QVERIFY(box);
            QCOMPARE(box->document()->blockCount(), shared ? 2 : 4);
            QCOMPARE(box->Text(), text);
            edit(*box);
            dumps[inView] = FormatRunsDump(*box->document());
            texts[inView] = box->Text();
        }
        QCOMPARE(texts[1], texts[0]);
        QCOMPARE(dumps[1], dumps[0]);
    }
}

namespace {
// The styles each character shows, line ends left out: their own formats
// show nowhere, and where the two ways differ there (a line end added at
// the document's end), it shows only in text typed there later.
QStringList ShownStyles(const QTextDocument& document) {
    QStringList styles(document.characterCount(), QStringLiteral("- - -"));
    for (const QString& run : FormatRunsDump(document).split(QLatin1Char('\n'))) {
        const QStringList parts = run.split(QLatin1Char(' '));
        if (parts.size() < 5)
            continue;
        const int start = parts[0].toInt();
        for (int i = start; i < start + parts[1].toInt() && i < styles.size(); ++i)
            styles[i] = parts.mid(2).join(QLatin1Char(' '));
    }
    QStringList shown;
    for (int i = 0; i < styles.size(); ++i) {
        if (document.characterAt(i) != QChar::ParagraphSeparator)
            shown << QString(document.characterAt(i)) + styles[i];
    }
    return shown;
}
} // namespace

void TestHtmlHighlight::randomEditsShowAsInTheDocument_data() {
    QTest::addColumn<int>("seed");
    for (int seed = 1; seed <= 40; ++seed)
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

// Edits of every kind at random places, undone and redone at random: after
// each, the view's colours are the document's. What is typed or put over a
// selection starts and ends with characters the page has none of: where it
// starts or ends as the selection did, the view keeps those characters and
// their colours, which the document replaces.
void TestHtmlHighlight::randomEditsShowAsInTheDocument() {
    QFETCH(int, seed);
    if (coloursInView)
        QSKIP("Compares both ways in one run.");
    const QString text = ManyLines(6);
    constexpr int kSteps = 40;
    QStringList dumps[2];
    QStringList done[2];
    // What a step does, at a caret or over a selection it is given first.
    enum class Place { None, Caret, Selection };
    struct Step {
        const char* what;
        Place place;
        std::function<void(RichTextBox&)> act;
    };
    auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        return [k, m](RichTextBox& box) { QTest::keyClick(&box, k, m); };
    };
    const Step kinds[] = {
        {"type at", Place::Caret, key(Qt::Key_Q)},
        {"Return at", Place::Caret, key(Qt::Key_Return)},
        {"Backspace at", Place::Caret, key(Qt::Key_Backspace)},
        {"delete over", Place::Selection, key(Qt::Key_Delete)},
        {"type over", Place::Selection, key(Qt::Key_Q)},
        {"lines over", Place::Selection,
         [](RichTextBox& box) { box.textCursor().insertText(QStringLiteral(u"\u00A7i\n\u00A7")); }},
        {"undo", Place::None, key(Qt::Key_Z, Qt::ControlModifier)},
        {"undo", Place::None, key(Qt::Key_Z, Qt::ControlModifier)},
        {"redo", Place::None, key(Qt::Key_Y, Qt::ControlModifier)},
    };
    for (const bool inView : {false, true}) {
        std::mt19937 random(static_cast<quint32>(seed));
        const std::unique_ptr<RichTextBox> coloured = ColouredBox(inView, text);
        QVERIFY(coloured);
        RichTextBox& box = *coloured;
        for (int step = 0; step < kSteps; ++step) {
            const int length = int(box.Text().size());
            const int at = int(random() % quint32(length + 1));
            const int span = int(random() % 12);
            const Step& kind = kinds[random() % std::size(kinds)];
            QString what = QString::fromLatin1(kind.what);
            if (kind.place != Place::None) {
                box.SetSelStart(at);
                what += QStringLiteral(" %1").arg(at);
            }
            if (kind.place == Place::Selection) {
                box.SetSelLength(span);
                what += QStringLiteral(" (%1)").arg(span);
            }
            kind.act(box);
            done[inView] << what;
            dumps[inView] << box.Text() + QLatin1Char('\n') +
                                 ShownStyles(*box.document()).join(QLatin1Char('|'));
        }
    }
    for (int step = 0; step < kSteps; ++step) {
        QVERIFY2(dumps[1][step] == dumps[0][step],
                 qPrintable(QStringLiteral("after: ") + done[0].mid(0, step + 1).join(", ")));
    }
}

// A copy offers the same flavours with the same colours wherever the view
// keeps them: pasted elsewhere, the page looks the same.
void TestHtmlHighlight::copyCarriesTheColours() {
    if (coloursInView)
        QSKIP("Compares both ways in one run.");
    const QString text = ManyLines(4);
    QStringList offered[2];
    QString plain[2];
    QString pasted[2];
    for (const bool inView : {false, true}) {
        const std::unique_ptr<RichTextBox> box = ColouredBox(inView, text);
        QVERIFY(box);
        // From inside a tag across two line ends.
        box->SetSelStart(5);
        box->SetSelLength(110);
        box->copy();
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data);
        offered[inView] = data->formats();
        plain[inView] = data->text();
        QVERIFY(!data->data(QStringLiteral("application/vnd.oasis.opendocument.text")).isEmpty());
        QTextDocument paste;
        QTextCursor(&paste).insertFragment(QTextDocumentFragment::fromHtml(data->html()));
        pasted[inView] = FormatRunsDump(paste);
    }
    QCOMPARE(offered[1], offered[0]);
    QCOMPARE(plain[1], plain[0]);
    QCOMPARE(pasted[1], pasted[0]);
    // A tag name, blue and bold (HTML leaves "not italic" unsaid).
    QVERIFY2(pasted[0].contains(QStringLiteral("0000FF 1 -")), qPrintable(pasted[0]));
}

namespace {
// The foreground the layout gives the character at `offset` of its text.
QColor ForegroundAt(const QTextLayout& layout, int offset) {
    QColor colour;
    for (const QTextLayout::FormatRange& r : layout.formats()) {
        if (r.start <= offset && offset < r.start + r.length &&
            r.format.hasProperty(QTextFormat::ForegroundBrush))
            colour = r.format.foreground().color();
    }
    return colour;
}
} // namespace

// While an input method composes text in a coloured line, the text control
// lays the input's own formats over the line: the view's colours go round
// the text being composed, which keeps its own.
void TestHtmlHighlight::composedTextKeepsTheColoursRoundIt() {
    if (!coloursInView)
        QSKIP("The document's colours stand in the document.");
    RichTextBox box;
    box.SetText(kSample);
    ScriptedDialogs dialogs;
    QCOMPARE(RunColouring(box, dialogs), HtmlHighlighter::Outcome::Done);
    const QTextLayout* layout = box.document()->firstBlock().layout();
    const int length = box.document()->firstBlock().length() - 1;
    std::vector<QColor> before;
    for (int i = 0; i < length; ++i)
        before.push_back(ForegroundAt(*layout, i));
    const int at = 2;
    box.SetSelStart(at);
    QTextCharFormat underline;
    underline.setFontUnderline(true);
    QInputMethodEvent event(QStringLiteral("ni"),
                            {{QInputMethodEvent::TextFormat, 0, 2, underline}});
    QCoreApplication::sendEvent(&box, &event);
    QCOMPARE(layout->preeditAreaText(), QStringLiteral("ni"));
    for (int i = 0; i < length; ++i)
        QCOMPARE(ForegroundAt(*layout, i < at ? i : i + 2), before[size_t(i)]);
    const QList<QTextLayout::FormatRange> ranges = layout->formats();
    QVERIFY(std::any_of(ranges.begin(), ranges.end(), [&](const QTextLayout::FormatRange& r) {
        return r.start == at && r.length == 2 && r.format.fontUnderline();
    }));
}

// Qt's accessibility reads a text's attributes from the document's
// formats: while assistive technology is in use, a record that would have
// its colours in the view alone has them in the document.
void TestHtmlHighlight::assistiveTechnologyReadsTheColours() {
    if (!coloursInView)
        QSKIP("The document's colours are read there anyway.");
    RichTextBox box;
    box.SetText(kSample);
    ScriptedDialogs dialogs;
    HtmlHighlighter::Hooks hooks;
    hooks.assistiveTechnology = [] { return true; };
    QCOMPARE(RunColouring(box, dialogs, hooks), HtmlHighlighter::Outcome::Done);
    QVERIFY(!ViewFormats::Find(*box.document()));
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(&box);
    QVERIFY(view && view->textInterface());
    int start = 0;
    int end = 0;
    // The tag name of "<p class=...": blue.
    const QString attributes = view->textInterface()->attributes(1, &start, &end);
    QVERIFY2(attributes.contains(QStringLiteral("color:rgb(0,0,255)")) &&
                 attributes.contains(QStringLiteral("font-weight:bold")),
             qPrintable(attributes));
}

// Each run on a background of its own (the theme changed in between) gives
// the view formats it has not had: there are more of them over the runs
// than a code can tell apart, and the last run's colours still all show.
void TestHtmlHighlight::runsOnManyBackgroundsKeepTheirColours() {
    auto on = [](RichTextBox& box, int grey) {
        QPalette palette = box.palette();
        palette.setColor(QPalette::Base, QColor(grey, grey, grey));
        box.setPalette(palette);
    };
    RichTextBox once;
    once.SetText(kSample);
    on(once, 250);
    ScriptedDialogs dialogs;
    QCOMPARE(RunColouring(once, dialogs), HtmlHighlighter::Outcome::Done);
    const QString expected = FormatRunsDump(*once.document());

    RichTextBox box;
    box.SetText(kSample);
    // Dark backgrounds, each with colours of its own made readable on it.
    for (int grey = 0; grey <= 120; ++grey) {
        on(box, grey);
        QCOMPARE(RunColouring(box, dialogs), HtmlHighlighter::Outcome::Done);
    }
    on(box, 250);
    QCOMPARE(RunColouring(box, dialogs), HtmlHighlighter::Outcome::Done);
    QCOMPARE(FormatRunsDump(*box.document()), expected);
}

void TestHtmlHighlight::scriptsThatNeedShapingAreStillShaped_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<bool>("afterTheRun");
    const QString arabic = QStringLiteral(u"\u0645\u0631\u062D\u0628\u0627");
    const QString devanagari = QStringLiteral(u"\u0928\u092E\u0938\u094D\u0924\u0947");
    QTest::newRow("Arabic in the page") << arabic << false << false;
    QTest::newRow("Devanagari in the page") << devanagari << false << false;
    QTest::newRow("Arabic typed into a Latin page") << arabic << true << false;
    QTest::newRow("Devanagari typed into a Latin page") << devanagari << true << false;
    // The run's format changes are not read for characters to shape, nor
    // for the text's offsets; the changes after it are.
    QTest::newRow("Arabic typed after the colouring") << arabic << true << true;
}

QList<quint32> Glyphs(const QString& word, const QFont& font, bool coloured) {
    // As the view lays out a line: its default font, and a colour over part
    // of the word where the line is coloured.
    QTextLayout layout(word, font);
    if (coloured) {
        QTextLayout::FormatRange red;
        red.start = 1;
        red.length = 2;
        red.format.setForeground(Qt::red);
        layout.setFormats({red});
    }
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QList<quint32> glyphs;
    for (const QGlyphRun& run : layout.glyphRuns())
        glyphs += run.glyphIndexes();
    return glyphs;
}

void TestHtmlHighlight::scriptsThatNeedShapingAreStillShaped() {
    QFETCH(QString, word);
    QFETCH(bool, typed);
    QFETCH(bool, afterTheRun);
    RichTextBox box;
    box.SetText(kSample);
    // A Latin page is laid out without the shaper.
    QVERIFY(box.document()->defaultFont().styleStrategy() & QFont::PreferNoShaping);
    ScriptedDialogs dialogs;
    if (afterTheRun)
        Colour(box, dialogs);
    if (typed) {
        box.SetSelStart(4);
        QTest::sendKeyEvent(QTest::Click, &box, Qt::Key_unknown, word, Qt::NoModifier);
    } else {
        box.SetText(kSample + word);
    }
    if (!afterTheRun)
        Colour(box, dialogs);
    QCOMPARE(box.Text(), typed ? kSample.left(4) + word + kSample.mid(4) : kSample + word);

    const QFont inView = box.document()->defaultFont();
    QFont shaping = inView;
    shaping.setStyleStrategy(QFont::PreferDefault);
    for (bool coloured : {false, true})
        QCOMPARE(Glyphs(word, inView, coloured), Glyphs(word, shaping, coloured));
    // The shaper really changes these words: one glyph a character, looked
    // up in the font, is not what it makes of them.
    QTextLayout reference(word, shaping);
    reference.beginLayout();
    reference.createLine();
    reference.endLayout();
    const QList<QGlyphRun> runs = reference.glyphRuns();
    QCOMPARE(runs.size(), 1);
    QVERIFY(runs.first().rawFont().glyphIndexesForString(word) != runs.first().glyphIndexes());
}

NOTELODE_TEST_MAIN(TestHtmlHighlight)
#include "test_html_highlight.moc"
