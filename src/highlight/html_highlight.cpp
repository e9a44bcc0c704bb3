#include "html_highlight.h"

#include "highlight/colour_target.h"
#include "highlight/held_input.h"
#include "highlight/html_paint.h"
#include "highlight/html_scan.h"
#include "layout/formats_only.h"
#include "layout/lazy_layout.h"
#include "layout/view_formats.h"
#include "platform/bgr_color.h"
#include "platform/contrast.h"
#include "platform/dialogs.h"
#include "platform/text_offsets.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFontMetricsF>
#include <QProgressBar>
#include <QProgressDialog>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <optional>
#include <stdexcept>

// While the edit block of a slice stays open across a yield, the layout of
// the lines merged so far is out of date, and a repaint would draw them with
// the glyphs of their old fonts; the view is repainted once the block is
// closed.
class UpdateHold {
public:
    explicit UpdateHold(QWidget* viewport) {
        if (viewport && viewport->updatesEnabled()) {
            this->viewport = viewport;
            viewport->setUpdatesEnabled(false);
        }
    }
    ~UpdateHold() {
        if (viewport)
            viewport->setUpdatesEnabled(true);
    }
    UpdateHold(const UpdateHold&) = delete;
    UpdateHold& operator=(const UpdateHold&) = delete;

private:
    QPointer<QWidget> viewport;
};

namespace {

// The share of the progress bar that the scan takes; merging and laying out
// the rest go by position in the document.
constexpr double kScanShare = 0.05;
// A line longer than this is laid out in one call whatever the run does, so
// it is merged a piece at a time with its slice's edit block held open, and
// laid out once when the slice ends.
constexpr int kLongLine = 20000;
constexpr int kMergePiece = 4096;
// A block longer than this keeps its glyphs (see KeepLongLineGlyphs): the
// pieces a long line is shown in are each this long or more but the last.
constexpr int kKeepGlyphsFrom = 1024;
constexpr int kLongestLineFirst = 2 * 1024 * 1024;
// While Qt lays a document out lazily, an edit stops the layout at the first
// check point (every 2000 pixels) some 1000 characters past where the lazy
// layout stood; a slice that ended sooner would leave the lines after it
// without a layout. Slices are made well taller than that.
constexpr double kMinSliceHeight = 6000;
constexpr int kMinSliceChars = 4000;
// Characters coloured in the view between two looks at the window's events:
// a few milliseconds' work.
constexpr int kViewSlice = 128 * 1024;
constexpr int kViewSliceLaidOut = 16 * 1024;
// Characters laid out per call while the run finishes the layout itself.
constexpr int kLayoutStep = 2000;

// BASIC's error numbers, which the program's messages have always used.
constexpr int kErrOutOfMemory = 7;
constexpr int kErrInternal = 51;

class SteppingPaint : public HtmlPaint {
public:
    SteppingPaint(qsizetype length, std::function<bool(qsizetype)> step)
        : HtmlPaint(length), step(std::move(step)) {}
    bool StepDone(qsizetype position) override { return step(position); }

private:
    std::function<bool(qsizetype)> step;
};

// Holds back the layout's own timer, which would lay out in steps that
// double each time up to a few hundred milliseconds, while the run lays out
// in short slices.
class LayoutTimerHold : public QObject {
public:
    explicit LayoutTimerHold(QObject* layout) : layout(layout) {
        if (layout)
            layout->installEventFilter(this);
    }
    ~LayoutTimerHold() override {
        if (layout)
            layout->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Timer; }

private:
    QPointer<QObject> layout;
};

class ScopeExit {
public:
    explicit ScopeExit(std::function<void()> f) : f(std::move(f)) {}
    ~ScopeExit() { f(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    std::function<void()> f;
};

// A long line is shaped again, as a whole, for every paint and every hit
// test unless its layout keeps its glyphs; a jump to its end would then cost
// as much as laying it out. Coloured, each change of colour is an item to
// shape: a screen of the pieces of long lines took some 30 ms a paint.
void KeepLongLineGlyphs(QTextDocument& document) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.length() > kKeepGlyphsFrom && block.layout())
            block.layout()->setCacheEnabled(true);
    }
}

// Whether every character format the document holds is empty: then no
// character has a format of its own.
bool OnlyPlainText(const QTextDocument& document) {
    const QList<QTextFormat> formats = document.allFormats();
    return std::all_of(formats.begin(), formats.end(), [](const QTextFormat& f) {
        return !f.isCharFormat() || f.properties().isEmpty();
    });
}

double LineHeight(const QTextDocument& document) {
    return std::max(1.0, QFontMetricsF(document.defaultFont()).lineSpacing());
}

} // namespace

HtmlHighlighter::HtmlHighlighter(ColourTarget& txtMain, Dialogs& dialogs, QWidget* parent,
                                 Hooks hooks)
    : txtMain(txtMain), dialogs(dialogs), parent(parent), hooks(std::move(hooks)),
      view(&txtMain.Edit()) {
    if (!this->hooks.elapsedMs) {
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        this->hooks.elapsedMs = [clock] { return clock->elapsed(); };
    }
    if (!this->hooks.yield)
        this->hooks.yield = [](bool) { QCoreApplication::processEvents(); };
    if (!this->hooks.assistiveTechnology)
        this->hooks.assistiveTechnology = [] { return QAccessible::isActive(); };
}

HtmlHighlighter::~HtmlHighlighter() {
    CloseProgress();
}

namespace {
// How much of a line that runs on past the view's right edge, `across`
// pixels from the line's start, shows: colouring more than shows costs the
// layout and every paint of the line, while a hit test would shape all of
// it. The characters' own advances, a quarter more of them for kerning and
// marks, bound it instead; colours never make text narrower.
int ShownChars(const QTextBlock& block, int across) {
    if (block.length() <= across)
        return across;
    double width = 0;
    int chars = 0;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd() && width <= across; ++it) {
        const QTextFragment fragment = it.fragment();
        const QFontMetricsF metrics(fragment.charFormat().font());
        const QString text = fragment.text();
        for (qsizetype i = 0; i < text.size() && width <= across; ++i, ++chars)
            width += std::max(0.0, metrics.horizontalAdvance(text[i]));
    }
    return std::min(across, chars + chars / 4 + 8);
}
} // namespace

HtmlHighlighter::Outcome HtmlHighlighter::Run() {
    QTextDocument* document = txtMain.Edit().document();
    QObject guard;
    // While an edit block is open the document reports nothing, so a change
    // of its length is watched as well.
    QObject::connect(document, &QTextDocument::contentsChange, &guard, [this](int, int, int) {
        if (!applying)
            changedElsewhere = true;
    });
    startLength = document->characterCount();
    wasModified = document->isModified();
    undoStepsBefore = document->availableUndoSteps();
    plainBefore = OnlyPlainText(*document);
    inView = ColoursInTheView(*document);
    lastYieldMs = hooks.elapsedMs();
    // Delivered when the run has ended, whichever way.
    HeldInput held;
    heldInput = &held;
    try {
        qsizetype n = 0;
        bool coloured = false;
        {
            LayoutTimerHold timerHold(document->documentLayout());
            KeepLongLineGlyphs(*document);
            const std::vector<Span> visible = VisibleSpans();
            const TextOffsets offsets = txtMain.Offsets();
            std::unique_ptr<HtmlPaint> paint;
            {
                const QString text = txtMain.Text();
                n = text.size();
                if (!Scan(text, paint, offsets, visible))
                    return StopOutcome();
            }
            if (!visibleDone)
                ColourSpans(*paint, offsets, visible);
            if (inView) {
                coloured = ColourViewInSlices(*paint, offsets) && FinishLayout();
            } else {
                const int visibleEnd = visible.empty() ? 0 : visible.back().to;
                coloured = ColourInSlices(*paint, offsets, visibleEnd) && FinishLayout();
            }
        }
        if (!coloured)
            return StopOutcome();
        RestoreModified();
        CloseProgress();
        txtMain.SetSelStart(n);
        txtMain.SetSelLength(0);
        return Outcome::Done;
    } catch (const std::bad_alloc&) {
        Fail(kErrOutOfMemory, QCoreApplication::translate("HtmlHighlight", "Out of memory"));
    } catch (const std::length_error&) {
        Fail(kErrOutOfMemory, QCoreApplication::translate("HtmlHighlight", "Out of memory"));
    } catch (const std::exception& e) {
        Fail(kErrInternal, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        Fail(kErrInternal, QCoreApplication::translate("HtmlHighlight", "Internal error"));
    }
    return Outcome::Failed;
}

std::vector<HtmlHighlighter::Span> HtmlHighlighter::VisibleSpans() const {
    QTextDocument* document = txtMain.Edit().document();
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    const QRect area = txtMain.Edit().viewport()->rect();
    const int last = document->characterCount() - 1;
    // A hit test in the page's top margin can land anywhere; one just below
    // it finds the top line, and the one before it may still show a little.
    const int margin = int(std::ceil(document->documentMargin()));
    const int first = txtMain.Edit().cursorForPosition(QPoint(0, margin + 1)).position();
    QTextBlock block = document->findBlock(first);
    if (block.previous().isValid())
        block = block.previous();
    const double bottom = txtMain.Edit().verticalScrollBar()->value() + area.height();
    // At least one pixel a character: a bound for the part of a line in view
    // that needs no hit test, which would shape the whole line.
    const int across = txtMain.Edit().horizontalScrollBar()->value() + area.width() + 1;
    const int rows = int(area.height() / LineHeight(*document)) + 1;
    // Unless the view wraps lines, only the start of a line shows, up to the
    // right edge: the pieces of a long line each show as much.
    const bool wraps = txtMain.Edit().lineWrapMode() != QTextEdit::NoWrap;
    std::vector<Span> spans;
    bool any = false;
    auto add = [&](int from, int to) {
        any = any || to > from;
        if (!spans.empty() && spans.back().to >= from)
            spans.back().to = std::max(spans.back().to, to);
        else
            spans.push_back({from, to});
    };
    for (; block.isValid(); block = block.next()) {
        if (any && layout->blockBoundingRect(block).top() >= bottom)
            break;
        const int start = block.position();
        const int end = std::min(start + block.length(), last);
        if (block.length() > kLongLine) {
            // Showing a line's colours means laying all of it out: worth it
            // first only while that takes a fraction of a second.
            const int from = std::max(first, start);
            if (block.length() <= kLongestLineFirst)
                add(from, std::min(end, from + across * rows));
            break;
        }
        add(start, wraps ? end : std::min(end, start + ShownChars(block, across)));
    }
    return spans;
}

bool HtmlHighlighter::Scan(const QString& text, std::unique_ptr<HtmlPaint>& paint,
                           const TextOffsets& offsets, const std::vector<Span>& visible) {
    const qsizetype n = text.size();
    // Every selection of a later step starts at most one character before
    // its scan position, so what lies further back is final.
    const qsizetype visibleEnd = visible.empty() ? 0 : offsets.ToText(visible.back().to);
    HtmlPaint* painted = nullptr;
    paint = std::make_unique<SteppingPaint>(n, [&, this](qsizetype p) {
        if (!visibleDone && p - 2 >= visibleEnd)
            ColourSpans(*painted, offsets, visible);
        return Continue(kScanShare * double(p) / double(n));
    });
    painted = paint.get();
    return ScanHtml(text, *paint);
}

void HtmlHighlighter::ColourSpans(const HtmlPaint& paint, const TextOffsets& offsets,
                                  const std::vector<Span>& spans) {
    visibleDone = true;
    if (!view || spans.empty())
        return;
    if (inView) {
        for (const Span& span : spans)
            WriteToView(paint, offsets, span.from, span.to);
        yieldNow = true;
        return;
    }
    QTextCursor cursor(view->document());
    OpenSlice(cursor);
    for (const Span& span : spans)
        Merge(cursor, paint, offsets, span.from, span.to);
    CloseSlice(cursor);
    // Let the window show it at once.
    yieldNow = true;
}

struct HtmlHighlighter::FormatCache {
    std::array<std::optional<QTextCharFormat>, 256> formats;
};

struct HtmlHighlighter::ViewCodes {
    QPointer<ViewFormats> formats;
    // What the view showed before the run, for its undo step, which is added
    // as the run first shows a colour.
    ViewFormats::Snapshot before;
    bool stepAdded = false;
    // The view's code for a character that had code `old` and takes the
    // paint's code `code`, at old * 256 + code; -1 until asked.
    std::vector<qint16> merged = std::vector<qint16>(size_t(256) * 256, -1);
};

bool HtmlHighlighter::ColoursInTheView(const QTextDocument& document) const {
    if (const ViewFormats* formats = ViewFormats::Find(document); formats && !formats->IsEmpty())
        return true;
    return plainBefore &&
           document.characterCount() >= hooks.viewFormatsFrom.value_or(kViewFormatsFrom) &&
           !hooks.assistiveTechnology();
}

namespace {
// Text offsets to document positions for runs that come in order. Inside a
// block the two move on together but for the line ends in it (lines share
// blocks in a large record), each two characters of text and one of the
// document: a block needs one search and one reading of its text instead of
// a search a run, which cost many where a long line shows in pieces or
// lines share blocks.
class RunPositions {
public:
    RunPositions(const QTextDocument& document, const TextOffsets& offsets)
        : document(document), offsets(offsets) {}

    int ToDoc(qsizetype textOffset) {
        if (textOffset >= linearFrom && textOffset <= linearTo && textOffset >= lastOffset)
            return InBlock(textOffset);
        const qsizetype position = offsets.ToDoc(textOffset);
        Follow(document.findBlock(int(position)));
        return int(position);
    }

private:
    void Follow(const QTextBlock& block) {
        linearFrom = 1;
        linearTo = 0;
        lineEnds.clear();
        passed = 0;
        lastOffset = 0;
        if (!block.isValid())
            return;
        start = block.position();
        const int separator = start + block.length() - 1;
        textStart = offsets.ToText(start);
        const qsizetype textEnd = offsets.ToText(separator);
        // A line end inside the block is two characters of text; the first
        // offset of a piece is also the end of the piece before.
        const qsizetype inside = textEnd - textStart - (separator - start);
        if (inside < 0)
            return;
        if (inside > 0) {
            const QString text = block.text();
            for (qsizetype i = 0; i < text.size(); ++i) {
                if (IsLineEnd(text[i]))
                    lineEnds.push_back(i);
            }
            if (qsizetype(lineEnds.size()) != inside)
                return;
        }
        linearFrom = textStart + 1;
        linearTo = textEnd;
    }

    int InBlock(qsizetype textOffset) {
        lastOffset = textOffset;
        // As TextOffsets counts them: an offset past a line end's LF is one
        // document position less.
        while (passed < lineEnds.size() &&
               textStart + lineEnds[passed] + qsizetype(passed) + 1 < textOffset)
            ++passed;
        return int(start + (textOffset - textStart) - qsizetype(passed));
    }

    const QTextDocument& document;
    const TextOffsets& offsets;
    qsizetype linearFrom = 1;
    qsizetype linearTo = 0;
    qsizetype textStart = 0;
    int start = 0;
    // Where the line ends inside the block are, from its start, and how
    // many of them the runs have passed.
    std::vector<qsizetype> lineEnds;
    size_t passed = 0;
    qsizetype lastOffset = 0;
};

// Calls `run(code, from, to)` for the paint's runs over the document
// positions [from, to), in order. With `reach`, the runs of a text offset
// more on either side come too: a join between the pieces of a long line
// is a document position of no text offset of its own, which the run of
// the offset after it covers.
template <typename Run>
void ForEachRun(const QTextDocument& document, const HtmlPaint& paint, const TextOffsets& offsets,
                int from, int to, Run&& run, int reach = 0) {
    RunPositions positions(document, offsets);
    const qsizetype end = std::min(offsets.ToText(to) + reach, paint.Length());
    qsizetype i = std::max<qsizetype>(offsets.ToText(from) - reach, 0);
    int a = positions.ToDoc(i);
    while (i < end) {
        const qsizetype runEnd = paint.RunEnd(i, end);
        const int b = positions.ToDoc(runEnd);
        run(paint.CodeAt(i), a, b);
        i = runEnd;
        a = b;
    }
}
} // namespace

void HtmlHighlighter::Merge(QTextCursor& cursor, const HtmlPaint& paint, const TextOffsets& offsets,
                            int from, int to) {
    if (!formatCache)
        formatCache = std::make_unique<FormatCache>();
    ForEachRun(*cursor.document(), paint, offsets, from, to,
               [&](quint8 code, int a, int b) { MergeRun(cursor, paint, code, a, b); });
}

void HtmlHighlighter::WriteToView(const HtmlPaint& paint, const TextOffsets& offsets, int from,
                                  int to) {
    if (!view)
        return;
    QTextDocument& document = *view->document();
    if (!viewCodes) {
        viewCodes = std::make_unique<ViewCodes>();
        viewCodes->formats = &ViewFormats::Of(document);
        viewCodes->formats->Compact();
        viewCodes->before = viewCodes->formats->Take();
    }
    ViewFormats* formats = viewCodes->formats;
    if (!formats)
        return;
    if (!viewCodes->stepAdded) {
        formats->AddUndoStep(std::move(viewCodes->before));
        viewCodes->stepAdded = true;
    }
    from = std::clamp(from, 0, document.characterCount());
    to = std::clamp(to, from, document.characterCount());
    // As the document's formats would take them: merged into what the view
    // shows already, and left as they are where the paint sets nothing.
    std::vector<quint8> codes = formats->CodesOf(from, to);
    const QColor background = view->palette().color(QPalette::Base);
    ForEachRun(
        document, paint, offsets, from, to,
        [&](quint8 code, int a, int b) {
            for (int k = std::max(a, from); code != 0 && k < std::min(b, to); ++k) {
                quint8& c = codes[size_t(k - from)];
                qint16& slot = viewCodes->merged[size_t(c) * 256 + code];
                if (slot < 0) {
                    QTextCharFormat format = formats->FormatOf(c);
                    format.merge(HtmlCharFormat(paint.StylesOf(code), background));
                    slot = formats->CodeFor(format);
                }
                c = quint8(slot);
            }
        },
        1);
    formats->Write(from, codes);
}

bool HtmlHighlighter::ColourViewInSlices(const HtmlPaint& paint, const TextOffsets& offsets) {
    for (int from = 0; view && from < view->document()->characterCount();) {
        const QTextDocument& document = *view->document();
        const int count = document.characterCount();
        // A block laid out already (one in view) is laid out again with its
        // colours at the next paint: a slice holds few of them.
        int to = from;
        int laidOut = 0;
        for (QTextBlock block = document.findBlock(from);
             block.isValid() && to - from < kViewSlice && laidOut < kViewSliceLaidOut;
             block = block.next()) {
            to = block.position() + block.length();
            if (block.layout() && block.layout()->lineCount() > 0)
                laidOut += block.length();
        }
        to = std::clamp(to, from + 1, count);
        WriteToView(paint, offsets, from, to);
        // That laying out comes at the next look at the window's events,
        // which comes at once, before more of it piles up.
        yieldNow = yieldNow || laidOut > 0;
        from = to;
        if (!Continue(kScanShare + (1 - kScanShare) * double(from) / double(count)))
            return false;
    }
    return view != nullptr;
}

void HtmlHighlighter::MergeRun(QTextCursor& cursor, const HtmlPaint& paint, quint8 code, int from,
                               int to) {
    if (code == 0 || from >= to)
        return;
    auto& format = formatCache->formats[code];
    if (!format)
        format =
            HtmlCharFormat(paint.StylesOf(code), txtMain.Edit().palette().color(QPalette::Base));
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    // Where the text had no formats of its own, merging gives the run's
    // format alone, which setting it gives a tenth faster.
    if (plainBefore)
        cursor.setCharFormat(*format);
    else
        cursor.mergeCharFormat(*format);
}

void HtmlHighlighter::OpenSlice(QTextCursor& cursor) {
    // The run's first edit block starts its undo step; every later one joins
    // it, so undo takes the whole colouring back at once.
    if (runStepStarted)
        cursor.joinPreviousEditBlock();
    else
        cursor.beginEditBlock();
}

void HtmlHighlighter::CloseSlice(QTextCursor& cursor) {
    // Qt lays out the lines that the block changed as it closes. Unless the
    // text changed meanwhile (which stops the run), the change it reports
    // is the slice's formats alone.
    applying = true;
    {
        std::optional<FormatsOnlyChange> formatsOnly;
        if (view && view->document()->characterCount() == startLength)
            formatsOnly.emplace(*view->document());
        cursor.endEditBlock();
    }
    applying = false;
    sliceHold.reset();
    if (!runStepStarted && view && view->document()->availableUndoSteps() > undoStepsBefore)
        runStepStarted = true;
}

bool HtmlHighlighter::ColourInSlices(const HtmlPaint& paint, const TextOffsets& offsets,
                                     int visibleEnd) {
    if (!view)
        return false;
    QTextDocument* document = view->document();
    const int last = document->characterCount() - 1;
    const int sliceBlocks = int(std::ceil(kMinSliceHeight / LineHeight(*document)));
    // With few lines, laying out every slice where it stands costs little.
    // With many, each slice would move every line below it, so the layout
    // starts afresh from the top and each slice continues it.
    // A layout of the program's own lays out only what is shown, and needs
    // none of this pacing.
    const bool ownLayout = IsLazyLayout(document->documentLayout());
    const bool lazy = !ownLayout && document->blockCount() > 2 * sliceBlocks;
    if (lazy)
        RestartLayout();
    else
        document->documentLayout()->documentSize();
    const int minBlocks = lazy ? sliceBlocks : 0;
    const int minChars = lazy ? kMinSliceChars : 0;
    auto done = [&](int position) {
        return kScanShare + (1 - kScanShare) * double(position) / double(std::max(last, 1));
    };

    QTextCursor cursor(document);
    // The first line that the lazy layout has not reached yet.
    QTextBlock unlaid = document->begin();
    for (QTextBlock block = document->begin(); block.isValid();) {
        bool open = true;
        OpenSlice(cursor);
        const ScopeExit close([&] {
            if (open)
                CloseSlice(cursor);
        });
        if (lazy && unlaid.isValid() && unlaid.position() < block.position())
            TouchForLayout(cursor, unlaid.position());
        int blocks = 0;
        int chars = 0;
        while (block.isValid()) {
            const int start = block.position();
            const int end = std::min(start + block.length(), last);
            const bool longLine = block.length() > kLongLine;
            for (int from = start; from < end;) {
                const int to = longLine ? std::min(end, from + kMergePiece) : end;
                Merge(cursor, paint, offsets, from, to);
                from = to;
                if (from < end && !ContinueInSlice(done(from)))
                    return false;
            }
            if (longLine) {
                // The layout must run on past the long line within this slice.
                blocks = 0;
                chars = 0;
            } else {
                ++blocks;
                chars += block.length();
            }
            block = block.next();
            if (!block.isValid() || !TimeToYield())
                continue;
            if (blocks >= minBlocks && chars >= minChars)
                break;
            if (!ContinueInSlice(done(block.position())))
                return false;
        }
        open = false;
        CloseSlice(cursor);
        if (lazy && block.isValid())
            KeepLayoutClose(block, unlaid, sliceBlocks / 2);
        while (lazy && unlaid.isValid() && unlaid.layout() && unlaid.layout()->lineCount() > 0)
            unlaid = unlaid.next();
        if (scrollHold && (!block.isValid() || block.position() >= visibleEnd))
            RestoreScroll();
        if (!Continue(done(block.isValid() ? block.position() : last)))
            return false;
    }
    return true;
}

void HtmlHighlighter::KeepLayoutClose(const QTextBlock& next, const QTextBlock& unlaid,
                                      int distance) {
    // A slice lays out only a check point or two; left alone, the layout
    // would fall ever further behind the merged lines, and every slice
    // would reach back to it. It is taken up to some distance before the
    // next slice, so that it stops at a check point short of that slice.
    QTextBlock behind = next;
    for (int i = 0; i < distance && behind.previous().isValid(); ++i)
        behind = behind.previous();
    if (unlaid.isValid() && unlaid.position() < behind.position())
        view->document()->documentLayout()->blockBoundingRect(behind);
}

void HtmlHighlighter::TouchForLayout(QTextCursor& cursor, int position) {
    // The lines between the lazy layout and this slice are merged but not yet
    // laid out. Marking the first of them changed makes the layout go on
    // from there as the slice closes; otherwise it would start again from
    // this slice's first line and lay out twice what the last check point
    // had already passed.
    cursor.setPosition(position);
    cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(QTextCharFormat());
}

void HtmlHighlighter::RestartLayout() {
    QTextDocument* document = view->document();
    savedVertical = view->verticalScrollBar()->value();
    savedHorizontal = view->horizontalScrollBar()->value();
    // The new layout reaches the lines in view only after a few slices: keep
    // the view as it is until then, rather than show the top of the page.
    if (savedVertical > 0 || savedHorizontal > 0)
        scrollHold = std::make_unique<UpdateHold>(view->viewport());
    // A page size set anew forgets every line's layout and starts a lazy
    // layout from the top, which the slices continue as they end.
    document->setPageSize(document->pageSize());
}

void HtmlHighlighter::RestoreScroll() {
    if (view) {
        view->verticalScrollBar()->setValue(savedVertical);
        view->horizontalScrollBar()->setValue(savedHorizontal);
    }
    scrollHold.reset();
}

bool HtmlHighlighter::FinishLayout() {
    if (!view)
        return false;
    QTextDocument* document = view->document();
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    if (IsLazyLayout(layout)) {
        if (scrollHold)
            RestoreScroll();
        return YieldBeforeTheEnd();
    }
    const int last = document->characterCount() - 1;
    // The last slice has normally laid out the rest; asking for a block's
    // place lays the document out up to it where it has not.
    for (int target = 0; target < last;) {
        target = std::min(target + kLayoutStep, last);
        layout->blockBoundingRect(document->findBlock(target));
        if (!Continue(1.0) || !view)
            return false;
    }
    RepairLayout();
    layout->documentSize();
    if (scrollHold)
        RestoreScroll();
    return YieldBeforeTheEnd();
}

bool HtmlHighlighter::YieldBeforeTheEnd() {
    // The caret goes to the end next, and the view with it, where a screen
    // of coloured lines is laid out and painted for the first time: the
    // window takes its events first, so that the work left since the last
    // look at them does not add to that.
    yieldNow = true;
    return Continue(1.0);
}

void HtmlHighlighter::RepairLayout() {
    // Should a line have been left without a layout, lay it out now rather
    // than leave a gap in the page.
    QTextDocument* document = view->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (!block.isVisible() || !block.layout() || block.layout()->lineCount() > 0)
            continue;
        const int from = block.position();
        while (block.next().isValid() && block.next().layout() &&
               block.next().layout()->lineCount() == 0)
            block = block.next();
        document->markContentsDirty(from, block.position() + block.length() - from);
    }
}

bool HtmlHighlighter::TimeToYield() const {
    return hooks.elapsedMs() - lastYieldMs >= kYieldIntervalMs;
}

bool HtmlHighlighter::Continue(double done) {
    if (!yieldNow && !TimeToYield())
        return !Stopped();
    return Yield(done);
}

bool HtmlHighlighter::ContinueInSlice(double done) {
    if (!TimeToYield())
        return !Stopped();
    // Held until the slice ends: giving updates back between two of its
    // yields would repaint the view in the next one.
    if (!sliceHold)
        sliceHold = std::make_unique<UpdateHold>(view ? view->viewport() : nullptr);
    return Yield(done);
}

bool HtmlHighlighter::Yield(double done) {
    yieldNow = false;
    const qint64 now = hooks.elapsedMs();
    // No box that would be gone again before it could be read.
    if (!progress && !progressShown && now >= kProgressAfterMs && done > 0 &&
        double(now) * (1 - done) / done >= double(kProgressAfterMs))
        ShowProgress();
    if (progress && bar)
        bar->setValue(int(done * 1000));
    hooks.yield(progressShown);
    lastYieldMs = hooks.elapsedMs();
    if (progressShown && (!progress || progress->wasCanceled()))
        cancelled = true;
    return !Stopped();
}

bool HtmlHighlighter::Stopped() const {
    return !view || changedElsewhere || cancelled ||
           view->document()->characterCount() != startLength;
}

HtmlHighlighter::Outcome HtmlHighlighter::StopOutcome() {
    if (scrollHold)
        RestoreScroll();
    CloseProgress();
    RestoreModified();
    return cancelled ? Outcome::Cancelled : Outcome::Interrupted;
}

void HtmlHighlighter::ShowProgress() {
    progress = new QProgressDialog(
        QCoreApplication::translate("HtmlHighlight", "Highlighting HTML code..."),
        QCoreApplication::translate("HtmlHighlight", "Cancel"), 0, 1000, parent);
    progressShown = true;
    progress->setWindowTitle(QStringLiteral("Notelode"));
    progress->setAccessibleName(
        QCoreApplication::translate("HtmlHighlight", "Highlighting HTML code"));
    progress->setWindowModality(Qt::ApplicationModal);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    progress->setMinimumDuration(0);
    // The run yields on its own; the box's own value setter would process
    // events once more each time.
    bar = new QProgressBar(progress);
    bar->setRange(0, 1000);
    progress->setBar(bar);
    progress->setAttribute(Qt::WA_DeleteOnClose);
    progress->show();
    if (heldInput)
        heldInput->SetOwnWindow(progress->windowHandle());
}

void HtmlHighlighter::CloseProgress() {
    if (progress)
        progress->close();
}

void HtmlHighlighter::RestoreModified() {
    // Formatting is undoable, so the document counts it as a change; the
    // record counts key presses only.
    if (view && view->document()->isModified() != wasModified)
        view->document()->setModified(wasModified);
}

void HtmlHighlighter::Fail(int number, const QString& description) {
    if (scrollHold)
        RestoreScroll();
    CloseProgress();
    RestoreModified();
    dialogs.MessageBox(
        parent,
        QCoreApplication::translate("HtmlHighlight", "Error in while highlightinh HTML code: ") +
            description + QStringLiteral("\r\n") + QString::number(number),
        QStringLiteral("Notelode"), MsgIcon::None, MsgButtons::Ok);
}

QTextCharFormat HtmlCharFormat(const HtmlStyles& styles, const QColor& background) {
    // On a light view exactly what the view's SelColor, SelBold and SelItalic
    // merge.
    QTextCharFormat f;
    if (styles.color)
        f.setForeground(ReadableOn(ColorFromBgr(*styles.color), background));
    if (styles.bold)
        f.setFontWeight(*styles.bold ? QFont::Bold : QFont::Normal);
    if (styles.italic)
        f.setFontItalic(*styles.italic);
    return f;
}

void HighlightHtml(ColourTarget& txtMain, Dialogs& dialogs, QWidget* parent) {
    // The colouring works on the view's document, which a record still
    // loading is about to replace.
    txtMain.FinishLoading();
    HtmlHighlighter(txtMain, dialogs, parent).Run();
}
