#pragma once

#include <QString>

// Prints plain text. The Qt implementation sends it to the default printer,
// or to a PDF file when one is named (which is how tests check the output).
// The number a printing failure is reported with, the classic "Printer error".
inline constexpr int kErrPrinter = 482;

class Printer {
public:
    virtual ~Printer() = default;
    // Returns an empty text on success, else a description of the failure.
    virtual QString PrintText(const QString& text) = 0;
};

class QtPrinter : public Printer {
public:
    QtPrinter() = default;
    explicit QtPrinter(const QString& pdfFile) : pdfFile(pdfFile) {}
    QString PrintText(const QString& text) override;

private:
    QString pdfFile;
};
