// Opening a record into the real view, against the least any editor must
// do: read the bytes, decode them and hand the text to the view.
#include "bench.h"
#include "document/record_document.h"
#include "document/rich_text_box.h"
#include "layout/lazy_layout.h"
#include "layout/plain_document.h"
#include "layout/shaping_policy.h"
#include "platform/safe_file.h"
#include "platform/text_codec.h"

#include <QFile>
#include <QTextEdit>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <vector>

namespace {

void PrintPeak(const char* name) {
    std::printf("%s peak_kib=%ld\n", name, PeakRssKiB());
}

int Open(const QStringList& args) {
    if (args.isEmpty() || args.size() > 2 || (args.size() == 2 && args[1] != "--dump-text")) {
        std::fprintf(stderr, "usage: notelode-bench open FILE [--dump-text]\n");
        return 2;
    }
    RichTextBox txtMain;
    FileError error;
    const double ms = TimeMs([&] { error = LoadRecordInto(txtMain, args[0]); });
    if (!error.ok()) {
        std::fprintf(stderr, "open: %d %s\n", error.number, qPrintable(error.description));
        return 1;
    }
    if (args.size() == 2) {
        const QByteArray text = txtMain.Text().toUtf8();
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        return 0;
    }
    std::printf("open ms=%.1f\n", ms);
    PrintPeak("open");
    return 0;
}

int OpenBaseline(const QStringList& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: notelode-bench open-baseline FILE\n");
        return 2;
    }
    RichTextBox txtMain;
    bool ok = false;
    const double ms = TimeMs([&] {
        QFile file(args[0]);
        if (!file.open(QIODevice::ReadOnly))
            return;
        txtMain.setPlainText(QString::fromUtf8(file.readAll()));
        ok = true;
    });
    if (!ok) {
        std::fprintf(stderr, "open-baseline: cannot read %s\n", qPrintable(args[0]));
        return 1;
    }
    std::printf("open-baseline ms=%.1f\n", ms);
    PrintPeak("open-baseline");
    return 0;
}

// Where an open's time goes, step by step: reading (with the stamp's hash),
// decoding, the line split, the check for characters the view cannot hold,
// the shaping check and the view's plain text (offscreen: no paint).
int OpenSteps(const QStringList& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: notelode-bench open-steps FILE\n");
        return 2;
    }
    QByteArray bytes;
    FileStamp stamp;
    FileError error;
    const double readMs = TimeMs([&] { error = ReadRegularFile(args[0], bytes, &stamp); });
    if (!error.ok()) {
        std::fprintf(stderr, "open-steps: cannot read %s\n", qPrintable(args[0]));
        return 1;
    }
    DecodedText decoded;
    const double decodeMs = TimeMs([&] { decoded = DecodeText(bytes); });
    bytes = QByteArray();
    QString lines;
    const double splitMs = TimeMs([&] { lines = SplitRecordLines(std::move(decoded.text)); });
    QString cannotHold;
    const double holdMs = TimeMs([&] { cannotHold = TextViewCannotHold(lines); });
    bool shaping = false;
    const double shapingMs = TimeMs([&] { shaping = NeedsShaping(lines); });
    QTextEdit view;
    const double insertMs = TimeMs([&] { view.setPlainText(lines); });
    std::printf("open-steps read_ms=%.1f decode_ms=%.1f split_ms=%.1f hold_ms=%.1f "
                "shaping_ms=%.1f insert_ms=%.1f shaping=%d\n",
                readMs, decodeMs, splitMs, holdMs, shapingMs, insertMs, int(shaping));
    return 0;
}

// Designs of a large plain record's whole text in memory, side by side on
// the same decoded lines (three interleaved rounds, medians): Qt's document
// with one block per line, with runs of lines sharing a block, and a text
// store of the program's own (the text and an index of its line starts) as
// an editor with its own buffer would keep. build_ms is the time to make
// it, with the lazy layout's first pass for the documents; heap_mib what it
// holds afterwards.
int BuildDesigns(const QStringList& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: notelode-bench build-designs FILE\n");
        return 2;
    }
    QByteArray bytes;
    if (!ReadRegularFile(args[0], bytes).ok()) {
        std::fprintf(stderr, "build-designs: cannot read %s\n", qPrintable(args[0]));
        return 1;
    }
    const QString lines = SplitRecordLines(DecodeText(bytes).text);
    bytes = QByteArray();
    const auto heapBytes = [] {
        const struct mallinfo2 m = mallinfo2();
        return double(m.uordblks + m.hblkhd);
    };
    struct Design {
        const char* name;
        int joinLines; // 0: the own store
        std::vector<double> ms;
        double heapMib = 0;
    };
    std::vector<Design> designs = {{"block-per-line", 1, {}},
                                   {"joined-16", 16, {}},
                                   {"joined-64", kPlainBlockLines, {}},
                                   {"joined-256", 256, {}},
                                   {"own-store", 0, {}}};
    constexpr int kRounds = 3;
    for (int round = 0; round < kRounds; ++round) {
        for (Design& d : designs) {
            ::malloc_trim(0);
            const double before = heapBytes();
            std::unique_ptr<QTextDocument> doc;
            QString store;
            std::vector<qsizetype> lineStarts;
            d.ms.push_back(TimeMs([&] {
                if (d.joinLines == 0) {
                    store = lines;
                    store.detach();
                    lineStarts.push_back(0);
                    for (qsizetype at = store.indexOf(u'\n'); at >= 0;
                         at = store.indexOf(u'\n', at + 1))
                        lineStarts.push_back(at + 1);
                    return;
                }
                doc = std::make_unique<QTextDocument>();
                doc->setUndoRedoEnabled(false);
                FillPlainDocument(*doc, lines, nullptr, d.joinLines);
                doc->setUndoRedoEnabled(true);
                doc->setDocumentLayout(new LazyLayout(doc.get(), false));
            }));
            d.heapMib = (heapBytes() - before) / (1 << 20);
        }
    }
    std::printf("build-designs chars=%lld lines=%lld\n", qlonglong(lines.size()),
                qlonglong(lines.count(u'\n') + 1));
    for (Design& d : designs) {
        std::sort(d.ms.begin(), d.ms.end());
        std::printf("  %-15s build_ms=%8.1f heap_mib=%7.1f\n", d.name, d.ms[kRounds / 2],
                    d.heapMib);
    }
    return 0;
}

// A record of about the given size: CR LF lines of mixed prose with a few
// characters beyond ASCII, as a notes file would hold.
int MakeRecord(const QStringList& args) {
    bool ok = false;
    const int megabytes = args.value(1).toInt(&ok);
    if (args.size() != 2 || !ok || megabytes < 1) {
        std::fprintf(stderr, "usage: notelode-bench make-record FILE MEGABYTES\n");
        return 2;
    }
    const QByteArray lines[] = {
        "Meeting notes: call the supplier about the delivery on Monday.\r\n",
        "Einkaufsliste: \xC3\x84pfel, Birnen, K\xC3\xA4se, Brot \xE2\x80\x93 und Milch.\r\n",
        "\r\n",
        "<p class=\"note\">Remember the <b>deadline</b> &amp; the budget</p>\r\n",
        "1234567890 abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n",
    };
    QByteArray out;
    const qsizetype target = qsizetype(megabytes) << 20;
    out.reserve(target + 128);
    for (size_t i = 0; out.size() < target; ++i)
        out += lines[i % std::size(lines)];
    QFile file(args[0]);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size()) {
        std::fprintf(stderr, "make-record: cannot write %s\n", qPrintable(args[0]));
        return 1;
    }
    return 0;
}

const BenchCommand openCommand("open", "open FILE [--dump-text]", Open);
const BenchCommand baselineCommand("open-baseline", "open-baseline FILE", OpenBaseline);
const BenchCommand stepsCommand("open-steps", "open-steps FILE", OpenSteps);
const BenchCommand designsCommand("build-designs", "build-designs FILE", BuildDesigns);
const BenchCommand makeRecordCommand("make-record", "make-record FILE MEGABYTES", MakeRecord);

} // namespace
