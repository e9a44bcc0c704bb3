#pragma once

// highlight/: the HTML colouring: the scan that finds what to colour
// (html_scan, no document needed), the paint it makes (html_paint), and its
// paced application to a view (this file), which holds the input that comes
// meanwhile (held_input). It colours any ColourTarget. Uses: layout/,
// platform/.

#include <QColor>
#include <QPointer>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Dialogs;
class HeldInput;
class HtmlPaint;
class QProgressBar;
class QTextCharFormat;
struct HtmlStyles;
class QProgressDialog;
class QTextBlock;
class QTextCursor;
class QTextDocument;
class QWidget;
class ColourTarget;
class QTextEdit;
class TextOffsets;
class UpdateHold;

// Colours the HTML code shown in the view, changing formatting only. The
// scan runs over one copy of the text, and its net effect is merged into the
// document run by run: the lines in view first (of a line that runs on past
// the view's right edge, as far as it shows), as soon as the scan has passed
// them, then the whole text from the top in slices that Qt lays out
// as each one ends, so that the window repaints and scrolls in between. All
// of it is one undo step. Keys typed and clicks made during the run are held
// and delivered in order when it ends. A run that has taken half a second
// and looks like taking as long again shows a modal progress box with
// Cancel. Cancel, or a change to the document from elsewhere, stops the run
// and keeps the styles applied so far; the caret then stays where it was.
class HtmlHighlighter {
public:
    enum class Outcome { Done, Cancelled, Interrupted, Failed };

    // A plain record of this many characters and more is coloured in the
    // view alone (ViewFormats):
    // setting a format on each of its runs in the document would cost a
    // second and more a few megabytes. Assistive technology reads the
    // colours from the document, so they go there while it is in use.
    static constexpr qsizetype kViewFormatsFrom = 1024 * 1024;

    // Tests drive time and the event loop through these; by default they
    // are a monotonic clock and the application's event processing.
    struct Hooks {
        std::function<qint64()> elapsedMs;
        std::function<void(bool progressShown)> yield;
        // kViewFormatsFrom unless given.
        std::optional<qsizetype> viewFormatsFrom;
        // Whether assistive technology is in use; QAccessible::isActive
        // unless given.
        std::function<bool()> assistiveTechnology;
    };

    // The longest stretch of work between two looks at the event loop.
    static constexpr qint64 kYieldIntervalMs = 8;
    static constexpr qint64 kProgressAfterMs = 500;

    HtmlHighlighter(ColourTarget& txtMain, Dialogs& dialogs, QWidget* parent, Hooks hooks = {});
    ~HtmlHighlighter();

    Outcome Run();

private:
    // Document positions, end excluded.
    struct Span {
        int from = 0;
        int to = 0;
    };

    // The stretches of text in view, in order.
    std::vector<Span> VisibleSpans() const;
    bool Scan(const QString& text, std::unique_ptr<HtmlPaint>& paint, const TextOffsets& offsets,
              const std::vector<Span>& visible);
    void ColourSpans(const HtmlPaint& paint, const TextOffsets& offsets,
                     const std::vector<Span>& spans);
    bool ColoursInTheView(const QTextDocument& document) const;
    bool ColourViewInSlices(const HtmlPaint& paint, const TextOffsets& offsets);
    void WriteToView(const HtmlPaint& paint, const TextOffsets& offsets, int from, int to);
    bool ColourInSlices(const HtmlPaint& paint, const TextOffsets& offsets, int visibleEnd);
    void Merge(QTextCursor& cursor, const HtmlPaint& paint, const TextOffsets& offsets, int from,
               int to);
    void MergeRun(QTextCursor& cursor, const HtmlPaint& paint, quint8 code, int from, int to);
    void OpenSlice(QTextCursor& cursor);
    void CloseSlice(QTextCursor& cursor);
    void KeepLayoutClose(const QTextBlock& next, const QTextBlock& unlaid, int distance);
    void TouchForLayout(QTextCursor& cursor, int position);
    void RestartLayout();
    void RestoreScroll();
    bool FinishLayout();
    bool YieldBeforeTheEnd();
    void RepairLayout();

    bool TimeToYield() const;
    // Yields when the last yield lies long enough back; false: stop the run.
    bool Continue(double done);
    // Yields in the middle of a slice, with its edit block open.
    bool ContinueInSlice(double done);
    bool Yield(double done);
    bool Stopped() const;
    Outcome StopOutcome();
    void ShowProgress();
    void CloseProgress();
    void RestoreModified();
    void Fail(int number, const QString& description);

    ColourTarget& txtMain;
    Dialogs& dialogs;
    QPointer<QWidget> parent;
    Hooks hooks;
    QPointer<QTextEdit> view;
    QPointer<QProgressDialog> progress;
    QPointer<QProgressBar> bar;
    HeldInput* heldInput = nullptr;
    struct FormatCache;
    std::unique_ptr<FormatCache> formatCache;
    struct ViewCodes;
    std::unique_ptr<ViewCodes> viewCodes;
    std::unique_ptr<UpdateHold> scrollHold;
    std::unique_ptr<UpdateHold> sliceHold;
    qint64 lastYieldMs = 0;
    int startLength = 0;
    int undoStepsBefore = 0;
    int savedVertical = 0;
    int savedHorizontal = 0;
    bool runStepStarted = false;
    bool visibleDone = false;
    bool wasModified = false;
    bool applying = false;
    bool changedElsewhere = false;
    bool cancelled = false;
    bool progressShown = false;
    bool yieldNow = false;
    bool plainBefore = false;
    bool inView = false;
};

// The format that the colouring merges into characters with these styles,
// on a view whose background is `background`: the colours are exactly the
// scan's on a light one and made readable on a dark one.
QTextCharFormat HtmlCharFormat(const HtmlStyles& styles, const QColor& background = Qt::white);

void HighlightHtml(ColourTarget& txtMain, Dialogs& dialogs, QWidget* parent);
