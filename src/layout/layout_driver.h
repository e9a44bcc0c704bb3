#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QAbstractTextDocumentLayout;
class QTextDocument;

// Lays a document out in the background in short slices, in place of Qt's
// own lazy layout: that one doubles its step up to 200 000 characters, which
// for short lines is tens of thousands of them, a quarter of a second and
// more in which the window answers nothing. It also hides the lines that
// would lie past the 2^25 pixels Qt's layout can place, which it would
// otherwise take minutes over.
class LayoutDriver : public QObject {
    Q_OBJECT

public:
    explicit LayoutDriver(QObject* parent = nullptr);

    // Follows doc's layout from now on.
    void Watch(QTextDocument* doc);
    // Lays out up to `slices` slices; false once the layout is complete.
    bool Advance(int slices);
    // Slices laid out since the document was watched.
    qint64 SlicesDone() const { return slicesDone; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Tick();
    void Restart(double fromY);
    // Hides the blocks from this one to the end.
    void HideFrom(int blockNumber);

    QPointer<QTextDocument> doc;
    QPointer<QAbstractTextDocumentLayout> layout;
    QMetaObject::Connection updates;
    QTimer ticks;
    // Every block up to this one is laid out.
    int laidOutBlock = -1;
    qint64 slicesDone = 0;
};
