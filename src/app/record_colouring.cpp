/*
 * Forwards each call of the colouring's ColourTarget interface to the RichTextBox it was built on,
 * keeping no state besides that reference.
 */
#include "record_colouring.h"

#include "document/rich_text_box.h"
#include "highlight/html_highlight.h"

QTextEdit& RecordColouring::Edit() {
    return txtMain;
}

QString RecordColouring::Text() const {
    return txtMain.Text();
}

const TextOffsets& RecordColouring::Offsets() const {
    return txtMain.Offsets();
}

void RecordColouring::SetSelStart(qsizetype offset) {
    txtMain.SetSelStart(offset);
}

void RecordColouring::SetSelLength(qsizetype length) {
    txtMain.SetSelLength(length);
}

void RecordColouring::FinishLoading() {
    txtMain.FinishLoading();
}

void HighlightHtml(RichTextBox& txtMain, Dialogs& dialogs, QWidget* parent) {
    RecordColouring target(txtMain);
    // The cast names the ColourTarget overload outright, so this call visibly does not come back
    // here.
    HighlightHtml(static_cast<ColourTarget&>(target), dialogs, parent);
}
