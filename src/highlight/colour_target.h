#pragma once

#include <QString>
#include <QtGlobal>

class QTextEdit;
class TextOffsets;

// The view the colouring paints into, as the colouring sees it: a QTextEdit
// whose text the program counts with CR LF line ends. The record view is one;
// the colouring does not include it, so that it stays below the record's
// room and can colour any view that counts its text this way.
class ColourTarget {
public:
    virtual ~ColourTarget() = default;

    virtual QTextEdit& Edit() = 0;
    // The text with CR LF line ends, and how its offsets map to the document.
    virtual QString Text() const = 0;
    virtual const TextOffsets& Offsets() const = 0;
    // The selection, in offsets of Text.
    virtual void SetSelStart(qsizetype offset) = 0;
    virtual void SetSelLength(qsizetype length) = 0;
    // Makes the document whole: a record still loading is about to be
    // replaced, and colouring the part shown would be lost.
    virtual void FinishLoading() = 0;
};
