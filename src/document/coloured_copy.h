#pragma once

#include <QMimeData>
#include <QTextCharFormat>
#include <QTextDocumentFragment>

#include <vector>

class QTextCursor;
class ViewFormats;

// A copy of a selection in a view that shows colours of its own
// (ViewFormats): the flavours Qt's copy of the document offers, the text
// as it gives it, and the formats merged with the view's. The merging costs
// a little for every run of colour, so it waits until a program asks for a
// flavour that has formats.
class ColouredCopy : public QMimeData {
    Q_OBJECT
public:
    ColouredCopy(const QTextCursor& selection, const ViewFormats& formats);

    QStringList formats() const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    void Merge() const;

    mutable QTextDocumentFragment fragment;
    std::vector<quint8> codes;
    std::vector<QTextCharFormat> palette;
    mutable bool merged = false;
};
