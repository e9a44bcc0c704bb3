#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

#include <memory>
#include <vector>

// Holds the keys typed and the clicks made while a long operation yields to
// the event loop, and delivers them in their order when it ends (when this
// object goes), so that nothing the user does is lost and nothing edits the
// text under the operation. Scrolling (the wheel without Ctrl, the scroll
// bars) goes through as long as nothing is held; once something is, all
// input waits behind it to keep the order.
class HeldInput : public QObject {
public:
    HeldInput();
    ~HeldInput() override;
    HeldInput(const HeldInput&) = delete;
    HeldInput& operator=(const HeldInput&) = delete;

    bool IsHolding() const { return !held.empty(); }
    // The operation's own box: clicks and the keys that work its buttons (Esc,
    // Return, Enter, Space) go through; other keys typed there are held for
    // the window that had the keyboard before.
    void SetOwnWindow(QWindow* window) { ownWindow = window; }
    // Delivers what is held now, in order, and stops holding.
    void Deliver();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Held {
        QPointer<QWindow> window;
        std::unique_ptr<QEvent> event;
    };
    bool ScrollsOnly(QEvent* event);
    void Hold(QWindow* window, QEvent* event);

    QPointer<QWindow> ownWindow;
    // The window that had the keyboard when the run began: keys typed into a
    // window that is gone by the end (the progress box) go there.
    QPointer<QWindow> keyWindow;
    std::vector<Held> held;
    Qt::MouseButtons passedButtons;
    bool installed = false;
};
