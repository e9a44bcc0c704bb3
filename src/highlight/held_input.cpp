/*
 * Filters events for the whole application, keeps copies of the input that must wait and sends
 * them on later. For each event eventFilter either lets it through (false) or stores a copy with
 * its window and swallows it (true). The list of held events also steers the filter: ScrollsOnly
 * lets nothing pass once it has an entry. Deliver takes the filter out before sending, or the
 * events would be caught again.
 */
#include "held_input.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

namespace {

bool IsInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

// Input method text counts as typing, so it too can be sent to keyWindow.
bool IsKeyboard(QEvent::Type type) {
    return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::InputMethod;
}

// Press and release are judged alike, so both halves of a keystroke go the same way.
bool WorksAButton(const QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    switch (static_cast<const QKeyEvent*>(event)->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        return true;
    default:
        return false;
    }
}

// The event is addressed to a window, so the widget under the pointer is looked up and its parents
// climbed as far as that window.
bool OnScrollBar(const QPointF& globalPosition) {
    for (QWidget* w = QApplication::widgetAt(globalPosition.toPoint()); w; w = w->parentWidget()) {
        if (qobject_cast<QScrollBar*>(w))
            return true;
        if (w->isWindow())
            break;
    }
    return false;
}

} // namespace

// Read now, because a box shown later may take the focus. It can be null.
HeldInput::HeldInput() : keyWindow(QGuiApplication::focusWindow()) {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->installEventFilter(this);
        installed = true;
    }
}

HeldInput::~HeldInput() {
    Deliver();
}

bool HeldInput::eventFilter(QObject* watched, QEvent* event) {
    // Qt gives input to the window first and to its widgets after that, so holding it here keeps
    // it from every widget and stores it once.
    if (!watched->isWindowType() || !IsInput(event->type()))
        return false;
    auto* window = static_cast<QWindow*>(watched);
    if (window == ownWindow) {
        if (!IsKeyboard(event->type()) || WorksAButton(event))
            return false;
        // Typed into the box: meant for the window behind it.
        Hold(keyWindow, event);
        return true;
    }
    // A box that something else put up during the run must stay usable, or
    // the run would wait for it forever.
    if (window == QGuiApplication::modalWindow() && window != keyWindow)
        return false;
    if (ScrollsOnly(event))
        return false;
    Hold(window, event);
    return true;
}

// Also records which buttons were let through, so it is more than a test.
bool HeldInput::ScrollsOnly(QEvent* event) {
    if (IsHolding())
        return false;
    switch (event->type()) {
    case QEvent::Wheel:
        // Ctrl and the wheel zooms the view, which changes its document.
        return !(static_cast<QWheelEvent*>(event)->modifiers() & Qt::ControlModifier);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!OnScrollBar(mouse->globalPosition()))
            return false;
        // Remembered so that the release passes too, even when the pointer has left the scroll bar
        // by then.
        passedButtons |= mouse->button();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!(passedButtons & mouse->button()))
            return false;
        passedButtons &= ~mouse->button();
        return true;
    }
    case QEvent::MouseMove:
        // Hovering, or dragging a scroll bar's handle.
        return !(static_cast<QMouseEvent*>(event)->buttons() & ~passedButtons);
    default:
        return false;
    }
}

// Stores a copy, since the event belongs to its sender and may not outlive the filter call.
void HeldInput::Hold(QWindow* window, QEvent* event) {
    if (event->type() == QEvent::MouseMove && !held.empty() && held.back().window == window &&
        held.back().event->type() == QEvent::MouseMove &&
        static_cast<QMouseEvent*>(held.back().event.get())->buttons() ==
            static_cast<QMouseEvent*>(event)->buttons()) {
        // Only where the pointer went matters between two moves.
        held.back().event.reset(event->clone());
        return;
    }
    held.push_back({window, std::unique_ptr<QEvent>(event->clone())});
}

void HeldInput::Deliver() {
    if (installed) {
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeEventFilter(this);
        installed = false;
    }
    std::vector<Held> pending;
    // The list is emptied first: a handler run by sendEvent may call Deliver again, and no event
    // may go out twice.
    pending.swap(held);
    for (Held& h : pending) {
        QWindow* target = h.window;
        // Typing falls back to keyWindow when its own window is gone or hidden.
        if (IsKeyboard(h.event->type()) && (!target || !target->isVisible()))
            target = keyWindow;
        // A click on a window that has gone has nothing left to click.
        if (!target || !target->isVisible())
            continue;
        QCoreApplication::sendEvent(target, h.event.get());
    }
}
