// Rich text reader benchmarks:
//   rtf FILE          the reader's speed in MB/s, and opening the file
//                     against opening its plain text
//   rtf-gen OUT SIZE [PERCENT]
//                     writes a document of about SIZE bytes with varied
//                     formatting; PERCENT of the runs of words (33 unless
//                     given) have a format of their own
//   rtf-runs OUT SIZE [PLAIN]
//                     writes about SIZE bytes of lines of words with a change
//                     of format every few words (bold, italics, a colour of
//                     the table, a size), and to PLAIN the same words and
//                     line ends as plain text
//   rtf-ways FILE     builds the document the reader makes of FILE again in
//                     several ways, from its runs and paragraphs taken out
//                     beforehand, against building its text alone: what the
//                     document's own insertions cost, without the reading
//   rtf-hostile OUT SIZE KIND
//                     writes about SIZE bytes of one construct over and over
//                     (KIND: see the usage), the worst a reader can meet
//   open-vs FILE BASELINE [RUNS]
//                     opens both files in the view by turns, RUNS times
//                     each (5 unless given): medians and their ratio
#include "bench.h"

#include "document/record_document.h"
#include "document/rich_text_box.h"
#include "layout/view_formats.h"
#include "rtf/rtf_reader.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace {

// An odd count gives MedianMs a true middle: 7 sorted times have index 7 / 2 = 3, with three on
// either side. An even count would yield the upper of the two middle values, and 0 would index an
// empty vector.
constexpr int kRuns = 7;

// Median time of `load` filling a fresh document, over kRuns runs. The
// documents are made and destroyed outside the timing: a view clears its
// document in its own time, not while a file opens.
template <typename F> double MedianMs(F&& load) {
    // Holds every document until the function returns, so kRuns filled documents are in memory
    // together by the last run.
    std::vector<std::unique_ptr<QTextDocument>> docs;
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        docs.push_back(std::make_unique<QTextDocument>());
        QTextDocument& doc = *docs.back();
        times.push_back(TimeMs([&] { load(doc); }));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Lays the document out as the view would, at a fixed width.
void LayOut(QTextDocument& doc) {
    // The layout needs a width to break lines against. Asking for the document's size then makes
    // Qt finish the layout, which it otherwise does lazily, so the whole document is laid out
    // within the timing.
    doc.setTextWidth(800);
    doc.documentLayout()->documentSize();
}

int BenchRtf(const QStringList& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: notelode-bench rtf FILE\n");
        return 2;
    }
    QFile file(args[0]);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args[0]));
        return 1;
    }
    const QByteArray rtf = file.readAll();
    QString plain;
    {
        // This untimed read gets the text for the plain side of the comparison, and the document
        // is gone before the timing starts. toPlainText turns paragraph and line separators alike
        // into newlines, so a \line in the file becomes a paragraph of its own in the plain
        // document.
        QTextDocument doc;
        ReadRtf(rtf, doc);
        plain = doc.toPlainText();
    }
    // Megabytes of a million bytes: 5,000,000 bytes read in 250 ms print as 5 / 0.25 = 20 MB/s.
    const double mb = rtf.size() / 1e6;

    const double readMs = MedianMs([&](QTextDocument& doc) { ReadRtf(rtf, doc); });
    const double plainMs = MedianMs([&](QTextDocument& doc) { doc.setPlainText(plain); });
    // Measured afresh from an empty document, reading included, so the layout's own share is about
    // this figure less readMs.
    const double readLaidOutMs = MedianMs([&](QTextDocument& doc) {
        ReadRtf(rtf, doc);
        LayOut(doc);
    });
    const double plainLaidOutMs = MedianMs([&](QTextDocument& doc) {
        doc.setPlainText(plain);
        LayOut(doc);
    });

    std::printf("file: %s, %.2f MB of rich text, %lld characters of text\n", qPrintable(args[0]),
                mb, static_cast<long long>(plain.size()));
    std::printf("reader (ReadRtf into a QTextDocument): %.1f ms, %.1f MB/s (median of %d)\n",
                readMs, mb / (readMs / 1000.0), kRuns);
    std::printf("plain text (setPlainText of the same text): %.1f ms; rich/plain %.2fx\n", plainMs,
                readMs / plainMs);
    std::printf("with layout at 800 px: rich %.1f ms, plain %.1f ms; rich/plain %.2fx\n",
                readLaidOutMs, plainLaidOutMs, readLaidOutMs / plainLaidOutMs);
    // MedianMs keeps its kRuns documents alive together, so the peak reflects several copies of
    // the document and not a single open file.
    std::printf("peak memory: %ld KiB\n", PeakRssKiB());
    return 0;
}

// A document in the way word processors write them: tables of fonts,
// colours and styles, then paragraphs of runs in varied character formats,
// with accents, \u characters, tab stops, lists, fields and small tables.
class Generator {
public:
    explicit Generator(int formattedPercent) : formattedPercent(formattedPercent) {}

    // Appends whole paragraphs until the size is reached, so the result can run past `size` by
    // part of a paragraph, and a size smaller than the header still gives the header and the tail.
    // The random sequence is not restarted here: a second call on the same object would give
    // another document.
    QByteArray Make(qsizetype size) {
        out =
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1"
            "{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}{\\f1\\fswiss\\fcharset0 "
            "Arial;}{\\f2\\fmodern\\fcharset0 Courier New;}{\\f3\\fswiss\\fcharset204 Arial "
            "Cyr;}{\\f4\\fnil\\fcharset2 Symbol;}}\r\n"
            "{\\colortbl;\\red0\\green0\\blue0;\\red192\\green0\\blue0;\\red0\\green128\\blue0;"
            "\\red0\\green0\\blue255;\\red255\\green255\\blue0;}\r\n"
            "{\\stylesheet{\\s0\\f0\\fs24 Normal;}{\\s1\\sb240\\sa60\\b\\f1\\fs32 heading 1;}}\r\n"
            "{\\info{\\title Generated}{\\author notelode-bench}}\r\n"
            "\\paperw12240\\paperh15840\\margl1440\\margr1440\\viewkind4\r\n";
        // The closing text takes 7 bytes, so stopping 16 short of the size leaves room for it when
        // the last paragraph ends near the limit.
        while (out.size() < size - 16)
            Paragraph();
        out += "\\par}\r\n";
        return out;
    }

private:
    // Gives 0 to n - 1, so n must be at least 1. Every choice draws from the one sequence: adding,
    // removing or reordering a call changes all of the document after it, and timings of files
    // made before and after are no longer of the same text.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

    void Word() {
        // The \' escapes are bytes of code page 1252, named in the header, so caf\'e9 ends in an
        // accented e. The file itself stays plain ASCII.
        static const char* const words[] = {
            "record",   "notes",     "folder",   "text",       "window",   "format",
            "the",      "of",        "and",      "a",          "list",     "search",
            "caf\\'e9", "na\\'efve", "\\'fcber", "stra\\'dfe", "\\u8364?", "\\u8220?quoted\\u8221?",
            "line",     "paragraph", "bold",     "font"};
        out += words[Pick(std::size(words))];
    }

    void Run() {
        // A control word needs its closing space, which is not text; without it the letters of the
        // word that follows would be read as part of the control word. The entry for \f3 carries
        // bytes to be read in that font's charset, 204, instead of the document's code page.
        static const char* const formats[] = {
            "\\b ",          "\\i ",        "\\ul ",       "\\strike ", "\\cf2 ",
            "\\cf4\\b ",     "\\f1\\fs20 ", "\\f2 ",       "\\fs32 ",   "\\highlight5 ",
            "\\super ",      "\\sub ",      "\\b\\i\\ul ", "\\scaps ",  "\\f3\\'cf\\'f0\\'e8 ",
            "\\ulwave\\cf3 "};
        // Pick(100) gives 0 to 99, so 33 accepts 0 to 32, which is 33 cases in 100; 0 formats no
        // run and 100 formats every run.
        const bool formatted = Pick(100) < formattedPercent;
        if (formatted) {
            // The group confines the format to this run: the closing brace brings back what held
            // before it, so no \b0 or \cf0 is needed.
            out += '{';
            out += formats[Pick(std::size(formats))];
        }
        const int words = 1 + Pick(8);
        for (int i = 0; i < words; ++i) {
            Word();
            out += ' ';
        }
        if (formatted)
            out += '}';
    }

    void Paragraph() {
        // Five of the twelve values have a case of their own and the other seven make ordinary
        // paragraphs. Headings and table rows are complete in themselves and return early; the
        // rest go on to the runs below.
        switch (Pick(12)) {
        case 0:
            // The heading sets its format outside a group and has to undo it by hand before the
            // mark. \pard resets paragraph properties only, so bold at 16 points would otherwise
            // last until a paragraph with \plain.
            out += "\\pard\\s1\\sb240\\sa60\\b\\f1\\fs32 Heading ";
            Word();
            out += "\\b0\\f0\\fs24\\par\r\n";
            return;
        case 1:
            // The indents are in twips, 1440 to the inch: the text stands half an inch in and the
            // first line starts a quarter inch before it, where the bullet goes. The listtext
            // group carries the bullet as ready text.
            out += "\\pard\\li720\\fi-360{\\listtext\\'b7\\tab}";
            break;
        case 2:
            // Three \cellx edges declare three cells, so the loop must write exactly three \cell
            // marks. The \pard after \row ends the \intbl state, which would otherwise draw the
            // next paragraph into the table.
            out += "\\trowd\\cellx3000\\cellx6000\\cellx9000\\pard\\intbl ";
            for (int i = 0; i < 3; ++i) {
                Word();
                out += "\\cell ";
            }
            out += "\\row\r\n\\pard ";
            return;
        case 3:
            out += "\\pard\\qc ";
            break;
        case 4:
            out += "\\pard\\qj\\sl360\\slmult1 ";
            break;
        default:
            out += "\\pard\\plain\\f0\\fs24 ";
            break;
        }
        const int runs = 4 + Pick(12);
        for (int i = 0; i < runs; ++i) {
            Run();
            // Three values in twenty put something after the run: a tab, a hyperlink field or a
            // line break. The field has its instruction in a \* group, which a reader that doesn't
            // know it may skip, and its visible text in the result group.
            switch (Pick(20)) {
            case 0:
                out += "\\tab ";
                break;
            case 1:
                out += "{\\field{\\*\\fldinst HYPERLINK \"http://example.com/\"}{\\fldrslt "
                       "\\ul\\cf4 example}} ";
                break;
            case 2:
                out += "\\line ";
                break;
            default:
                break;
            }
            // Bare line ends are not text in RTF; they only break up the source, here after about
            // one run in six.
            if (Pick(6) == 0)
                out += "\r\n";
        }
        out += "\\par\r\n";
    }

    const int formattedPercent;
    // A fixed seed, so the same size and percentage give the same file again with the same
    // standard library. The standard fixes the engine's numbers but not how
    // uniform_int_distribution uses them.
    std::mt19937 random{20240601};
    QByteArray out;
};

int GenerateRtf(const QStringList& args) {
    // `ok` carries the checks in order: first the argument count, then each conversion. The
    // percentage is converted only while `ok` still holds, because toInt overwrites it and a good
    // percentage would hide a bad size.
    bool ok = args.size() == 2 || args.size() == 3;
    const qsizetype size = ok ? args[1].toLongLong(&ok) : 0;
    int percent = 33;
    if (ok && args.size() == 3)
        percent = args[2].toInt(&ok);
    if (!ok || size <= 0 || percent < 0 || percent > 100) {
        std::fprintf(stderr, "usage: notelode-bench rtf-gen OUT SIZE [PERCENT]\n");
        return 2;
    }
    const QByteArray rtf = Generator(percent).Make(size);
    QFile file(args[0]);
    if (!file.open(QIODevice::WriteOnly) || file.write(rtf) != rtf.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(args[0]));
        return 1;
    }
    std::printf("wrote %lld bytes to %s\n", static_cast<long long>(rtf.size()),
                qPrintable(args[0]));
    return 0;
}

// A paragraph of a document as the reader left it: its formats and its runs.
struct ParagraphCopy {
    QTextBlockFormat block;
    // The block's own character format, which belongs to the paragraph mark. An empty paragraph
    // has no runs, so this is all it keeps of its character formatting.
    QTextCharFormat chars;
    std::vector<std::pair<QString, QTextCharFormat>> runs;
    // Each run's format as an index in the reader's document: what a reader
    // keeping a table of its formats has at hand.
    int charsIndex = 0;
    // Runs in step with `runs`: entry r is the index of the format of runs[r].
    std::vector<int> runFormats;
};

// Walks the blocks and their fragments, a fragment being a stretch of text in one format. The
// formats and strings are values that outlive the document; the indices mean something only in
// that document and serve afterwards merely as keys that tell equal formats apart.
std::vector<ParagraphCopy> CopyParagraphs(const QTextDocument& doc) {
    std::vector<ParagraphCopy> paragraphs;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // The braces fill the members in the order of their declaration, so a reordered
        // ParagraphCopy needs this line changed too.
        ParagraphCopy p{b.blockFormat(), b.charFormat(), {}, b.charFormatIndex(), {}};
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            p.runs.emplace_back(it.fragment().text(), it.fragment().charFormat());
            p.runFormats.push_back(it.fragment().charFormatIndex());
        }
        paragraphs.push_back(std::move(p));
    }
    return paragraphs;
}

int BenchRtfWays(const QStringList& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: notelode-bench rtf-ways FILE\n");
        return 2;
    }
    QFile file(args[0]);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args[0]));
        return 1;
    }
    const QByteArray rtf = file.readAll();
    std::vector<ParagraphCopy> paragraphs;
    QString expected;
    {
        // The document lives only in this scope: the ways work from the copies alone, with no
        // other document around. toRawText keeps paragraph and line separators distinct, so a way
        // that swaps one for the other shows up as a different text.
        QTextDocument doc;
        ReadRtf(rtf, doc);
        paragraphs = CopyParagraphs(doc);
        expected = doc.toRawText();
    }
    size_t runs = 0;
    for (const ParagraphCopy& p : paragraphs)
        runs += p.runs.size();
    // Undo is off, so no history is recorded, and the edit block joins all insertions into one
    // change for the layout. `fill` must return with the edit block open, as it was on entry,
    // because the end call here closes it.
    const auto build = [](QTextDocument& doc, const auto& fill) {
        doc.setUndoRedoEnabled(false);
        QTextCursor cursor(&doc);
        cursor.beginEditBlock();
        fill(cursor);
        cursor.endEditBlock();
    };
    struct Way {
        const char* name;
        std::function<void(QTextCursor&)> fill;
    };
    const Way ways[] = {
        {"each run and paragraph mark its own insertion (as the reader does)",
         [&](QTextCursor& c) {
             for (size_t i = 0; i < paragraphs.size(); ++i) {
                 const ParagraphCopy& p = paragraphs[i];
                 // A new document already has one empty block, so the first paragraph takes that
                 // one over. Inserting a block for it as well would leave an empty paragraph at
                 // the top.
                 if (i > 0) {
                     c.insertBlock(p.block, p.chars);
                 } else {
                     c.setBlockFormat(p.block);
                     c.setBlockCharFormat(p.chars);
                 }
                 for (const auto& [text, format] : p.runs)
                     c.insertText(text, format);
             }
         }},
        {"paragraph mark inserted with the paragraph's first run where the format allows",
         [&](QTextCursor& c) {
             for (size_t i = 0; i < paragraphs.size(); ++i) {
                 const ParagraphCopy& p = paragraphs[i];
                 size_t first = 0;
                 if (i == 0) {
                     c.setBlockFormat(p.block);
                     c.setBlockCharFormat(p.chars);
                 } else if (!p.runs.empty() && p.block == paragraphs[i - 1].block &&
                            p.chars == p.runs[0].second) {
                     c.insertText(QChar(QChar::ParagraphSeparator) + p.runs[0].first,
                                  p.runs[0].second);
                     // Run 0 has gone in along with the mark, so the loop below starts at run 1.
                     first = 1;
                 } else {
                     c.insertBlock(p.block, p.chars);
                 }
                 for (size_t r = first; r < p.runs.size(); ++r)
                     c.insertText(p.runs[r].first, p.runs[r].second);
             }
         }},
        {"text in one insertion, then each run's format set over its range",
         [&](QTextCursor& c) {
             QString text;
             for (size_t i = 0; i < paragraphs.size(); ++i) {
                 if (i > 0)
                     text += QChar(QChar::ParagraphSeparator);
                 for (const auto& run : paragraphs[i].runs)
                     text += run.first;
             }
             // The separators split the text into blocks on insertion, one per paragraph, so the
             // loop below can walk blocks and copies in step.
             c.insertText(text);
             QTextBlock block = c.document()->begin();
             for (const ParagraphCopy& p : paragraphs) {
                 QTextCursor b(block);
                 b.setBlockFormat(p.block);
                 b.setBlockCharFormat(p.chars);
                 // Positions count from the start of the document in UTF-16 units, as QString
                 // sizes do. Setting formats moves no text, so they stay valid: in a block at 10,
                 // runs of 3 and 5 units cover 10 to 13 and 13 to 18.
                 int at = block.position();
                 for (const auto& [runText, format] : p.runs) {
                     b.setPosition(at);
                     at += int(runText.size());
                     // KeepAnchor leaves the anchor at the run's start, set just before, so the
                     // run is selected and takes the format.
                     b.setPosition(at, QTextCursor::KeepAnchor);
                     b.setCharFormat(format);
                 }
                 block = block.next();
             }
         }},
        {"paragraphs sharing blocks of 64, their marks line separators (another document)",
         [&](QTextCursor& c) {
             constexpr size_t kShared = 64;
             for (size_t i = 0; i < paragraphs.size(); ++i) {
                 const ParagraphCopy& p = paragraphs[i];
                 // Paragraphs 64, 128 and so on start a real block; the others are joined to the
                 // one before by a line separator. With 130 paragraphs that makes three blocks,
                 // starting at 0, 64 and 128. A block has one block format, so those of the
                 // paragraphs joined into it are not carried over.
                 if (i % kShared == 0 && i > 0)
                     c.insertBlock(p.block, p.chars);
                 else if (i > 0)
                     c.insertText(QString(QChar::LineSeparator), p.chars);
                 for (const auto& [text, format] : p.runs)
                     c.insertText(text, format);
             }
         }},
        {"paragraphs sharing blocks of 64, one insertion a block, character formats the "
         "view's alone (ViewFormats)",
         [&](QTextCursor& c) {
             constexpr size_t kShared = 64;
             ViewFormats& inView = ViewFormats::Of(*c.document());
             // Maps a format's index in the reader's document to its code in the view, with -1 for
             // an index not met yet. A format used by thousands of runs is thus looked up by
             // number, without comparing formats each time.
             std::vector<int> codeOf;
             auto code = [&](int index, const QTextCharFormat& format) {
                 if (size_t(index) >= codeOf.size())
                     codeOf.resize(size_t(index) + 1, -1);
                 if (codeOf[size_t(index)] < 0)
                     codeOf[size_t(index)] = inView.CodeFor(format);
                 return quint8(codeOf[size_t(index)]);
             };
             // One code for each character position of the document, marks included, in text
             // order. Whatever adds a character to the text must add a code here too, or all later
             // codes shift. Paragraphs of two letters each, "ab" and "cd", give 2 + 1 + 2 codes
             // and one for the final mark: 6.
             std::vector<quint8> codes;
             QString text;
             for (size_t i = 0; i < paragraphs.size(); ++i) {
                 const ParagraphCopy& p = paragraphs[i];
                 if (i % kShared == 0) {
                     if (i > 0) {
                         // The gathered text belongs to the block before, so it goes in ahead of
                         // the new block. The pushed 0 stands for the paragraph mark that
                         // insertBlock adds.
                         c.insertText(text);
                         c.insertBlock(p.block);
                         codes.push_back(0);
                     } else {
                         c.setBlockFormat(p.block);
                     }
                     text.clear();
                 } else {
                     text += QChar(QChar::LineSeparator);
                     // The line separator takes the place of the paragraph's mark and so gets the
                     // code of the mark's format.
                     codes.push_back(code(p.charsIndex, p.chars));
                 }
                 for (size_t r = 0; r < p.runs.size(); ++r) {
                     text += p.runs[r].first;
                     codes.insert(codes.end(), size_t(p.runs[r].first.size()),
                                  code(p.runFormats[r], p.runs[r].second));
                 }
             }
             // No further block start follows to flush the last block's text, so it is inserted
             // here. The 0 after it is for the mark that ends every QTextDocument, even an empty
             // one.
             c.insertText(text);
             codes.push_back(0);
             // Closes the edit block so that the codes are written once the insertions are
             // complete, then opens another, because `build` ends one after this returns.
             c.endEditBlock();
             inView.Write(0, codes);
             c.beginEditBlock();
         }},
        {"text only: one insertion a paragraph, one format",
         [&](QTextCursor& c) {
             for (size_t i = 0; i < paragraphs.size(); ++i) {
                 if (i > 0)
                     c.insertBlock();
                 QString text;
                 for (const auto& run : paragraphs[i].runs)
                     text += run.first;
                 c.insertText(text);
             }
         }},
        {"text only: one insertion in all, one format", [&](QTextCursor& c) {
             QString text;
             for (size_t i = 0; i < paragraphs.size(); ++i) {
                 if (i > 0)
                     text += QChar(QChar::ParagraphSeparator);
                 for (const auto& run : paragraphs[i].runs)
                     text += run.first;
             }
             c.insertText(text);
         }}};
    std::printf("file: %s, %zu paragraphs, %zu runs\n", qPrintable(args[0]), paragraphs.size(),
                runs);
    const double readMs = MedianMs([&](QTextDocument& doc) { ReadRtf(rtf, doc); });
    std::printf("reader (ReadRtf): %.1f ms (median of %d)\n", readMs, kRuns);
    for (const Way& way : ways) {
        // Stays false once any run's text differs from the reader's. The ways that share blocks
        // replace paragraph separators with line separators, so the remark is expected for them
        // whenever the file has more than one paragraph.
        bool same = true;
        const double ms = MedianMs([&](QTextDocument& doc) {
            build(doc, way.fill);
            same = same && doc.toRawText() == expected;
        });
        // The reader's time is divided by this way's, so a figure above 1 means the way is faster:
        // 200 ms against 160 ms prints 1.25x.
        std::printf("%s: %.1f ms, reader/this %.2fx%s\n", way.name, ms, readMs / ms,
                    same ? "" : " (text differs)");
    }
    return 0;
}

// Lines of words whose format changes every two to four words, as a record
// written with the toolbar at hand looks; the plain text gets the same words
// and line ends, to open against it.
int GenerateRuns(const QStringList& args) {
    bool ok = args.size() == 2 || args.size() == 3;
    const qsizetype size = ok ? args[1].toLongLong(&ok) : 0;
    if (!ok || size <= 0) {
        std::fprintf(stderr, "usage: notelode-bench rtf-runs OUT SIZE [PLAIN]\n");
        return 2;
    }
    static const char* const words[] = {"record", "notes",  "folder", "text", "window",
                                        "format", "the",    "of",     "and",  "a",
                                        "list",   "search", "line",   "bold", "font"};
    // These are written without groups, so each one holds until another overrides it, across line
    // ends too. A change may therefore have no effect, such as \b0 in text that isn't bold. Sizes
    // are in half-points: \fs24 is 12 points.
    static const char* const changes[] = {"\\b ",    "\\b0 ",   "\\i ",   "\\i0 ",
                                          "\\cf1 ",  "\\cf2 ",  "\\cf3 ", "\\cf0 ",
                                          "\\fs20 ", "\\fs28 ", "\\fs24 "};
    std::mt19937 random{20270102};
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\r\n"
                     "{\\colortbl;\\red192\\green0\\blue0;\\red0\\green128\\blue0;"
                     "\\red0\\green0\\blue255;}\r\n\\pard\\f0\\fs24 ";
    QByteArray plain;
    // A line begun just under the size adds at most some 150 bytes: 15 words of up to 6 letters,
    // their spaces, 7 changes and the mark. The spare 256 bytes hold that and the closing brace
    // without another allocation.
    rtf.reserve(size + 256);
    plain.reserve(size);
    while (rtf.size() < size) {
        const int lineWords = 6 + pick(10);
        // Counts down before each word and changes the format at 0. Starting from 3, two words
        // pass and the change comes before the third. The count starts at 2 or more on every line,
        // so a line's first word never has a change in front of it.
        int untilChange = 2 + pick(3);
        for (int i = 0; i < lineWords; ++i) {
            if (--untilChange == 0) {
                rtf += changes[pick(std::size(changes))];
                untilChange = 2 + pick(3);
            }
            const char* word = words[pick(std::size(words))];
            rtf += word;
            plain += word;
            // Spaces go between words only, and to both texts alike. The space ending each change
            // is part of the control word, so the plain text rightly has nothing for it.
            if (i + 1 < lineWords) {
                rtf += ' ';
                plain += ' ';
            }
        }
        rtf += "\\par\r\n";
        plain += "\r\n";
    }
    rtf += "}\r\n";
    // args.value(2) is an empty string when PLAIN is left out, and the loop skips that entry. The
    // pointers avoid copying the two texts.
    const std::pair<QString, const QByteArray*> outputs[] = {{args[0], &rtf},
                                                             {args.value(2), &plain}};
    for (const auto& [name, bytes] : outputs) {
        if (name.isEmpty())
            continue;
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
            return 1;
        }
        std::printf("wrote %lld bytes to %s\n", static_cast<long long>(bytes->size()),
                    qPrintable(name));
    }
    return 0;
}

// One construct repeated: each row is the text before, the unit repeated and
// the text after.
struct HostileKind {
    const char* name;
    const char* head;
    const char* unit;
    const char* tail;
};
// In the groups of "nested" each unit opens one level and closes none, so the depth grows with the
// size. The table kinds repeat their unit inside the table, and their tail closes it and adds one
// letter of text. The number after \bin must equal the count of raw bytes that follow its space,
// here 4.
constexpr HostileKind kHostileKinds[] = {
    {"line", "{\\rtf1 ", "ab\\line ", "}"},
    {"formats", "{\\rtf1 ", "{\\b ab}{\\i cd}", "}"},
    {"tabs", "{\\rtf1 ", "ab\\tab ", "}"},
    {"par", "{\\rtf1 ", "ab\\par ", "}"},
    {"groups", "{\\rtf1 ", "{ab}", "}"},
    {"nested", "{\\rtf1 ", "{a", "}"},
    {"unicode", "{\\rtf1 ", "\\u8364?", "}"},
    {"hex", "{\\rtf1 ", "\\'e9", "}"},
    {"bin", "{\\rtf1 ", "{\\bin4 abcd}x", "}"},
    {"colortbl", "{\\rtf1 {\\colortbl", ";", "}x}"},
    {"fonttbl", "{\\rtf1 {\\fonttbl", "{\\f1 A;}", "}x}"},
};

int GenerateHostile(const QStringList& args) {
    bool ok = args.size() == 3;
    const qsizetype size = ok ? args[1].toLongLong(&ok) : 0;
    const HostileKind* kind = nullptr;
    // The third argument is read only once `ok` has confirmed there are three. An unknown name
    // leaves `kind` null, which leads to the usage; that list comes from the same table, so a new
    // row needs no other change.
    for (const HostileKind& k : kHostileKinds) {
        if (ok && args[2] == QLatin1String(k.name))
            kind = &k;
    }
    if (!ok || size <= 0 || !kind) {
        std::fprintf(stderr, "usage: notelode-bench rtf-hostile OUT SIZE KIND\nKIND:");
        for (const HostileKind& k : kHostileKinds)
            std::fprintf(stderr, " %s", k.name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    QByteArray rtf = kind->head;
    const QByteArray unit = kind->unit;
    const QByteArray tail = kind->tail;
    rtf.reserve(size + unit.size() + tail.size());
    // Adds a unit only if it and the tail still fit, so the file doesn't exceed SIZE unless head
    // and tail alone do. For "line" and 100 bytes: a head of 7, eleven units of 8 and a tail of 1
    // make 96.
    while (rtf.size() + unit.size() + tail.size() <= size)
        rtf += unit;
    rtf += tail;
    QFile file(args[0]);
    if (!file.open(QIODevice::WriteOnly) || file.write(rtf) != rtf.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(args[0]));
        return 1;
    }
    return 0;
}

// Opening in the view as a person does it, the file and its baseline by
// turns, so that both meet the same load of a shared machine.
int OpenVersus(const QStringList& args) {
    bool ok = args.size() == 2 || args.size() == 3;
    const int runs = ok && args.size() == 3 ? args[2].toInt(&ok) : 5;
    if (!ok || runs < 1) {
        std::fprintf(stderr, "usage: notelode-bench open-vs FILE BASELINE [RUNS]\n");
        return 2;
    }
    std::vector<double> times[2];
    for (int i = 0; i < runs; ++i) {
        for (int which = 0; which < 2; ++which) {
            // Each load gets a new box, made before the timing and destroyed after it, so nothing
            // of the file opened before carries over in the view.
            auto box = std::make_unique<RichTextBox>();
            FileError error;
            times[which].push_back(TimeMs([&] { error = LoadRecordInto(*box, args[which]); }));
            // One failed load ends the whole comparison, since the time of a failure would distort
            // the medians.
            if (!error.ok()) {
                std::fprintf(stderr, "open-vs: %s: %s\n", qPrintable(args[which]),
                             qPrintable(error.description));
                return 1;
            }
        }
    }
    double medians[2];
    for (int which = 0; which < 2; ++which) {
        std::sort(times[which].begin(), times[which].end());
        medians[which] = times[which][times[which].size() / 2];
    }
    // A ratio above 1 means FILE opens more slowly than BASELINE. With an even number of runs each
    // median is the upper of the two middle times.
    std::printf("file ms=%.1f baseline ms=%.1f ratio=%.2f (medians of %d)\n", medians[0],
                medians[1], medians[0] / medians[1], runs);
    return 0;
}

// The usage text is repeated by hand here, in the message each function prints and at the top of
// the file, so a change of arguments belongs in all three places.
const BenchCommand rtfCommand("rtf", "rtf FILE", BenchRtf);
const BenchCommand rtfHostileCommand("rtf-hostile", "rtf-hostile OUT SIZE KIND", GenerateHostile);
const BenchCommand openVsCommand("open-vs", "open-vs FILE BASELINE [RUNS]", OpenVersus);
const BenchCommand rtfWaysCommand("rtf-ways", "rtf-ways FILE", BenchRtfWays);
const BenchCommand rtfRunsCommand("rtf-runs", "rtf-runs OUT SIZE [PLAIN]", GenerateRuns);
const BenchCommand rtfGenCommand("rtf-gen", "rtf-gen OUT SIZE [PERCENT]", GenerateRtf);

} // namespace
