#include "record_list_box.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>

RecordListBox::RecordListBox(QWidget* parent) : QListView(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every row has the same height, which lets the view lay out a hundred
    // thousand records without measuring each one.
    setUniformItemSizes(true);
    setLayoutMode(QListView::SinglePass);
    setContextMenuPolicy(Qt::PreventContextMenu);
}

void RecordListBox::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        emit ReturnPressed();
        return;
    case Qt::Key_F3:
        event->accept();
        if (event->modifiers() & Qt::ShiftModifier)
            emit ShiftF3Pressed();
        else
            emit FunctionKeyPressed(event->key());
        return;
    case Qt::Key_F2:
    case Qt::Key_F4:
        event->accept();
        emit FunctionKeyPressed(event->key());
        return;
    case Qt::Key_Delete:
        // Delete removes the selected record, with Remove's question.
        if (event->modifiers() == Qt::NoModifier) {
            event->accept();
            emit FunctionKeyPressed(event->key());
            return;
        }
        QListView::keyPressEvent(event);
        return;
    default:
        QListView::keyPressEvent(event);
    }
}

void RecordListBox::mousePressEvent(QMouseEvent* event) {
    emit MouseDown(event->button(), event->globalPosition().toPoint());
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QListView::mousePressEvent(event);
}

void RecordListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    // The window system folds a press on the spot of the last one, within
    // the double-click time, into the double click, and that press never
    // arrives here. The view takes such a double click for one on the entry
    // it last saw pressed, even when a key or a search has selected another
    // since: the click would be lost and the other entry opened. The press
    // would have selected the entry under the pointer, so the double click
    // does.
    if (event->button() == Qt::LeftButton) {
        const QModelIndex under = indexAt(event->position().toPoint());
        if (under.isValid() && !selectionModel()->isSelected(under))
            selectionModel()->setCurrentIndex(under, QItemSelectionModel::ClearAndSelect);
    }
    QListView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit DblClick();
}

void RecordListBox::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
}
