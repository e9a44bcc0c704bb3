// Opening a record in a real, shown window, as a person sees it:
//   open-window FILE [--baseline] [--keys N]
// first_paint_ms= from the Open to the view's first paint after it (a large
//            record shows its first part while the rest loads)
// full_paint_ms= from the Open to the first paint with text down to the
//            view's bottom (where the record is that long)
// ms=        from the Open to the first idle of the event loop once the view
//            has painted the new text
// done_ms=   from the Open until the whole record is in the view
// busy_ms=   from the Open until the process stops using the processor (the
//            view may finish its layout in the background)
// lag_ms=    the longest the event loop kept a 20 ms probe waiting until then,
//            what a key or a pop-up menu would have waited
// end_ms=    with --keys N: moving the caret to the end until the view has
//            painted it there
// key_ms=    with --keys N: the median of N keys typed at the end of the text,
//            each until the view has painted it
// first_keys_ms= with --keys N: the first three of those keys one by one,
//            which the median hides (the first keys may do work once)
// key_max_ms= with --keys N: the slowest of them
// moves_ms=  with --keys N: Backspace, Left, Right, End pressed after them,
//            one by one, each until the view has painted it
// With --keys-early the keys come as soon as the whole record is in, before
// the process goes quiet (busy_ms and lag_ms then include them); with
// --keys-now as soon as the view first painted and went idle, the first key
// waiting for the rest of the record.
// With --ctrl-end, end_ms is a Ctrl+End key pressed in the view (as the
// reader does it) rather than the caret set there.
// middle_ms= with --moves: the scroll bar dragged to the middle of the
//            record until the view has painted the lines there
// rewrap_ms= with --moves: wrapping switched (on, or off where it was on)
//            until the view has painted the record anew
// height_px= how tall the part laid out by then is
// done_peak_kib= the peak resident memory when the whole record was in
// peak_kib=  the peak resident memory
// --stay keeps the window up and idle afterwards, until the process is ended.
// --baseline does the same for a bare shown QTextEdit given the decoded text;
// --wrap-px 0 wraps at the view's edge, PX > 0 at that width.
// It needs an X server (DISPLAY); the other benchmarks run offscreen.
#include "bench.h"
#include "document/record_document.h"
#include "document/record_file.h"
#include "document/rich_text_box.h"
#include "layout/layout_progress.h"
#include "layout/lazy_layout.h"
#include "platform/safe_file.h"
#include "platform/text_codec.h"

#include <QAbstractEventDispatcher>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The size of the main window's view.
constexpr int kViewWidth = 393;
constexpr int kViewHeight = 401;
constexpr int kProbeMs = 20;
// The process counts as idle once it used less than a tenth of the processor
// over this long.
constexpr qint64 kQuietMs = 300;

double CpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Notes when the view's viewport paints.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* viewport) { viewport->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Runs the event loop until the first idle after a paint that came after
// `paintsBefore`; returns that paint count so later waits can follow it.
void RunUntilPaintedAndIdle(const PaintWatch& watch, int paintsBefore) {
    QEventLoop loop;
    auto* dispatcher = QAbstractEventDispatcher::instance();
    const QMetaObject::Connection c =
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
            if (watch.paints > paintsBefore)
                loop.quit();
        });
    // The loop may already have nothing to do; make sure it wakes once.
    QTimer::singleShot(0, &loop, [] {});
    loop.exec();
    QObject::disconnect(c);
}

// When the view first painted after the Open, and when it first painted
// with text down to its bottom.
class FirstPaint : public QObject {
public:
    FirstPaint(QTextEdit& view, const QElapsedTimer& clock) : view(view), clock(clock) {
        view.viewport()->installEventFilter(this);
    }
    double ms = -1;
    double fullMs = -1;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Paint)
            return false;
        const double now = double(clock.nsecsElapsed()) / 1e6;
        if (ms < 0)
            ms = now;
        if (fullMs < 0 && view.document()->documentLayout()->documentSize().height() >=
                              view.verticalScrollBar()->value() + view.viewport()->height())
            fullMs = now;
        return false;
    }

private:
    QTextEdit& view;
    const QElapsedTimer& clock;
};

// The peak memory when the whole record was in the view.
long donePeakKiB = 0;

// Opens the record as the program does; `doneMs` gets when all of it is in.
FileError OpenAsProgram(RichTextBox& txtMain, const QString& path, const QElapsedTimer& clock,
                        double& doneMs) {
    QObject::connect(&txtMain, &RichTextBox::recordLoaded, &txtMain, [&clock, &doneMs] {
        doneMs = double(clock.nsecsElapsed()) / 1e6;
        donePeakKiB = PeakRssKiB();
    });
    return OpenRecordInto(txtMain, path);
}

// The design measured beside the worker's (--design slices): the whole file
// read and decoded at once, its first 64 KB shown, the rest appended to the
// view's own document from the event loop, a slice of about 10 ms at a time.
FileError OpenInSlices(QTextEdit& view, const QString& path, const QElapsedTimer& clock,
                       double& doneMs) {
    auto content = std::make_shared<RecordContent>();
    const FileError error = ReadRecordFile(path, *content);
    if (!error.ok() || content->rich)
        return error;
    const QString& lines = content->lines;
    qsizetype at = lines.indexOf(u'\n', std::min<qsizetype>(lines.size(), 64 << 10));
    at = at < 0 ? lines.size() : at;
    view.document()->setUndoRedoEnabled(false);
    view.setPlainText(lines.first(at));
    auto step = std::make_shared<qsizetype>(1 << 16);
    auto* slices = new QTimer(&view);
    QObject::connect(slices, &QTimer::timeout, &view,
                     [&view, &clock, &doneMs, content, at, step, slices]() mutable {
                         QElapsedTimer slice;
                         slice.start();
                         const QString& text = content->lines;
                         qsizetype end = text.indexOf(u'\n', std::min(text.size(), at + *step));
                         end = end < 0 ? text.size() : end;
                         QTextCursor c(view.document());
                         c.movePosition(QTextCursor::End);
                         c.insertText(text.sliced(at, end - at));
                         at = end;
                         // Slices of about 10 ms, whatever a character costs.
                         const qint64 took = std::max<qint64>(slice.elapsed(), 1);
                         *step = std::clamp<qsizetype>(*step * 10 / took, 4096, 1 << 22);
                         if (at >= text.size()) {
                             slices->stop();
                             doneMs = double(clock.nsecsElapsed()) / 1e6;
                             donePeakKiB = PeakRssKiB();
                         }
                     });
    slices->start(0);
    return {};
}

struct Settled {
    double busyMs = 0;
    double lagMs = 0;
};

// Runs the event loop until the process goes quiet, probing how long events
// wait meanwhile.
// --settle-max-ms: a bare view whose layout never settles (a document past
// Qt's layout limit) is measured until then.
qint64 settleMaxMs = -1;

Settled RunUntilQuiet(const QElapsedTimer& clock) {
    Settled result;
    QEventLoop loop;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    qint64 expected = clock.elapsed() + kProbeMs;
    struct Sample {
        qint64 wall;
        double cpu;
    };
    std::vector<Sample> samples{{clock.elapsed(), CpuMs()}};
    QObject::connect(&probe, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.elapsed();
        if (settleMaxMs >= 0 && now > settleMaxMs) {
            result.busyMs = double(now);
            loop.quit();
        }
        result.lagMs = std::max(result.lagMs, double(now - expected));
        expected = now + kProbeMs;
        samples.push_back({now, CpuMs()});
        // The CPU used over the last quiet period.
        auto first = std::find_if(samples.begin(), samples.end(),
                                  [&](const Sample& s) { return s.wall >= now - kQuietMs; });
        if (first == samples.begin() || now - std::prev(first)->wall < kQuietMs)
            return;
        const Sample& from = *std::prev(first);
        if (samples.back().cpu - from.cpu < double(now - from.wall) / 10.0) {
            result.busyMs = double(from.wall);
            loop.quit();
        }
    });
    probe.start(kProbeMs);
    loop.exec();
    return result;
}

// Shows the view with the keyboard and waits until it has painted and the
// process has gone quiet.
void ShowQuiet(QTextEdit& view, const PaintWatch& watch) {
    view.show();
    view.activateWindow();
    view.setFocus();
    while (!view.windowHandle()->isExposed() || watch.paints == 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    RunUntilQuiet(QElapsedTimer());
}

QString SplitLongLines(const QString& text, qsizetype most) {
    QString out;
    out.reserve(text.size() + text.size() / most + 1);
    qsizetype run = 0;
    for (const QChar c : text) {
        if (c == u'\n') {
            run = 0;
        } else if (++run > most) {
            out += u'\n';
            run = 1;
        }
        out += c;
    }
    return out;
}

struct Keys {
    double endMs = 0;
    double keyMs = 0;
    double keyMaxMs = 0;
    std::vector<double> firstMs;
    std::vector<double> movesMs;
};

struct Moves {
    double middleMs = 0;
    double rewrapMs = 0;
};

Moves MoveAround(QTextEdit& view, const PaintWatch& watch) {
    Moves result;
    result.middleMs = TimeMs([&] {
        const int before = watch.paints;
        QScrollBar* bar = view.verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        RunUntilPaintedAndIdle(watch, before);
    });
    result.rewrapMs = TimeMs([&] {
        const int before = watch.paints;
        const bool wraps = view.lineWrapMode() != QTextEdit::NoWrap;
        if (auto* box = dynamic_cast<RichTextBox*>(&view))
            box->SetRightMargin(wraps ? 1000000.0 : 0.0);
        else
            view.setLineWrapMode(wraps ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
        RunUntilPaintedAndIdle(watch, before);
    });
    return result;
}

// A key pressed and let go on `target` (the view or its viewport), until
// the view has painted it.
double PressKey(QWidget& target, const PaintWatch& watch, int key, Qt::KeyboardModifiers modifiers,
                const QString& text) {
    const int before = watch.paints;
    return TimeMs([&] {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(&target, &press);
        QApplication::sendEvent(&target, &release);
        RunUntilPaintedAndIdle(watch, before);
    });
}

Keys TypeKeys(QTextEdit& view, const PaintWatch& watch, int count, bool ctrlEnd) {
    Keys result;
    if (ctrlEnd) {
        result.endMs =
            PressKey(*view.viewport(), watch, Qt::Key_End, Qt::ControlModifier, QString());
    } else {
        result.endMs = TimeMs([&] {
            QTextCursor end = view.textCursor();
            end.movePosition(QTextCursor::End);
            view.setTextCursor(end);
            RunUntilPaintedAndIdle(watch, watch.paints);
        });
    }
    std::vector<double> times;
    for (int i = 0; i < count; ++i)
        times.push_back(
            PressKey(*view.viewport(), watch, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")));
    result.firstMs.assign(times.begin(), times.begin() + std::min<qsizetype>(times.size(), 3));
    for (const int key :
         {int(Qt::Key_Backspace), int(Qt::Key_Left), int(Qt::Key_Right), int(Qt::Key_End)})
        result.movesMs.push_back(PressKey(*view.viewport(), watch, key, Qt::NoModifier, QString()));
    std::sort(times.begin(), times.end());
    result.keyMs = times.empty() ? 0 : times[times.size() / 2];
    result.keyMaxMs = times.empty() ? 0 : times.back();
    return result;
}

// "a,b,c" of the times.
std::string JoinMs(const std::vector<double>& times) {
    std::string out;
    for (const double t : times) {
        char one[32];
        std::snprintf(one, sizeof one, "%s%.1f", out.empty() ? "" : ",", t);
        out += one;
    }
    return out;
}

int OpenWindow(const QStringList& argsIn) {
    QStringList args = argsIn;
    const bool baseline = args.removeAll(QStringLiteral("--baseline")) > 0;
    const bool moves = args.removeAll(QStringLiteral("--moves")) > 0;
    const bool stay = args.removeAll(QStringLiteral("--stay")) > 0;
    const bool ctrlEnd = args.removeAll(QStringLiteral("--ctrl-end")) > 0;
    const bool keysNow = args.removeAll(QStringLiteral("--keys-now")) > 0;
    const bool keysEarly = args.removeAll(QStringLiteral("--keys-early")) > 0 || keysNow;
    int keys = 0;
    const qsizetype keysAt = args.indexOf(QStringLiteral("--keys"));
    if (keysAt >= 0 && keysAt + 1 < args.size()) {
        keys = args[keysAt + 1].toInt();
        args.remove(keysAt, 2);
    }
    // --split N (with --baseline): lines longer than N characters are cut
    // into blocks of N, to weigh how a view that wraps long lines in blocks
    // of its own would do.
    const qsizetype splitAt = args.indexOf(QStringLiteral("--split"));
    qsizetype split = 0;
    if (splitAt >= 0 && splitAt + 1 < args.size()) {
        split = args[splitAt + 1].toInt();
        args.remove(splitAt, 2);
    }
    const bool inSlices = args.removeAll(QStringLiteral("--design=slices")) > 0;
    const qsizetype settleAt = args.indexOf(QStringLiteral("--settle-max-ms"));
    if (settleAt >= 0 && settleAt + 1 < args.size()) {
        settleMaxMs = args[settleAt + 1].toLongLong();
        args.remove(settleAt, 2);
    }
    const qsizetype wrapAt = args.indexOf(QStringLiteral("--wrap-px"));
    int wrapPx = -1;
    if (wrapAt >= 0 && wrapAt + 1 < args.size()) {
        wrapPx = args[wrapAt + 1].toInt();
        args.remove(wrapAt, 2);
    }
    if (args.size() != 1 || (keysAt >= 0 && keys <= 0)) {
        std::fprintf(stderr, "usage: notelode-bench open-window FILE [--baseline] [--keys N]\n");
        return 2;
    }
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        std::fprintf(stderr, "open-window: needs an X server (set DISPLAY)\n");
        return 2;
    }
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    RichTextBox txtMain;
    QTextEdit bare;
    QTextEdit& view = baseline ? bare : static_cast<QTextEdit&>(txtMain);
    view.resize(kViewWidth, kViewHeight);
    if (wrapPx == 0) {
        view.setLineWrapMode(QTextEdit::WidgetWidth);
    } else if (wrapPx > 0) {
        view.setLineWrapMode(QTextEdit::FixedPixelWidth);
        view.setLineWrapColumnOrWidth(wrapPx);
    }
    PaintWatch watch(view.viewport());
    ShowQuiet(view, watch);

    QElapsedTimer clock;
    clock.start();
    const int paintsBefore = watch.paints;
    const FirstPaint firstPaint(view, clock);
    double doneMs = -1;
    if (baseline) {
        QByteArray bytes;
        if (!ReadRegularFile(args[0], bytes).ok()) {
            std::fprintf(stderr, "open-window: cannot read %s\n", qPrintable(args[0]));
            return 1;
        }
        QString text = DecodeText(bytes).text;
        bytes = QByteArray();
        if (split > 0)
            text = SplitLongLines(text, split);
        bare.setPlainText(text);
    } else {
        const FileError error = inSlices ? OpenInSlices(txtMain, args[0], clock, doneMs)
                                         : OpenAsProgram(txtMain, args[0], clock, doneMs);
        if (!error.ok()) {
            std::fprintf(stderr, "open-window: %d %s\n", error.number,
                         qPrintable(error.description));
            return 1;
        }
    }
    const double loadMs = double(clock.nsecsElapsed()) / 1e6;
    const long loadPeakKiB = PeakRssKiB();
    RunUntilPaintedAndIdle(watch, paintsBefore);
    const double idleMs = double(clock.nsecsElapsed()) / 1e6;
    std::optional<Keys> typed;
    if (keys > 0 && keysEarly) {
        while (!baseline && !keysNow && doneMs < 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        typed = TypeKeys(view, watch, keys, ctrlEnd);
    }
    const Settled settled = RunUntilQuiet(clock);
    if (baseline) {
        doneMs = loadMs;
        donePeakKiB = loadPeakKiB;
    }
    const char* name = baseline ? "open-window-baseline" : "open-window";
    std::printf("%s load_ms=%.1f first_paint_ms=%.1f full_paint_ms=%.1f ms=%.1f done_ms=%.1f "
                "busy_ms=%.1f lag_ms=%.1f",
                name, loadMs, firstPaint.ms, firstPaint.fullMs, idleMs, doneMs, settled.busyMs,
                settled.lagMs);
    if (keys > 0) {
        if (!typed)
            typed = TypeKeys(view, watch, keys, ctrlEnd);
        std::printf(" end_ms=%.1f key_ms=%.1f first_keys_ms=%s key_max_ms=%.1f moves_ms=%s",
                    typed->endMs, typed->keyMs, JoinMs(typed->firstMs).c_str(), typed->keyMaxMs,
                    JoinMs(typed->movesMs).c_str());
    }
    if (moves) {
        const Moves moved = MoveAround(view, watch);
        std::printf(" middle_ms=%.1f rewrap_ms=%.1f", moved.middleMs, moved.rewrapMs);
    }
    // The height laid out so far: asking the layout for its size would lay
    // out the rest first, which past its limit may never end.
    // The program's own layout knows its whole height (estimated where it
    // has laid out nothing yet) without laying out anything.
    QAbstractTextDocumentLayout* layout = view.document()->documentLayout();
    const double heightPx = IsLazyLayout(layout) ? layout->documentSize().height()
                                                 : MeasureLayoutProgress(*view.document()).bottom;
    std::printf(" blocks=%d height_px=%.0f done_peak_kib=%ld peak_kib=%ld\n",
                view.document()->blockCount(), heightPx, donePeakKiB, PeakRssKiB());
    if (stay) {
        // For a watcher outside (bench/peer_load.py): the window stays up and
        // idle, as an editor's does once the file is in.
        std::fflush(stdout);
        return QApplication::exec();
    }
    return 0;
}

// Keys while a record loads, as a user presses them in the real window:
//   keys-during-load FILE [MS...]
// For each MS (default 50 and 150): the record opened, at MS after the Open a
// letter (letter_ms: until the view has painted it), then Ctrl+End (end_ms:
// until painted at the record's end), then another letter (letter_at_end_ms);
// loading= whether the load was still going when the first letter went in,
// loading_after_end= after the Ctrl+End. Checks that the letters landed at
// the start and the end, and the caret after the last; then, the whole record
// in, Ctrl+A (select_all_ms).
int KeysDuringLoad(const QStringList& args) {
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: notelode-bench keys-during-load FILE [MS...]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "keys-during-load: needs an X server (set DISPLAY)\n");
        return 2;
    }
    QList<int> moments;
    for (qsizetype i = 1; i < args.size(); ++i)
        moments << args[i].toInt();
    if (moments.isEmpty())
        moments = {50, 150};
    for (const int moment : moments) {
        RichTextBox txtMain;
        txtMain.resize(kViewWidth, kViewHeight);
        PaintWatch watch(txtMain.viewport());
        ShowQuiet(txtMain, watch);
        QElapsedTimer clock;
        clock.start();
        const FileError error = OpenRecordInto(txtMain, args[0]);
        if (!error.ok()) {
            std::fprintf(stderr, "keys-during-load: %d %s\n", error.number,
                         qPrintable(error.description));
            return 1;
        }
        while (clock.elapsed() < moment)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const bool loading = txtMain.IsLoading();
        const double letterMs =
            PressKey(txtMain, watch, Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
        const double endMs = PressKey(txtMain, watch, Qt::Key_End, Qt::ControlModifier, QString());
        const bool loadingAfterEnd = txtMain.IsLoading();
        const double atEndMs =
            PressKey(txtMain, watch, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
        const QString text = txtMain.Text();
        const bool right =
            text.startsWith(u'q') && text.endsWith(u'z') && txtMain.SelStart() == text.size();
        // Once it is in, Ctrl+A on the whole record.
        const double allMs = PressKey(txtMain, watch, Qt::Key_A, Qt::ControlModifier, QString());
        std::printf("keys-during-load at_ms=%d loading=%d letter_ms=%.1f end_ms=%.1f "
                    "loading_after_end=%d letter_at_end_ms=%.1f right=%d select_all_ms=%.1f\n",
                    moment, int(loading), letterMs, endMs, int(loadingAfterEnd), atEndMs,
                    int(right), allMs);
    }
    return 0;
}

const BenchCommand duringCommand("keys-during-load", "keys-during-load FILE [MS...]",
                                 KeysDuringLoad, BenchDisplay::Real);

const BenchCommand openWindowCommand(
    "open-window",
    "open-window FILE [--baseline [--split N]] [--keys N [--ctrl-end] [--keys-early|--keys-now]] "
    "[--wrap-px PX] [--settle-max-ms MS] [--design=slices] [--moves] [--stay]",
    OpenWindow, BenchDisplay::Real);

} // namespace
