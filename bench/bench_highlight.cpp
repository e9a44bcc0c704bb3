// HTML colouring against the cost of loading and laying out the same record.
//   notelode-bench load FILE
//   notelode-bench highlight FILE [--dump] [--in-document]
//   notelode-bench html-scan FILE
//   notelode-bench highlight-designs FILE [ROUNDS]
//   notelode-bench html-gen OUT SIZE [KIND]
// KIND is normal (unless given), notag, longtag, oneline, spaces, quotes,
// unclosed, junk or page (a web page as sites serve them).
// highlight prints first_ms (the first paint with every line in view
// coloured), full_ms (all formats applied and the whole document laid out),
// stall_ms (the longest gap of a 1 ms timer during the run and a jump to the
// end right after it), jump_ms (that jump and its paint), peak_kib, and the
// load of the same file in the same process (load_ms, load_peak_kib). load
// and highlight also print relayout_ms, the time of one more full layout of
// the document as it then stands, taken after the peak memory; highlight
// also prints run_stall_ms, the longest gap up to the jump, end_cpu_ms,
// the processor time of the run and the jump together, and key_ms and
// key_max_ms, the median and the longest of 20 letters typed at the end
// then, each to its paint. The *_cpu_ms
// figures are the processor time of the same steps, which another program's
// load on the machine disturbs less than the wall-clock figures: what to
// compare two ways of colouring by.

#include "bench.h"

#include "app/record_colouring.h"
#include "document/record_document.h"
#include "document/record_file.h"
#include "document/rich_text_box.h"
#include "highlight/format_dump.h"
#include "highlight/html_highlight.h"
#include "highlight/html_paint.h"
#include "highlight/html_scan.h"
#include "platform/dialogs.h"
#include "platform/safe_file.h"
#include "platform/text_codec.h"
#include "platform/text_offsets.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <limits>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// Processor milliseconds this process has used so far.
double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Nobody sits at a benchmark: a question is written out and answered with
// its first button, so that a record opened read-only cannot stop the run.
class AnsweringDialogs : public Dialogs {
public:
    MsgResult MessageBox(QWidget*, const QString& text, const QString& title, MsgIcon,
                         MsgButtons buttons) override {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
        return buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Yes;
    }
    std::optional<QString> InputBox(QWidget*, const QString&, const QString&,
                                    const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> OpenFileDialog(QWidget*, const QString&, const QString&) override {
        return std::nullopt;
    }
};

// The record opened the way the main window opens one, in a shown view.
struct OpenedRecord {
    AnsweringDialogs dialogs;
    QWidget window;
    RichTextBox* txtMain = new RichTextBox(&window);
    RecordDocument document{*txtMain, dialogs, {}, &window};

    OpenedRecord() {
        window.resize(1000, 700);
        txtMain->setGeometry(0, 0, 1000, 700);
        window.show();
        // Let the first paint of the window happen before anything is timed.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
};

void ForceLayout(RichTextBox& txtMain) {
    // documentSize() finishes the layout that the view would otherwise do
    // in the background.
    txtMain.document()->documentLayout()->documentSize();
}

// Laying the whole document out once more, as it stands: with colours, this
// is the part of a colouring that Qt's layout costs, whatever applies them.
double RelayoutMs(RichTextBox& txtMain) {
    QTextDocument* document = txtMain.document();
    return TimeMs([&] {
        document->markContentsDirty(0, document->characterCount());
        ForceLayout(txtMain);
    });
}

bool OpenOrComplain(OpenedRecord& record, const QString& path) {
    record.document.Open(path);
    if (record.document.OpenedFile().isEmpty()) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Opening the record and laying it out: what loading it costs, the whole
// record's, also where it loads in the background. Negative when it cannot
// be opened.
double TimedLoad(OpenedRecord& record, const QString& path) {
    bool opened = false;
    const double ms = TimeMs([&] {
        opened = OpenOrComplain(record, path);
        if (opened) {
            record.txtMain->FinishLoading();
            ForceLayout(*record.txtMain);
        }
    });
    // The view lets go of the first part's document, and settles its layout
    // on the whole record's, from the event loop: what a watch keeps of the
    // view must come from the document it shows after that.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    return opened ? ms : -1;
}

int LoadCommand(const QStringList& args) {
    if (args.size() != 1)
        return 2;
    OpenedRecord record;
    const double ms = TimedLoad(record, args[0]);
    if (ms < 0)
        return 1;
    const long peak = PeakRssKiB();
    std::printf("load ms=%.1f peak_kib=%ld relayout_ms=%.1f\n", ms, peak,
                RelayoutMs(*record.txtMain));
    return 0;
}

// Watches a run as the user sees it: the first paint of the view with every
// line in it coloured, and the longest gap between two ticks of a 1 ms timer,
// which is how long the window could not repaint, scroll or take a key.
class RunWatch : public QObject {
public:
    explicit RunWatch(RichTextBox& txtMain) : txtMain(txtMain) {
        // The view does not scroll during the run: the lines in view now are
        // the ones the first coloured paint must show, those of them that the
        // scan gives a colour where they show (a line that runs on past the
        // right edge, up to the edge). A hit test in the page's top margin
        // can land anywhere, so the top line is looked for just below it.
        const QRect area = txtMain.viewport()->rect();
        const int margin = int(txtMain.document()->documentMargin());
        const QTextBlock first = txtMain.cursorForPosition(QPoint(0, margin + 1)).block();
        const QTextBlock last = txtMain.cursorForPosition(area.bottomLeft()).block();
        const QString text = txtMain.Text();
        HtmlPaint paint(text.size());
        ScanHtml(text, paint);
        const TextOffsets& offsets = txtMain.Offsets();
        for (QTextBlock b = first; b.isValid(); b = b.next()) {
            const int shown = ShownLength(b, area.right() + 1);
            const qsizetype end = offsets.ToText(b.position() + shown);
            for (qsizetype t = offsets.ToText(b.position()); t < end; ++t) {
                if (paint.StylesOf(paint.CodeAt(t)).color) {
                    inView.push_back({b, shown});
                    break;
                }
            }
            if (b == last)
                break;
        }
        clock.start();
        QObject::connect(&tick, &QTimer::timeout, this, [this] {
            const double now = Ms();
            stallMs = std::max(stallMs, now - lastTickMs);
            lastTickMs = now;
        });
        tick.start(1);
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~RunWatch() override { QCoreApplication::instance()->removeEventFilter(this); }

    double Ms() const { return double(clock.nsecsElapsed()) / 1e6; }
    // Including the gap still open now.
    double LongestGapSoFar() const { return std::max(stallMs, Ms() - lastTickMs); }
    double firstMs = -1;
    double stallMs = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The paint is over when the next event comes.
        if (paintSeen && firstMs < 0)
            firstMs = Ms();
        if (watched == txtMain.viewport() && event->type() == QEvent::Paint && firstMs < 0 &&
            InViewColoured())
            paintSeen = true;
        return false;
    }

private:
    struct Shown {
        QTextBlock block;
        int length = 0; // characters from the line's start
    };

    // The record is plain text in the document's font when the run starts;
    // a hit test would keep the shaped line and change what is measured.
    int ShownLength(const QTextBlock& block, int right) const {
        const int whole = block.length() - 1;
        if (txtMain.lineWrapMode() != QTextEdit::NoWrap)
            return whole;
        const QFontMetricsF metrics(txtMain.document()->defaultFont());
        const double edge = txtMain.horizontalScrollBar()->value() + right;
        const QString text = block.text();
        double x = txtMain.document()->documentMargin();
        int shown = 0;
        while (shown < whole && x < edge)
            x += metrics.horizontalAdvance(text[shown++]);
        return shown;
    }

    static bool Coloured(const Shown& shown) {
        const int end = shown.block.position() + shown.length;
        for (QTextBlock::iterator it = shown.block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.position() >= end)
                break;
            if (f.charFormat().hasProperty(QTextFormat::ForegroundBrush))
                return true;
        }
        // Or in the view alone, as a large plain record has its colours.
        const QList<QTextLayout::FormatRange> ranges = shown.block.layout()->formats();
        return std::any_of(ranges.begin(), ranges.end(), [&](const QTextLayout::FormatRange& r) {
            return r.start < shown.length && r.format.hasProperty(QTextFormat::ForegroundBrush);
        });
    }

    bool InViewColoured() const { return std::all_of(inView.begin(), inView.end(), &Coloured); }

    RichTextBox& txtMain;
    std::vector<Shown> inView;
    QElapsedTimer clock;
    QTimer tick;
    double lastTickMs = 0;
    bool paintSeen = false;
};

double Median(std::vector<double> values);

int HighlightCommand(const QStringList& given) {
    QStringList args = given;
    // The colours in the document, as a smaller record has them.
    const bool inDocument = args.removeAll(QStringLiteral("--in-document")) > 0;
    if (args.isEmpty() || args.size() > 2 || (args.size() == 2 && args[1] != "--dump"))
        return 2;
    OpenedRecord record;
    const double loadCpuStart = CpuMs();
    const double loadMs = TimedLoad(record, args[0]);
    const double loadCpuMs = CpuMs() - loadCpuStart;
    if (loadMs < 0)
        return 1;
    const long loadPeak = PeakRssKiB();
    double fullMs = 0;
    double firstMs = 0;
    double jumpMs = 0;
    double stallMs = 0;
    double runStallMs = 0;
    double fullCpuMs = 0;
    double endCpuMs = 0;
    std::vector<double> keyMs;
    {
        RunWatch watch(*record.txtMain);
        const double cpuStart = CpuMs();
        record.txtMain->FinishLoading();
        RecordColouring target(*record.txtMain);
        HtmlHighlighter::Hooks hooks;
        if (inDocument)
            hooks.viewFormatsFrom = std::numeric_limits<qsizetype>::max();
        HtmlHighlighter(target, record.dialogs, &record.window, hooks).Run();
        ForceLayout(*record.txtMain);
        fullMs = watch.Ms();
        fullCpuMs = CpuMs() - cpuStart;
        runStallMs = watch.LongestGapSoFar();
        // Right after the run, a jump to the end and the paint that shows it.
        QKeyEvent ctrlEnd(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        const double jumpStart = watch.Ms();
        QCoreApplication::sendEvent(record.txtMain, &ctrlEnd);
        record.txtMain->viewport()->repaint();
        jumpMs = watch.Ms() - jumpStart;
        endCpuMs = CpuMs() - cpuStart;
        // Let the timer tick again, so the jump counts as a gap.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 20)
            QApplication::processEvents();
        firstMs = watch.firstMs;
        stallMs = watch.stallMs;
        // Typing in the coloured page, each key to its paint.
        for (int i = 0; i < 20; ++i) {
            QKeyEvent letter(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
            const double keyStart = watch.Ms();
            QCoreApplication::sendEvent(record.txtMain, &letter);
            record.txtMain->viewport()->repaint();
            keyMs.push_back(watch.Ms() - keyStart);
        }
    }
    if (args.size() == 2) {
        QFile out;
        if (!out.open(stdout, QIODevice::WriteOnly))
            return 1;
        out.write(FormatRunsDump(*record.txtMain->document()).toUtf8());
        return 0;
    }
    const long peak = PeakRssKiB();
    std::printf("highlight first_ms=%.1f full_ms=%.1f stall_ms=%.1f jump_ms=%.1f peak_kib=%ld "
                "load_ms=%.1f load_peak_kib=%ld relayout_ms=%.1f full_cpu_ms=%.1f load_cpu_ms=%.1f "
                "run_stall_ms=%.1f end_cpu_ms=%.1f key_ms=%.2f key_max_ms=%.2f\n",
                firstMs, fullMs, stallMs, jumpMs, peak, loadMs, loadPeak,
                RelayoutMs(*record.txtMain), fullCpuMs, loadCpuMs, runStallMs, endCpuMs,
                Median(keyMs), *std::max_element(keyMs.begin(), keyMs.end()));
    return 0;
}

// Ways of putting the scan's colours into the document, side by side in one
// process, each on a fresh view of the record, ROUNDS times (default 3):
//   merge    one mergeCharFormat a run, in one edit block (what the program
//            does, less its slices)
//   set      one setCharFormat a run with the run's own format: the same only
//            on text that has no formats of its own
//   insert   each line's text taken out and put back run by run with its
//            formats, in the same undo step
//   joined   the most common format merged over each stretch of coloured
//            runs, then every other run over it where it overrides all of it
//   no-undo  merge with the undo stack off: not a way (the colouring must be
//            undoable), only the share of the undo records
// Prints the median apply_ms (the calls), close_ms (ending the edit block,
// which lays the changed lines out), whether the formats equal merge's and
// whether one undo gives the plain text back.
struct DesignRun {
    int from = 0;
    int to = 0;
    quint8 code = 0;
};

struct DesignFigures {
    double applyMs = 0;
    double closeMs = 0;
    QString dump;
    bool undoRestores = false;
};

void MergeRuns(QTextCursor& cursor, const std::vector<DesignRun>& runs,
               const std::vector<QTextCharFormat>& formats, bool set) {
    for (const DesignRun& r : runs) {
        if (r.code == 0)
            continue;
        cursor.setPosition(r.from);
        cursor.setPosition(r.to, QTextCursor::KeepAnchor);
        if (set)
            cursor.setCharFormat(formats[r.code]);
        else
            cursor.mergeCharFormat(formats[r.code]);
    }
}

void InsertRuns(QTextCursor& cursor, const std::vector<DesignRun>& runs,
                const std::vector<QTextCharFormat>& formats) {
    QTextDocument* document = cursor.document();
    const QString raw = document->toRawText();
    const int last = document->characterCount() - 1;
    size_t k = 0;
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
        const int start = b.position();
        const int end = start + b.length() - 1;
        // The text as read has one format a line.
        const QTextCharFormat old =
            b.begin().atEnd() ? b.charFormat() : b.begin().fragment().charFormat();
        while (k < runs.size() && runs[k].to <= start)
            ++k;
        if (end > start) {
            cursor.setPosition(start);
            cursor.setPosition(end, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            for (size_t m = k; m < runs.size() && runs[m].from < end; ++m) {
                const int a = std::max(runs[m].from, start);
                const int z = std::min(runs[m].to, end);
                QTextCharFormat format = old;
                if (runs[m].code != 0)
                    format.merge(formats[runs[m].code]);
                cursor.insertText(raw.mid(a, z - a), format);
            }
        }
        while (k < runs.size() && runs[k].to <= end)
            ++k;
        if (k < runs.size() && runs[k].from <= end && runs[k].code != 0 && end < last) {
            cursor.setPosition(end);
            cursor.setPosition(end + 1, QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(formats[runs[k].code]);
        }
    }
}

void JoinedRuns(QTextCursor& cursor, const std::vector<DesignRun>& runs,
                const std::vector<QTextCharFormat>& formats, const HtmlPaint& paint) {
    std::vector<int> counts(formats.size());
    for (const DesignRun& r : runs)
        ++counts[r.code];
    counts[0] = 0;
    const quint8 common = quint8(std::max_element(counts.begin(), counts.end()) - counts.begin());
    const HtmlStyles base = paint.StylesOf(common);
    auto overrides = [&](quint8 code) {
        const HtmlStyles s = paint.StylesOf(code);
        return code != 0 && (!base.color || s.color) && (!base.bold || s.bold) &&
               (!base.italic || s.italic);
    };
    for (size_t i = 0; i < runs.size();) {
        size_t j = i;
        while (j < runs.size() && overrides(runs[j].code) &&
               (j == i || runs[j].from == runs[j - 1].to))
            ++j;
        if (j - i < 2) {
            MergeRuns(cursor, {runs[i]}, formats, false);
            i = std::max(j, i + 1);
            continue;
        }
        cursor.setPosition(runs[i].from);
        cursor.setPosition(runs[j - 1].to, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(formats[common]);
        for (size_t m = i; m < j; ++m) {
            if (runs[m].code != common)
                MergeRuns(cursor, {runs[m]}, formats, false);
        }
        i = j;
    }
}

DesignFigures RunDesign(const QString& path, const QString& design) {
    RecordContent content;
    DesignFigures figures;
    if (!ReadRecordFile(path, content).ok())
        return figures;
    RichTextBox box;
    box.resize(1000, 700);
    box.ShowRecord(std::move(content));
    QTextDocument* document = box.document();
    ForceLayout(box);
    const QString plainDump = FormatRunsDump(*document);
    const QString plainText = box.Text();
    HtmlPaint paint(plainText.size());
    ScanHtml(plainText, paint);
    const TextOffsets& offsets = box.Offsets();
    std::vector<DesignRun> runs;
    for (qsizetype i = 0; i < paint.Length();) {
        const qsizetype end = paint.RunEnd(i);
        runs.push_back({int(offsets.ToDoc(i)), int(offsets.ToDoc(end)), paint.CodeAt(i)});
        i = end;
    }
    std::vector<QTextCharFormat> formats(256);
    for (int code = 1; code < 256; ++code)
        formats[size_t(code)] = HtmlCharFormat(paint.StylesOf(quint8(code)));
    if (design == "no-undo")
        document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    figures.applyMs = TimeMs([&] {
        cursor.beginEditBlock();
        if (design == "insert")
            InsertRuns(cursor, runs, formats);
        else if (design == "joined")
            JoinedRuns(cursor, runs, formats, paint);
        else
            MergeRuns(cursor, runs, formats, design == "set");
    });
    figures.closeMs = TimeMs([&] {
        cursor.endEditBlock();
        ForceLayout(box);
    });
    figures.dump = FormatRunsDump(*document);
    if (document->isUndoRedoEnabled()) {
        document->undo();
        figures.undoRestores = FormatRunsDump(*document) == plainDump && box.Text() == plainText;
    }
    return figures;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

int DesignsCommand(const QStringList& args) {
    if (args.isEmpty() || args.size() > 2)
        return 2;
    const int rounds = args.size() == 2 ? std::max(1, args[1].toInt()) : 3;
    const QStringList designs = {"merge", "set", "insert", "joined", "no-undo"};
    std::vector<std::vector<double>> apply(size_t(designs.size())), close(apply);
    std::vector<bool> same(size_t(designs.size()), true), undo(same);
    QString reference;
    // Rounds interleave the designs, so that the machine's load falls on all.
    for (int round = 0; round < rounds; ++round) {
        for (qsizetype d = 0; d < designs.size(); ++d) {
            const DesignFigures f = RunDesign(args[0], designs[d]);
            if (f.dump.isEmpty())
                return 1;
            if (d == 0 && round == 0)
                reference = f.dump;
            apply[size_t(d)].push_back(f.applyMs);
            close[size_t(d)].push_back(f.closeMs);
            same[size_t(d)] = same[size_t(d)] && f.dump == reference;
            undo[size_t(d)] = undo[size_t(d)] && (designs[d] == "no-undo" || f.undoRestores);
        }
    }
    for (qsizetype d = 0; d < designs.size(); ++d) {
        std::printf("design %-8s apply_ms=%.1f close_ms=%.1f total_ms=%.1f same=%d undo_ok=%d\n",
                    qPrintable(designs[d]), Median(apply[size_t(d)]), Median(close[size_t(d)]),
                    Median(apply[size_t(d)]) + Median(close[size_t(d)]), int(same[size_t(d)]),
                    int(undo[size_t(d)]));
    }
    return 0;
}

// The scan alone over the file's text, with no document: its own cost.
int ScanCommand(const QStringList& args) {
    if (args.size() != 1)
        return 2;
    QByteArray bytes;
    if (!ReadRegularFile(args[0], bytes).ok())
        return 1;
    const QString text = ToCrLfText(SplitRecordLines(DecodeText(bytes).text)
                                        .replace(QLatin1Char('\n'), QChar::ParagraphSeparator));
    qsizetype steps = 0;
    const double ms = TimeMs([&] {
        HtmlPaint paint(text.size());
        ScanHtml(text, paint);
        steps = paint.RunEnd(0);
    });
    std::printf("html-scan ms=%.1f chars=%lld\n", ms, static_cast<long long>(text.size()));
    return steps > 0 ? 0 : 1;
}

// Ordinary markup: tags with attributes of every quoting, text, comments.
QByteArray NormalChunk(QRandomGenerator& rng) {
    static const char* const pieces[] = {
        "<p class=\"intro\">Some text between tags, with = signs and 'quotes'.</p>\r\n",
        "<a href=\"page.html\" title='Next page'>next</a> <img src=pic.gif alt=\"A b\">\r\n",
        "<!-- a comment about the layout -->\r\n",
        "<div id=main><span style=\"color: red\">red</span> and <b>bold</b></div>\r\n",
        "<input type=checkbox checked> <br> <td width=\"50%\" align=left>cell</td>\r\n",
        "<meta name=\"description\" content=\"it's a page\">\r\n",
        "    <li><a href='x'>x</a></li>\r\n",
    };
    return pieces[rng.bounded(int(std::size(pieces)))];
}

// A web page as sites serve them: a long style sheet, a script on one
// line, a long JSON string, then markup with comments, images given inline
// as data, tags with long class, data and style values, scripts and links.
QByteArray Page(qsizetype size, QRandomGenerator& rng) {
    static const char* const words[] = {"news", "story",  "the",    "of",    "and",
                                        "city", "report", "market", "music", "review"};
    const auto text = [&](int n) {
        QByteArray t;
        for (int i = 0; i < n; ++i)
            t += QByteArray(i > 0 ? " " : "") + words[rng.bounded(int(std::size(words)))];
        return t;
    };
    QByteArray out = "<!DOCTYPE html>\r\n<html lang=\"en\">\r\n<head>\r\n<meta "
                     "charset=\"utf-8\">\r\n<title>" +
                     text(6) + "</title>\r\n<style>\r\n";
    for (int i = 0; i < 4000; ++i)
        out += QStringLiteral(".c%1 .item-%1 > a:hover, .nav li.k%1 { color: #%2; margin: %3px; "
                              "font: %4px/1.4 \"Helvetica Neue\", Arial, sans-serif; }\r\n")
                   .arg(i)
                   .arg(rng.bounded(1 << 24), 6, 16, QLatin1Char('0'))
                   .arg(i % 17)
                   .arg(10 + i % 8)
                   .toLatin1();
    QByteArray script;
    for (int i = 0; i < 6000; ++i)
        script += "var a" + QByteArray::number(i) + "=function(b,c){return b+c*" +
                  QByteArray::number(i) + ">\"x<y\"?'" + text(3) + "':b&&c};";
    out += "</style>\r\n<script type=\"text/javascript\">" + script + "</script>\r\n";
    out += "<script type=\"application/ld+json\">{\"data\":\"" + QByteArray(200000, 'x') +
           "\"}</script>\r\n</head>\r\n<body class=\"home page-template\">\r\n";
    while (out.size() < size) {
        switch (rng.bounded(6)) {
        case 0:
            out += "<!-- " + text(5 + rng.bounded(400)) + " -->\r\n";
            break;
        case 1: {
            QByteArray data(1000 + rng.bounded(59000), 'A');
            for (char& c : data)
                c = "ABCDEFGHabcdefgh0123+/"[rng.bounded(22)];
            out += "<img src=\"data:image/png;base64," + data + "\" alt=\"" + text(4) + "\">\r\n";
            break;
        }
        case 2: {
            QByteArray classes;
            for (int i = 0; i < 30; ++i)
                classes += " cls-" + QByteArray::number(rng.bounded(999));
            out += "<div class=\"" + classes + "\" data-props='{\"a\":\"" + text(300) +
                   "\"}' style=\"" + QByteArray("color:red;").repeated(50) + "\">\r\n";
            break;
        }
        case 3:
            out += "<script>" + script.left(1000 + rng.bounded(79000)) + "</script>\r\n";
            break;
        default:
            out += "<p id=\"p" + QByteArray::number(rng.bounded(1000000)) + "\">" + text(40) +
                   " <a href=\"https://example.com/" + text(3).replace(' ', '/') +
                   "?q=" + QByteArray(10 + rng.bounded(2990), 'x') + "\">" + text(3) + "</a> " +
                   text(30) + "</p>\r\n";
            break;
        }
    }
    return out + "</body>\r\n</html>\r\n";
}

QByteArray Generate(const QString& kind, qsizetype size, QRandomGenerator& rng) {
    if (kind == "page")
        return Page(size, rng);
    QByteArray out;
    out.reserve(size + 200);
    if (kind == "notag" || kind == "longtag" || kind == "oneline") {
        // One tag with no ">" anywhere, or with its ">" only at the very end:
        // every attribute step then looks that far ahead. Its attributes
        // take a line each, as in a real file, except for "oneline".
        const QByteArray lineEnd = kind == "oneline" ? "" : "\r\n";
        out = "<html";
        while (out.size() < size)
            out += " name=value other=\"quoted\" flag" + lineEnd;
        out.truncate(size - 1);
        out += kind == "notag" ? " " : ">";
    } else if (kind == "spaces") {
        // Thousands of spaces inside each tag, before and between attributes.
        while (out.size() < size) {
            out += "<a";
            out += QByteArray(5000, ' ');
            out += "href=x";
            out += QByteArray(3000, ' ');
            out += ">t</a>\r\n";
        }
    } else if (kind == "quotes") {
        // A value with the other quote inside keeps the tag open, so the rest
        // is stepped over one character at a time.
        while (out.size() < size)
            out += "<a title=\"it's\">text_without_spaces_or_tags_stepped_one_by_one\r\n";
    } else if (kind == "unclosed") {
        // Quotes and comments that never close.
        while (out.size() < size)
            out += "<a b=\"c d='e <!-- f = \"g\r\n";
    } else if (kind == "junk") {
        static const char alphabet[] = "<<>>  ==\"\"''!-/abx\r\n";
        while (out.size() < size)
            out += alphabet[rng.bounded(int(sizeof(alphabet) - 1))];
    } else {
        while (out.size() < size)
            out += NormalChunk(rng);
    }
    out.truncate(size);
    return out;
}

int GenerateCommand(const QStringList& args) {
    if (args.size() < 2 || args.size() > 3)
        return 2;
    QString sizeText = args[1].toUpper();
    qsizetype factor = 1;
    if (sizeText.endsWith('K'))
        factor = 1024;
    else if (sizeText.endsWith('M'))
        factor = 1024 * 1024;
    if (factor != 1)
        sizeText.chop(1);
    bool ok = false;
    const qsizetype size = sizeText.toLongLong(&ok) * factor;
    if (!ok || size < 0)
        return 2;
    QRandomGenerator rng(20240601);
    const QByteArray data = Generate(args.value(2, "normal"), size, rng);
    QFile out(args[0]);
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size())
        return 1;
    return 0;
}

const BenchCommand loadCmd("load", "load FILE", &LoadCommand);
const BenchCommand highlightCmd("highlight", "highlight FILE [--dump] [--in-document]",
                                &HighlightCommand);
const BenchCommand designsCmd("highlight-designs", "highlight-designs FILE [ROUNDS]",
                              &DesignsCommand);
const BenchCommand scanCmd("html-scan", "html-scan FILE", &ScanCommand);
const BenchCommand generateCmd(
    "html-gen",
    "html-gen OUT SIZE[K|M] [normal|notag|longtag|oneline|spaces|quotes|unclosed|junk|page]",
    &GenerateCommand);

} // namespace
