#pragma once

#include <QMimeData>
#include <QPointer>
#include <QTextDocument>

// The view's selection as the window system's own selection (the one a
// middle click pastes) offers it: Qt makes that of every selection at once,
// a copy of the selected document, which for a whole large record took a
// third of a second and as much memory again. This gives the plain text of
// the range only when another program asks for it; once the document
// changes, the selection it was is gone, and the window system is told so.
class WindowSelection : public QMimeData {
    Q_OBJECT
public:
    // From which selection size the view offers its selection this way:
    // below it, Qt's copy takes a few milliseconds.
    static constexpr int kFromChars = 1 << 20;

    WindowSelection(QTextDocument& doc, int from, int to);

    QStringList formats() const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    QPointer<QTextDocument> doc;
    const int from;
    const int to;
    bool changed = false;
};

// The plain text of a document's range as the view copies it: its line
// ends LF, the pieces of a long line joined into the one line they are.
QString PlainTextOfRange(const QTextDocument& doc, int from, int to);
