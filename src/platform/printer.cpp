#include "printer.h"

#include <QFont>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>

QString QtPrinter::PrintText(const QString& text) {
    std::unique_ptr<QPrinter> printer;
    if (pdfFile.isEmpty()) {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull())
            return QStringLiteral("No default printer is installed.");
        printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    } else {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdfFile);
    }
    printer->setDocName(QStringLiteral("Notelode"));
    if (!printer->isValid())
        return QStringLiteral("The printer is not ready.");

    // Plain text, wrapped at the page width and broken into pages by the
    // document layout; the view's formatting is deliberately not printed.
    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("Monospace"), 10));
    doc.setPlainText(text + QLatin1Char('\n'));
    doc.print(printer.get());
    if (printer->printerState() == QPrinter::Error)
        return QStringLiteral("The printer reported an error.");
    return {};
}
