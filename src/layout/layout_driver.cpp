#include "layout_driver.h"

#include "layout/layout_progress.h"

#include <QAbstractEventDispatcher>
#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimerEvent>

#include <algorithm>

namespace {
// A slice: at most this many blocks or characters, some milliseconds.
constexpr int kSliceBlocks = 400;
constexpr int kSliceChars = 16000;
// A tick lays out slices for this long, then lets the events in.
constexpr qint64 kTickMs = 8;
// Past the layout's limit Qt lays out slower and slower or not at all, and
// every paint makes it lay out the whole rest at once: the window would
// freeze for minutes. Lines below this height are hidden instead; they stay
// in the text, and are saved, but are not shown.
constexpr double kStopAtPx = kLayoutLimitPx - 1000000.0;
// Qt's layout runs its lazy steps on a timer of this interval.
constexpr int kLayoutTimerMs = 10;
} // namespace

LayoutDriver::LayoutDriver(QObject* parent) : QObject(parent) {
    ticks.setInterval(0);
    connect(&ticks, &QTimer::timeout, this, &LayoutDriver::Tick);
}

void LayoutDriver::Watch(QTextDocument* newDoc) {
    if (layout)
        layout->removeEventFilter(this);
    disconnect(updates);
    doc = newDoc;
    layout = newDoc ? newDoc->documentLayout() : nullptr;
    laidOutBlock = -1;
    slicesDone = 0;
    if (!layout)
        return;
    layout->installEventFilter(this);
    // Every change the layout takes in ends with an update from the first
    // line it touched: its lazy layout goes on from there.
    updates = connect(layout, &QAbstractTextDocumentLayout::update, this,
                      [this](const QRectF& rect) { Restart(rect.top()); });
}

void LayoutDriver::Restart(double fromY) {
    if (!layout)
        return;
    if (fromY <= 0) {
        // Laid out anew from the top. Lines are hidden where the view's font
        // reaches the limit before the layout gets there, so that nothing,
        // not even a jump to the end, lays any out past it.
        laidOutBlock = -1;
        const double lineHeight = QFontMetricsF(doc->defaultFont()).lineSpacing();
        if (lineHeight > 0)
            HideFrom(int(std::min(kStopAtPx / lineHeight, double(doc->blockCount()))));
        return;
    }
    if (laidOutBlock < 0)
        return;
    // Where the change begins is laid out already, so finding it lays out
    // nothing more.
    const int position = layout->hitTest(QPointF(0, fromY), Qt::FuzzyHit);
    const int block = position < 0 ? -1 : doc->findBlock(position).blockNumber() - 1;
    laidOutBlock = std::min(laidOutBlock, block);
}

bool LayoutDriver::eventFilter(QObject* watched, QEvent* event) {
    if (watched == layout && event->type() == QEvent::Timer) {
        // The layout's other timer reports its new size; that one passes.
        const int id = static_cast<QTimerEvent*>(event)->timerId();
        const auto timers = QAbstractEventDispatcher::instance()->registeredTimers(watched);
        const bool lazyStep = std::any_of(timers.begin(), timers.end(), [id](const auto& t) {
            return t.timerId == id && t.interval == kLayoutTimerMs;
        });
        if (lazyStep) {
            if (!ticks.isActive())
                ticks.start();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void LayoutDriver::Tick() {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kTickMs) {
        if (!Advance(1)) {
            ticks.stop();
            return;
        }
    }
}

void LayoutDriver::HideFrom(int blockNumber) {
    QTextBlock block = doc->findBlockByNumber(blockNumber);
    if (!block.isValid() || !block.isVisible())
        return;
    // Blocks the layout has not reached yet: it takes them as they are
    // when it gets there, with no change to report.
    for (; block.isValid(); block = block.next())
        block.setVisible(false);
}

bool LayoutDriver::Advance(int slices) {
    if (!doc || !layout)
        return false;
    const int last = doc->blockCount() - 1;
    for (int i = 0; i < slices; ++i) {
        if (laidOutBlock >= last)
            return false;
        const QTextBlock from = doc->findBlockByNumber(laidOutBlock + 1);
        QTextBlock to = doc->findBlockByNumber(std::min(laidOutBlock + kSliceBlocks, last));
        const QTextBlock byChars = doc->findBlock(from.position() + kSliceChars);
        if (byChars.isValid() && byChars.blockNumber() < to.blockNumber())
            to = byChars;
        // Asking for a block's place lays the document out up to it.
        const double bottom = layout->blockBoundingRect(to).bottom();
        laidOutBlock = to.blockNumber();
        ++slicesDone;
        // Lines taller than the font's come to the limit sooner.
        if (bottom > kStopAtPx)
            HideFrom(laidOutBlock + 1);
    }
    return laidOutBlock < last;
}
