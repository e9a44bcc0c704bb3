#pragma once

#include <QPointer>
#include <QTextDocument>

// While one lives, the changes its document reports change formats only
// (an edit block of format changes closing): whoever keeps something of
// the document's text, or of what it reads there, keeps it. The HTML
// colouring's format changes cover the whole text, and reading it again
// after every slice of them cost a tenth of the run and more.
class FormatsOnlyChange {
public:
    explicit FormatsOnlyChange(QTextDocument& document);
    ~FormatsOnlyChange();
    FormatsOnlyChange(const FormatsOnlyChange&) = delete;
    FormatsOnlyChange& operator=(const FormatsOnlyChange&) = delete;

    // Whether the change the document reports now is of formats only.
    static bool Active(const QTextDocument& document);

private:
    QPointer<QTextDocument> document;
};
