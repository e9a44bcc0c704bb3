#include "html_highlight.h"

#include "document/html_paint.h"
#include "document/html_scan.h"
#include "document/rich_text_box.h"
#include "document/text_offsets.h"
#include "platform/dialogs.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QProgressDialog>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>

namespace {

// Shares of the progress bar: the scan is quick next to merging formats,
// and laying out the coloured text costs the most.
constexpr double kScanShare = 0.05;
constexpr double kMergeShare = 0.35;
// Characters laid out per call while the layout is driven; small enough
// that the clock is looked at often.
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

// The run's one edit block, so undo takes the whole colouring back in one
// step. Closed normally, it would lay out every changed line at once, however
// many; without a page size the layout only forgets those lines, and giving
// the size back starts the lazy layout that the run then drives in slices.
class RunEditBlock {
public:
    RunEditBlock(QTextCursor& cursor, bool& applying) : cursor(cursor), applying(applying) {
        cursor.beginEditBlock();
        applying = true;
    }
    ~RunEditBlock() {
        if (QTextDocument* document = cursor.document()) {
            const QSizeF page = document->pageSize();
            document->setPageSize(QSizeF(0, 0));
            cursor.endEditBlock();
            document->setPageSize(page);
        }
        applying = false;
    }
    RunEditBlock(const RunEditBlock&) = delete;
    RunEditBlock& operator=(const RunEditBlock&) = delete;

private:
    QTextCursor& cursor;
    bool& applying;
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

// While the edit block is open the layout has forgotten how the changed
// lines are shaped, and each repaint would shape them again, a whole line at
// once however long it is; the view is repainted once the block is closed.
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

QTextCharFormat FormatFor(const HtmlStyles& styles) {
    // Exactly what the view's SelColor, SelBold and SelItalic merge.
    QTextCharFormat f;
    if (styles.color)
        f.setForeground(ColorFromBgr(*styles.color));
    if (styles.bold)
        f.setFontWeight(*styles.bold ? QFont::Bold : QFont::Normal);
    if (styles.italic)
        f.setFontItalic(*styles.italic);
    return f;
}

} // namespace

HtmlHighlighter::HtmlHighlighter(RichTextBox& txtMain, Dialogs& dialogs, QWidget* parent,
                                 Hooks hooks)
    : txtMain(txtMain), dialogs(dialogs), parent(parent), hooks(std::move(hooks)), view(&txtMain) {
    if (!this->hooks.elapsedMs) {
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        this->hooks.elapsedMs = [clock] { return clock->elapsed(); };
    }
    if (!this->hooks.yield) {
        // Until the progress box blocks the window, keys and clicks wait:
        // the text must not change under the run.
        this->hooks.yield = [](bool progressShown) {
            QCoreApplication::processEvents(progressShown ? QEventLoop::AllEvents
                                                          : QEventLoop::ExcludeUserInputEvents);
        };
    }
}

HtmlHighlighter::~HtmlHighlighter() {
    CloseProgress();
}

HtmlHighlighter::Outcome HtmlHighlighter::Run() {
    QTextDocument* document = txtMain.document();
    QObject guard;
    // While the edit block is open the document reports nothing, so a change
    // of its length is watched as well.
    QObject::connect(document, &QTextDocument::contentsChange, &guard, [this](int, int, int) {
        if (!applying)
            changedElsewhere = true;
    });
    startLength = document->characterCount();
    wasModified = document->isModified();
    lastYieldMs = hooks.elapsedMs();
    try {
        qsizetype n = 0;
        bool laidOut = false;
        {
            LayoutTimerHold timerHold(document->documentLayout());
            std::unique_ptr<HtmlPaint> paint;
            {
                const QString text = txtMain.Text();
                n = text.size();
                paint = std::make_unique<SteppingPaint>(n, [this, n](qsizetype p) {
                    return Continue(kScanShare * double(p) / double(n));
                });
                if (!ScanHtml(text, *paint))
                    return StopOutcome();
            }
            const TextOffsets offsets = txtMain.Offsets();
            if (!Apply(*paint, offsets))
                return StopOutcome();
            paint.reset();
            laidOut = LayOut();
        }
        if (!laidOut)
            return StopOutcome();
        RestoreModified();
        CloseProgress();
        txtMain.SetSelStart(n);
        txtMain.SetSelLength(0);
        return Outcome::Done;
    } catch (const std::bad_alloc&) {
        Fail(kErrOutOfMemory, QStringLiteral("Out of memory"));
    } catch (const std::length_error&) {
        Fail(kErrOutOfMemory, QStringLiteral("Out of memory"));
    } catch (const std::exception& e) {
        Fail(kErrInternal, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        Fail(kErrInternal, QStringLiteral("Internal error"));
    }
    return Outcome::Failed;
}

bool HtmlHighlighter::Apply(const HtmlPaint& paint, const TextOffsets& offsets) {
    QTextCursor cursor(txtMain.document());
    std::array<std::optional<QTextCharFormat>, 256> formats;
    const qsizetype length = paint.Length();
    UpdateHold updateHold(txtMain.viewport());
    RunEditBlock block(cursor, applying);
    for (qsizetype i = 0; i < length;) {
        const qsizetype end = paint.RunEnd(i);
        const quint8 code = paint.CodeAt(i);
        const qsizetype from = offsets.ToDoc(i);
        const qsizetype to = offsets.ToDoc(end);
        if (code != 0 && from < to) {
            auto& format = formats[code];
            if (!format)
                format = FormatFor(paint.StylesOf(code));
            cursor.setPosition(int(from));
            cursor.setPosition(int(to), QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(*format);
        }
        i = end;
        if (!Continue(kScanShare + kMergeShare * double(i) / double(length)))
            return false;
    }
    return true;
}

bool HtmlHighlighter::LayOut() {
    if (!view)
        return false;
    QTextDocument* document = view->document();
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    const int last = document->characterCount() - 1;
    const double layoutShare = 1.0 - kScanShare - kMergeShare;
    for (int target = 0; target < last;) {
        target = std::min(target + kLayoutStep, last);
        // Asking for a block's place lays the document out up to it.
        layout->blockBoundingRect(document->findBlock(target));
        const double done = kScanShare + kMergeShare + layoutShare * double(target) / double(last);
        if (!Continue(done))
            return false;
    }
    layout->documentSize();
    return true;
}

bool HtmlHighlighter::Continue(double done) {
    const qint64 now = hooks.elapsedMs();
    if (now - lastYieldMs < kYieldIntervalMs)
        return !Stopped();
    if (!progress && !progressShown && now >= kProgressAfterMs)
        ShowProgress();
    if (progress)
        progress->setValue(int(done * 1000));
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
    CloseProgress();
    RestoreModified();
    return cancelled ? Outcome::Cancelled : Outcome::Interrupted;
}

void HtmlHighlighter::ShowProgress() {
    progress = new QProgressDialog(QStringLiteral("Highlighting HTML code..."),
                                   QStringLiteral("Cancel"), 0, 1000, parent);
    progressShown = true;
    progress->setWindowTitle(QStringLiteral("Notelode"));
    progress->setAccessibleName(QStringLiteral("Highlighting HTML code"));
    progress->setWindowModality(Qt::ApplicationModal);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    progress->setMinimumDuration(0);
    progress->setAttribute(Qt::WA_DeleteOnClose);
    progress->show();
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
    CloseProgress();
    RestoreModified();
    dialogs.MessageBox(parent,
                       QStringLiteral("Error in while highlightinh HTML code: ") + description +
                           QStringLiteral("\r\n") + QString::number(number),
                       QStringLiteral("Notelode"), MsgIcon::None, MsgButtons::Ok);
}

void HighlightHtml(RichTextBox& txtMain, Dialogs& dialogs, QWidget* parent) {
    HtmlHighlighter(txtMain, dialogs, parent).Run();
}
