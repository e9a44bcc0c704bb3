#pragma once

#include "highlight/colour_target.h"

class Dialogs;
class RichTextBox;
class QWidget;

// The record view as the HTML colouring sees it. The colouring lives below
// the record's room, so the window that owns both hands the view over.
class RecordColouring final : public ColourTarget {
public:
    explicit RecordColouring(RichTextBox& txtMain) : txtMain(txtMain) {}

    QTextEdit& Edit() override;
    QString Text() const override;
    const TextOffsets& Offsets() const override;
    void SetSelStart(qsizetype offset) override;
    void SetSelLength(qsizetype length) override;
    void FinishLoading() override;

private:
    RichTextBox& txtMain;
};

// Highlight Code > HTML on the record view.
void HighlightHtml(RichTextBox& txtMain, Dialogs& dialogs, QWidget* parent);
