/*
 * Lays the text out in a QTextDocument and prints it to the default printer, or to pdfFile when
 * that is set, returning a translated message at the first failure.
 */
#include "printer.h"

#include <QCoreApplication>
#include <QFont>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>

QString QtPrinter::PrintText(const QString& text) {
    std::unique_ptr<QPrinter> printer;
    if (pdfFile.isEmpty()) {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        // Only this branch needs an installed printer; PDF output works without one.
        if (info.isNull())
            return QCoreApplication::translate("Printer", "No default printer is installed.");
        printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    } else {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdfFile);
    }
    printer->setDocName(QStringLiteral("Notelode"));
    if (!printer->isValid())
        return QCoreApplication::translate("Printer", "The printer is not ready.");

    // Plain text, wrapped at the page width and broken into pages by the
    // document layout; the view's formatting is deliberately not printed.
    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("Monospace"), 10));
    // The added line break ends the last line and opens an empty paragraph: "a" becomes two
    // blocks.
    doc.setPlainText(text + QLatin1Char('\n'));
    doc.print(printer.get());
    // print() returns nothing, so a failure shows only in the printer's state.
    if (printer->printerState() == QPrinter::Error)
        return QCoreApplication::translate("Printer", "The printer reported an error.");
    return {};
}
