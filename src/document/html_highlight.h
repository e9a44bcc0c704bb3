#pragma once

#include <QPointer>
#include <QtGlobal>
#include <functional>

class Dialogs;
class QProgressDialog;
class QWidget;
class RichTextBox;
class TextOffsets;
class HtmlPaint;

// Colours the HTML code shown in the view, changing formatting only. The
// scan runs over one copy of the text; its net effect is then merged into
// the document run by run in one edit block (one undo step), and the
// coloured text is laid out in slices. The window keeps painting in between;
// a run that takes more than half a second shows a modal progress box with
// Cancel. Cancel, or a change to the document from elsewhere, stops the run
// and keeps the styles applied so far; the caret then stays where it was.
class HtmlHighlighter {
public:
    enum class Outcome { Done, Cancelled, Interrupted, Failed };

    // Tests drive time and the event loop through these; by default they
    // are a monotonic clock and the application's event processing.
    struct Hooks {
        std::function<qint64()> elapsedMs;
        std::function<void(bool progressShown)> yield;
    };

    static constexpr qint64 kYieldIntervalMs = 20;
    static constexpr qint64 kProgressAfterMs = 500;

    HtmlHighlighter(RichTextBox& txtMain, Dialogs& dialogs, QWidget* parent, Hooks hooks = {});
    ~HtmlHighlighter();

    Outcome Run();

private:
    bool Apply(const HtmlPaint& paint, const TextOffsets& offsets);
    bool LayOut();
    // Yields when the last yield lies long enough back; false: stop the run.
    bool Continue(double done);
    bool Stopped() const;
    Outcome StopOutcome();
    void ShowProgress();
    void CloseProgress();
    void RestoreModified();
    void Fail(int number, const QString& description);

    RichTextBox& txtMain;
    Dialogs& dialogs;
    QPointer<QWidget> parent;
    Hooks hooks;
    QPointer<RichTextBox> view;
    QPointer<QProgressDialog> progress;
    qint64 lastYieldMs = 0;
    int startLength = 0;
    bool wasModified = false;
    bool applying = false;
    bool changedElsewhere = false;
    bool cancelled = false;
    bool progressShown = false;
};

void HighlightHtml(RichTextBox& txtMain, Dialogs& dialogs, QWidget* parent);
