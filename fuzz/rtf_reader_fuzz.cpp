// Feeds arbitrary bytes to the rich text reader and checks what the view
// relies on: the document holds only plain text blocks.
#include "rtf/rtf_reader.h"

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Lives until the process ends: libFuzzer leaves through exit(), after
    // which Qt's own statics are gone and the application could not be
    // destroyed cleanly.
    static QGuiApplication* app = new QGuiApplication(*argc, *argv);
    Q_UNUSED(app);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    QTextDocument doc;
    ReadRtf(QByteArrayView(data, static_cast<qsizetype>(size)), doc);
    const QString text = doc.toRawText();
    if (text.contains(QChar::ObjectReplacementCharacter) || text.contains(QChar(0xFDD0)) ||
        text.contains(QChar(0xFDD1)))
        std::abort();
    if (!doc.rootFrame()->childFrames().isEmpty())
        std::abort();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b.textList())
            std::abort();
    }
    return 0;
}
