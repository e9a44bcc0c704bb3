#pragma once

#include "find/quick_finder.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QWidget>

// Quick find's small window: a text field over the list of results, which
// follows every key. Up and Down choose a result, Esc closes, Enter hands
// the chosen result (or, with none, the typed text) to the main window.
class frmQuickFind : public QWidget {
    Q_OBJECT
public:
    frmQuickFind(const QuickFindIndex& index, QWidget* parent);

    QLineEdit* txtFind = nullptr;
    QListWidget* lstResults = nullptr;
    QLabel* lblStatus = nullptr;

    // The results shown now, and the words they were found for.
    const QuickFindAnswer& Answer() const { return answer; }
    // Shows the window with the text typed last selected.
    void Open();
    // The answer to the text typed now has arrived.
    bool Current() const { return answer.typed == txtFind->text(); }

signals:
    void Chosen(int row);
    void NoResult(const QString& typed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Typed();
    void Show(const QuickFindAnswer& answer);
    void Enter();

    QuickFinder finder;
    QuickFindAnswer answer;
    // Enter came before the answer to the text typed: it applies on arrival.
    bool enterPending = false;
    bool placed = false;
    // While the index is still being read the same text is asked again, so
    // the results fill in.
    QTimer again;
};
