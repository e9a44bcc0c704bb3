#pragma once

#include <QString>
#include <QtGlobal>

// The colouring procedure written out step by step the slow way, as an
// oracle for the real one: every character and substring is taken from the
// view's text afresh, every search and the closing test work on copies.
class LiteralView {
public:
    virtual ~LiteralView() = default;
    virtual QString Text() = 0;
    virtual void SetSelStart(qsizetype start) = 0;
    virtual void SetSelLength(qsizetype length) = 0;
    virtual void SetSelColor(quint32 bgr) = 0;
    virtual void SetSelBold(bool bold) = 0;
    virtual void SetSelItalic(bool italic) = 0;
};

void LiteralHighlight(LiteralView& view);
