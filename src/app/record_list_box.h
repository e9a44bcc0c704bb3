#pragma once

#include <QListView>

// The record list `List1`: a list view that reports its keys and mouse
// presses the way the main window routes them, and never changes its
// selection on a right-button press (the pop-up acts on the selected entry).
class RecordListBox : public QListView {
    Q_OBJECT
public:
    explicit RecordListBox(QWidget* parent = nullptr);

signals:
    void ReturnPressed();
    void FunctionKeyPressed(int key); // F2, F3, F4 and Delete
    void ShiftF3Pressed();
    void MouseDown(Qt::MouseButton button, QPoint globalPos);
    void DblClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};
