#include "rtf_reader.h"

#include "platform/text_codec.h"
#include "platform/text_offsets.h"
#include "rtf/rtf_code_pages.h"
#include "rtf/rtf_format.h"
#include "rtf/rtf_keywords.h"
#include "rtf/rtf_tokenizer.h"

#include <QColor>
#include <QHash>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <atomic>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Where the text of a group goes.
enum class Destination : std::uint8_t {
    Text,       // the document
    FontTable,  // font names
    ColorTable, // colour entries
    Silent,     // \upr: groups are followed, text is dropped
    Skip,       // nothing inside is looked at, nested groups are only counted
};

struct GroupState {
    RtfCharProps chars;
    RtfParaProps para;
    Destination dest = Destination::Text;
    int unicodeSkip = 1; // \uc
    int skipNesting = 0; // groups opened inside a skipped destination
};

struct FontEntry {
    QString name;
    int charset = -1;
    int codePage = 0;
};

// Deeper groups than this share the state of the deepest one, so a file of
// nothing but braces costs no memory per brace.
constexpr qsizetype kMaxDepth = 1024;

// Font and colour tables hold at most this many entries, so that a table of
// nothing but separators costs a bounded amount of memory, not some 30 bytes
// a separator. Writers number a few hundred at most; text in a font or colour
// past the limit shows in the document's default.
constexpr qsizetype kMaxTableEntries = 1 << 18;
// A document keeps every distinct format it was given, some 500 bytes each,
// and writers use a few dozen. Past this many, text takes no new font, size
// or colour, so that a file of nothing but new combinations of them costs a
// bounded amount of memory; its bold, italics and the like still show.
constexpr qsizetype kMaxDocumentFormats = 4096;
// Font names are at most 31 characters on the systems that write rich text;
// the rest of a longer one is dropped rather than held.
constexpr qsizetype kMaxFontName = 256;

// A paragraph is one block of the document, laid out as a whole whenever any
// of it changes; past this many line breaks it goes on in a block of its own.
// Both kinds of line end read back as the same CR LF, so only the spacing
// around the paragraph's pieces could show it, and that is taken away.
constexpr int kMaxLineBreaksPerBlock = 256;

// Qt lays a block out item by item, and each change of format or tab is an
// item that costs some microseconds: a block of thousands of tiny runs took
// tens of milliseconds at every key, and the first screen of such blocks
// most of a second. Past this many items a paragraph goes on in a block that
// wraps its line, as a long one does.
constexpr int kMaxItemsPerBlock = 256;

bool IsTextByte(char c) {
    return static_cast<unsigned char>(c) >= 0x20 || c == '\t';
}

// Characters that stand for objects and frames in a text document; as text
// they would confuse the document's structure.
bool IsStructural(char16_t u) {
    return u == QChar::ObjectReplacementCharacter || u == 0xFDD0 || u == 0xFDD1;
}

class RtfReader {
public:
    // From `showFrom` on (a byte offset in data), the paragraphs that start
    // there go into the document; all before only set the reading's state.
    RtfReader(QByteArrayView data, QTextCursor& cursor, qsizetype showFrom = 0,
              const std::atomic<bool>* cancel = nullptr)
        : tokenizer(data), cursor(cursor), showFrom(showFrom), passing(showFrom > 0),
          cancel(cancel) {}

    void Run();

private:
    GroupState& Top() { return stack.back(); }
    const GroupState& Top() const { return stack.back(); }
    bool KeepsText() const { return Top().dest == Destination::Text && !Top().chars.hidden; }

    void StartGroup();
    void EndGroup();
    void EnterDestination(Destination dest);
    void ControlWord(const RtfTokenizer::Token& t);
    void ControlSymbol(char symbol);
    void Bytes(QByteArrayView bytes);
    bool SkipFallback(const RtfTokenizer::Token& t, QByteArrayView& text);

    void FontTableBytes(QByteArrayView bytes);
    void CommitFontName();
    void ColorTableBytes(QByteArrayView bytes);

    int DocumentCodePage() const;
    int CurrentCodePage();
    void AppendBytes(QByteArrayView bytes);
    void FlushBytes();
    void EmitUnit(char16_t u);
    void EmitText(QStringView text);
    void StartRun();
    void FlushRun();
    qsizetype FittingPrefix(QStringView text);
    void StartPendingBlock();
    void EndParagraph();
    void LineBreak();
    void ContinueBlock(const QTextCharFormat& format);
    void SetBlockProps(const RtfParaProps& props);
    void Finish();
    QTextCharFormat FormatFor(const RtfCharProps& props);
    std::optional<QColor> ColorAt(int index) const;

    RtfTokenizer tokenizer;
    QTextCursor& cursor;
    RtfCodePages codePages;

    std::vector<GroupState> stack;
    qsizetype overflow = 0;                       // groups opened beyond kMaxDepth and not closed
    Destination overflowDest = Destination::Text; // to restore after a skip among them
    bool done = false;
    bool ignorable = false; // the last token was \*
    int fallbackLeft = 0;   // characters of a \u fallback still to skip

    // Document settings
    int ansiCodePage = 0;
    int charsetCodePage = RtfCodePages::kWestern;
    int defaultFont = -1;

    QHash<int, FontEntry> fonts;
    int fontEntry = -1; // the font table entry being read
    bool fontNameOpen = false;
    QByteArray fontName;
    int cachedFont = -2; // font whose code page cachedCodePage holds
    int cachedCodePage = RtfCodePages::kWestern;

    std::vector<std::optional<QColor>> colors;
    int colorComponents[3] = {}; // red, green, blue
    bool colorGiven = false;

    // Text waiting to go into the document: bytes not yet decoded, then
    // decoded text that shares one character format.
    QByteArray pendingBytes;
    int pendingCodePage = RtfCodePages::kWestern;
    char16_t pendingHigh = 0;
    QString run;
    RtfCharProps runProps;
    QString decoded;
    // A paragraph mark's block is inserted when the next paragraph gets its
    // first text, so that its format is known and rarely needs setting twice.
    bool blockPending = false;
    bool blockContinues = false; // the pending block goes on with a long paragraph
    int lineBreaks = 0;          // in the current block
    qsizetype blockChars = 0;    // in the current block
    int blockItems = 0;          // runs of one format and tabs in the current block
    RtfParaProps blockProps;     // what the cursor's block was given
    const qsizetype showFrom;
    bool passing;             // before showFrom's paragraph: nothing goes in
    bool nothingShown = true; // the document's first block is still empty
    const std::atomic<bool>* cancel;
    // Documents use a handful of character formats over and over.
    std::vector<std::pair<RtfCharProps, QTextCharFormat>> formats;
};

void RtfReader::Run() {
    using Kind = RtfTokenizer::Kind;
    for (unsigned tokens = 0; !done; ++tokens) {
        constexpr unsigned kCancelCheckTokens = 1 << 14;
        if (cancel && tokens % kCancelCheckTokens == 0 && cancel->load(std::memory_order_relaxed))
            return;
        const RtfTokenizer::Token t = tokenizer.Next();
        if (t.kind == Kind::End)
            break;
        if (stack.empty()) {
            // Nothing counts before the outermost group opens.
            if (t.kind == Kind::GroupStart)
                stack.emplace_back();
            continue;
        }
        if (Top().dest == Destination::Skip) {
            if (t.kind == Kind::GroupStart)
                ++Top().skipNesting;
            else if (t.kind == Kind::GroupEnd)
                EndGroup();
            continue;
        }
        const bool wasIgnorable = ignorable;
        ignorable = false;
        QByteArrayView text = t.text;
        if (fallbackLeft > 0 && SkipFallback(t, text))
            continue;
        switch (t.kind) {
        case Kind::GroupStart:
            StartGroup();
            break;
        case Kind::GroupEnd:
            EndGroup();
            break;
        case Kind::ControlWord:
            ignorable = wasIgnorable;
            ControlWord(t);
            ignorable = false;
            break;
        case Kind::ControlSymbol:
            ControlSymbol(t.symbol);
            break;
        case Kind::HexByte: {
            const char byte = static_cast<char>(t.byte);
            if (IsTextByte(byte))
                Bytes(QByteArrayView(&byte, 1));
            break;
        }
        case Kind::Text:
            Bytes(text);
            break;
        case Kind::Binary:
        case Kind::End:
            break;
        }
    }
    if (!stack.empty())
        Finish();
}

// The characters after \uN that stand in for it in readers without Unicode:
// bytes of text, \'hh, and control words or symbols each count as one; a
// group boundary ends them. A \u among them is taken as a character of its
// own, since no writer means a fallback to need another \u.
bool RtfReader::SkipFallback(const RtfTokenizer::Token& t, QByteArrayView& text) {
    using Kind = RtfTokenizer::Kind;
    switch (t.kind) {
    case Kind::Text: {
        const qsizetype drop = std::min<qsizetype>(fallbackLeft, text.size());
        fallbackLeft -= static_cast<int>(drop);
        text = text.sliced(drop);
        return text.isEmpty();
    }
    case Kind::ControlWord:
        if (t.word == "u") {
            fallbackLeft = 0;
            return false;
        }
        --fallbackLeft;
        return true;
    case Kind::HexByte:
    case Kind::ControlSymbol:
    case Kind::Binary:
        --fallbackLeft;
        return true;
    default:
        fallbackLeft = 0;
        return false;
    }
}

void RtfReader::StartGroup() {
    if (static_cast<qsizetype>(stack.size()) >= kMaxDepth) {
        ++overflow;
        return;
    }
    GroupState copy = Top();
    copy.skipNesting = 0;
    stack.push_back(copy);
}

void RtfReader::EndGroup() {
    fallbackLeft = 0;
    GroupState& top = Top();
    if (top.dest == Destination::Skip) {
        if (top.skipNesting > 0) {
            --top.skipNesting;
            return;
        }
        if (overflow > 0) {
            // The skip began in a group beyond the depth limit, which shares
            // this state; only its destination is put back.
            top.dest = overflowDest;
            --overflow;
            return;
        }
    }
    FlushBytes();
    if (overflow > 0) {
        --overflow;
        return;
    }
    if (top.dest == Destination::FontTable)
        CommitFontName();
    if (stack.size() == 1) {
        // The document ends with its outermost group; anything after it is
        // no part of it.
        Finish();
        done = true;
    }
    stack.pop_back();
}

void RtfReader::EnterDestination(Destination dest) {
    GroupState& top = Top();
    if (dest == top.dest)
        return;
    if (overflow > 0) {
        // Groups beyond the depth limit have no state of their own to
        // return to; a destination that is not text is skipped whole there.
        if (dest == Destination::Text)
            return;
        overflowDest = top.dest;
        dest = Destination::Skip;
    }
    FlushBytes();
    top.dest = dest;
    top.skipNesting = 0;
}

void RtfReader::ControlWord(const RtfTokenizer::Token& t) {
    FlushBytes();
    if (t.word.size() > static_cast<size_t>(RtfTokenizer::kMaxWordLength)) {
        if (ignorable)
            EnterDestination(Destination::Skip);
        return;
    }
    const RtfWordInfo info = LookUpRtfWord(t.word);
    const int param = t.param;
    const bool on = !t.hasParam || param != 0;
    GroupState& top = Top();
    RtfCharProps& chars = top.chars;
    RtfParaProps& para = top.para;

    if (ignorable) {
        // {\*\word ...}: a destination this reader does not know is skipped.
        switch (info.word) {
        case RtfWord::FontTable:
        case RtfWord::ColorTable:
        case RtfWord::TextDestination:
        case RtfWord::UnicodePair:
        case RtfWord::UnicodeDetail:
            break;
        default:
            EnterDestination(Destination::Skip);
            return;
        }
    }

    switch (info.word) {
    case RtfWord::Unknown:
        break;
    case RtfWord::SkipDestination:
        EnterDestination(Destination::Skip);
        break;
    case RtfWord::FontTable:
        EnterDestination(Destination::FontTable);
        break;
    case RtfWord::ColorTable:
        EnterDestination(Destination::ColorTable);
        break;
    case RtfWord::UnicodePair:
        EnterDestination(Destination::Silent);
        break;
    case RtfWord::UnicodeDetail:
        if (top.dest == Destination::Silent)
            EnterDestination(Destination::Text);
        break;
    case RtfWord::TextDestination:
        break;
    case RtfWord::DocumentCharset:
        charsetCodePage = info.value;
        cachedFont = -2;
        break;
    case RtfWord::AnsiCodePage:
        ansiCodePage = param;
        cachedFont = -2;
        break;
    case RtfWord::DefaultFont:
        defaultFont = param;
        chars.font = param;
        break;
    case RtfWord::UnicodeSkip:
        top.unicodeSkip = std::max(param, 0);
        break;
    case RtfWord::Unicode: {
        // A signed 16-bit value; some writers give the unsigned one instead.
        const bool valid = param >= -0x8000 && param <= 0xFFFF;
        EmitUnit(valid ? static_cast<char16_t>(param) : char16_t(QChar::ReplacementCharacter));
        fallbackLeft = top.unicodeSkip;
        break;
    }
    case RtfWord::FontCharset:
        if (top.dest == Destination::FontTable && fontEntry >= 0) {
            fonts[fontEntry].charset = param;
            cachedFont = -2;
        }
        break;
    case RtfWord::FontCodePage:
        if (top.dest == Destination::FontTable && fontEntry >= 0) {
            fonts[fontEntry].codePage = param;
            cachedFont = -2;
        }
        break;
    case RtfWord::ColorComponent:
        colorComponents[info.value] = std::clamp(param, 0, 255);
        colorGiven = true;
        break;
    case RtfWord::Plain:
        chars = RtfCharProps();
        chars.font = defaultFont;
        break;
    case RtfWord::Bold:
        chars.bold = on;
        break;
    case RtfWord::Italic:
        chars.italic = on;
        break;
    case RtfWord::Strike:
        chars.strike = on;
        break;
    case RtfWord::Hidden:
        chars.hidden = on;
        break;
    case RtfWord::Underline:
        chars.underline = on ? RtfUnderline(info.value) : RtfUnderline::None;
        break;
    case RtfWord::Capitals:
        chars.capitals = on ? RtfCapitals(info.value) : RtfCapitals::Normal;
        break;
    case RtfWord::Vertical:
    case RtfWord::RaiseLower:
        chars.vertical = on ? RtfVertical(info.value) : RtfVertical::Normal;
        break;
    case RtfWord::Font:
        if (top.dest == Destination::FontTable) {
            CommitFontName();
            const bool room = fonts.size() < kMaxTableEntries || fonts.contains(param);
            fontEntry = room ? param : -1;
            fontNameOpen = room;
            if (room)
                fonts[fontEntry];
            cachedFont = -2;
        } else {
            chars.font = param;
        }
        break;
    case RtfWord::FontSize:
        chars.halfPoints = t.hasParam && param > 0 ? std::min(param, 3276) : kRtfDefaultHalfPoints;
        break;
    case RtfWord::Foreground:
        chars.foreground = param;
        break;
    case RtfWord::Background:
        chars.background = param;
        break;
    case RtfWord::ParagraphDefault:
        para = RtfParaProps();
        break;
    case RtfWord::Align:
        para.align = RtfAlign(info.value);
        break;
    case RtfWord::LeftIndent:
        para.left = param;
        break;
    case RtfWord::RightIndent:
        para.right = param;
        break;
    case RtfWord::FirstIndent:
        para.first = param;
        break;
    case RtfWord::SpaceBefore:
        para.before = param;
        break;
    case RtfWord::SpaceAfter:
        para.after = param;
        break;
    case RtfWord::LineSpacing:
        para.line = param;
        break;
    case RtfWord::LineMultiple:
        para.lineMultiple = on;
        break;
    case RtfWord::Paragraph:
        EndParagraph();
        break;
    case RtfWord::Line:
        LineBreak();
        break;
    case RtfWord::Tab:
        EmitUnit(u'\t');
        break;
    case RtfWord::Char:
        EmitUnit(info.value);
        break;
    }
}

void RtfReader::ControlSymbol(char symbol) {
    switch (symbol) {
    case '*':
        ignorable = true;
        break;
    case '~':
        EmitUnit(QChar::Nbsp);
        break;
    case '-':
        EmitUnit(QChar::SoftHyphen);
        break;
    case '_':
        EmitUnit(0x2011);
        break;
    case '{':
    case '}':
    case '\\':
        Bytes(QByteArrayView(&symbol, 1));
        break;
    default:
        // \: \| and symbols no writer defines stand for nothing here.
        FlushBytes();
        break;
    }
}

void RtfReader::Bytes(QByteArrayView bytes) {
    switch (Top().dest) {
    case Destination::Text:
        if (!Top().chars.hidden)
            AppendBytes(bytes);
        break;
    case Destination::FontTable:
        FontTableBytes(bytes);
        break;
    case Destination::ColorTable:
        ColorTableBytes(bytes);
        break;
    case Destination::Silent:
    case Destination::Skip:
        break;
    }
}

void RtfReader::FontTableBytes(QByteArrayView bytes) {
    while (!bytes.isEmpty()) {
        const qsizetype semicolon = bytes.indexOf(';');
        const QByteArrayView part = semicolon < 0 ? bytes : bytes.first(semicolon);
        if (fontNameOpen)
            fontName.append(part.first(std::min(part.size(), kMaxFontName - fontName.size())));
        if (semicolon < 0)
            break;
        CommitFontName();
        bytes = bytes.sliced(semicolon + 1);
    }
}

void RtfReader::CommitFontName() {
    if (!fontNameOpen)
        return;
    fontNameOpen = false;
    const QByteArray bytes = fontName.trimmed();
    fontName.clear();
    if (fontEntry < 0 || bytes.isEmpty())
        return;
    FontEntry& entry = fonts[fontEntry];
    if (!entry.name.isEmpty())
        return;
    int codePage = DocumentCodePage();
    if (entry.codePage > 0 && RtfCodePages::IsKnown(entry.codePage))
        codePage = entry.codePage;
    else if (entry.charset >= 0)
        codePage = RtfCodePages::CodePageForCharset(entry.charset, codePage);
    QString name;
    codePages.Decode(codePage, bytes, name);
    entry.name = name.trimmed();
    formats.clear();
}

void RtfReader::ColorTableBytes(QByteArrayView bytes) {
    for (const char c : bytes) {
        if (c != ';')
            continue;
        if (qsizetype(colors.size()) >= kMaxTableEntries)
            break;
        if (colorGiven)
            colors.emplace_back(QColor(colorComponents[0], colorComponents[1], colorComponents[2]));
        else
            colors.emplace_back(std::nullopt);
        std::fill(std::begin(colorComponents), std::end(colorComponents), 0);
        colorGiven = false;
        formats.clear();
    }
}

int RtfReader::DocumentCodePage() const {
    if (ansiCodePage > 0 && RtfCodePages::IsKnown(ansiCodePage))
        return ansiCodePage;
    return charsetCodePage;
}

int RtfReader::CurrentCodePage() {
    const int font = Top().chars.font;
    if (font == cachedFont)
        return cachedCodePage;
    int codePage = DocumentCodePage();
    const auto it = fonts.constFind(font);
    if (it != fonts.constEnd()) {
        if (it->codePage > 0 && RtfCodePages::IsKnown(it->codePage))
            codePage = it->codePage;
        else if (it->charset >= 0)
            codePage = RtfCodePages::CodePageForCharset(it->charset, codePage);
    }
    cachedFont = font;
    cachedCodePage = codePage;
    return codePage;
}

// Bytes are held back until something other than text comes, so that the
// two bytes of a double-byte character, often written as two \'hh, are
// decoded together.
void RtfReader::AppendBytes(QByteArrayView bytes) {
    const int codePage = CurrentCodePage();
    if (!pendingBytes.isEmpty() && codePage != pendingCodePage)
        FlushBytes();
    pendingCodePage = codePage;
    if (codePage == RtfCodePages::kWestern) {
        // One byte is one character: nothing to hold back.
        FlushBytes();
        StartRun();
        AppendWindows1252(bytes, run);
        return;
    }
    pendingBytes.append(bytes.data(), bytes.size());
}

void RtfReader::FlushBytes() {
    if (pendingBytes.isEmpty())
        return;
    decoded.resize(0);
    codePages.Decode(pendingCodePage, pendingBytes, decoded);
    pendingBytes.resize(0);
    if (pendingCodePage != RtfCodePages::kWestern) {
        // Only UTF-8 among the code pages can spell these; a paragraph
        // separator in it is taken as a line break within the paragraph.
        for (QChar& c : decoded) {
            if (c == QChar::ParagraphSeparator)
                c = QChar(QChar::LineSeparator);
            else if (IsStructural(c.unicode()))
                c = QChar(QChar::ReplacementCharacter);
        }
    }
    EmitText(decoded);
}

void RtfReader::EmitUnit(char16_t u) {
    if (!KeepsText())
        return;
    FlushBytes();
    if (u == QChar::ParagraphSeparator) {
        EndParagraph();
        return;
    }
    if (u < 0x20 && u != u'\t')
        return;
    if (QChar::isHighSurrogate(u)) {
        EmitText(u""); // settles an earlier unpaired one
        pendingHigh = u;
        return;
    }
    if (QChar::isLowSurrogate(u)) {
        if (pendingHigh == 0) {
            EmitText(u"\uFFFD");
            return;
        }
        const char16_t pair[2] = {pendingHigh, u};
        pendingHigh = 0;
        EmitText(QStringView(pair, 2));
        return;
    }
    if (IsStructural(u)) {
        EmitText(u"\uFFFD");
        return;
    }
    EmitText(QStringView(&u, 1));
}

void RtfReader::EmitText(QStringView text) {
    if (text.isEmpty() && pendingHigh == 0)
        return;
    StartRun();
    run += text;
}

// Makes `run` the place for text in the current character format, settling
// an unpaired surrogate before it.
void RtfReader::StartRun() {
    const RtfCharProps& props = Top().chars;
    if (!run.isEmpty() && !(props == runProps))
        FlushRun();
    if (run.isEmpty()) {
        StartPendingBlock();
        runProps = props;
    }
    if (pendingHigh != 0) {
        pendingHigh = 0;
        run += QChar(QChar::ReplacementCharacter);
    }
}

// A paragraph longer than a block's most goes on in blocks that wrap its
// line: laid out whole at every change, one block of millions of characters
// would cost seconds a key.
void RtfReader::FlushRun() {
    if (run.isEmpty())
        return;
    if (passing) {
        run.resize(0);
        return;
    }
    const QTextCharFormat format = FormatFor(runProps);
    if (blockItems >= kMaxItemsPerBlock && blockChars > 0)
        ContinueBlock(format);
    ++blockItems;
    QStringView rest = run;
    for (qsizetype take = FittingPrefix(rest); take < rest.size(); take = FittingPrefix(rest)) {
        if (take > 0 && rest[take].isLowSurrogate())
            --take; // a surrogate pair is never cut
        if (take == 0 && blockChars == 0)
            take = std::min<qsizetype>(rest.size(), 2); // a new block takes something
        if (take > 0)
            cursor.insertText(rest.first(take).toString(), format);
        blockChars += take;
        rest = rest.sliced(take);
        ContinueBlock(format);
        ++blockItems; // the run goes on in the new block
    }
    cursor.insertText(run.size() == rest.size() ? run : rest.toString(), format);
    blockChars += rest.size();
    run.resize(0); // keeps its buffer for the next run
}

// How much of `text` the current block has room for, in characters and in
// tabs; the tabs taken count as the block's items.
qsizetype RtfReader::FittingPrefix(QStringView text) {
    const qsizetype room = std::min(text.size(), kMaxBlockChars - blockChars);
    for (qsizetype i = 0; i < room; ++i) {
        if (text[i] == u'\t' && ++blockItems > kMaxItemsPerBlock)
            return i;
    }
    return room;
}

void RtfReader::ContinueBlock(const QTextCharFormat& format) {
    QTextBlockFormat block = MakeBlockFormat(blockProps);
    block.setTopMargin(0);
    block.setTextIndent(0);
    block.setProperty(kWrapsLineProperty, true);
    cursor.insertBlock(block, format);
    blockChars = 0;
    blockItems = 0;
}

void RtfReader::SetBlockProps(const RtfParaProps& props) {
    blockProps = props;
    if (passing)
        return;
    QTextBlockFormat block = MakeBlockFormat(props);
    if (cursor.blockFormat().boolProperty(kWrapsLineProperty)) {
        block.setTopMargin(0);
        block.setTextIndent(0);
        block.setProperty(kWrapsLineProperty, true);
    }
    cursor.setBlockFormat(block);
}

void RtfReader::StartPendingBlock() {
    if (!blockPending)
        return;
    blockPending = false;
    blockProps = Top().para;
    QTextBlockFormat format = MakeBlockFormat(blockProps);
    if (blockContinues) {
        format.setTopMargin(0);
        format.setTextIndent(0);
    }
    blockContinues = false;
    lineBreaks = 0;
    blockChars = 0;
    blockItems = 0;
    if (passing)
        return;
    if (showFrom > 0 && std::exchange(nothingShown, false)) {
        // The first paragraph shown takes the document's first block.
        cursor.setBlockFormat(format);
        cursor.setBlockCharFormat(FormatFor(Top().chars));
        return;
    }
    cursor.insertBlock(format, FormatFor(Top().chars));
}

void RtfReader::LineBreak() {
    if (!KeepsText())
        return;
    if (++lineBreaks <= kMaxLineBreaksPerBlock) {
        EmitUnit(QChar::LineSeparator);
        return;
    }
    EndParagraph();
    blockContinues = true;
}

void RtfReader::EndParagraph() {
    if (Top().dest != Destination::Text)
        return;
    FlushBytes();
    EmitText(u"");
    FlushRun();
    StartPendingBlock();
    if (!(blockProps == Top().para))
        SetBlockProps(Top().para);
    blockPending = true;
    if (passing && tokenizer.Position() >= showFrom)
        passing = false;
}

void RtfReader::Finish() {
    FlushBytes();
    EmitText(u"");
    FlushRun();
    StartPendingBlock();
    if (!(blockProps == Top().para))
        SetBlockProps(Top().para);
}

QTextCharFormat RtfReader::FormatFor(const RtfCharProps& props) {
    for (const auto& [known, format] : formats) {
        if (known == props)
            return format;
    }
    constexpr size_t kMaxFormats = 64;
    if (formats.size() >= kMaxFormats)
        formats.erase(formats.begin());
    if (cursor.document()->allFormats().size() >= kMaxDocumentFormats) {
        // Only the styles, of which there are few, still tell runs apart.
        RtfCharProps styles = props;
        styles.font = -1;
        styles.halfPoints = kRtfDefaultHalfPoints;
        styles.foreground = 0;
        styles.background = 0;
        formats.emplace_back(props, MakeCharFormat(styles, QString(), std::nullopt, std::nullopt));
        return formats.back().second;
    }
    const auto font = fonts.constFind(props.font);
    const QString family = font != fonts.constEnd() ? font->name : QString();
    formats.emplace_back(
        props, MakeCharFormat(props, family, ColorAt(props.foreground), ColorAt(props.background)));
    return formats.back().second;
}

std::optional<QColor> RtfReader::ColorAt(int index) const {
    if (index <= 0 || static_cast<size_t>(index) >= colors.size())
        return std::nullopt;
    return colors[static_cast<size_t>(index)];
}

} // namespace

namespace {
void ReadInto(QByteArrayView data, QTextDocument& doc, qsizetype showFrom,
              const std::atomic<bool>* cancel) {
    // The load is no edit the user could undo, and building without an
    // undo record is faster.
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    doc.clear();
    {
        QTextCursor cursor(&doc);
        cursor.beginEditBlock();
        RtfReader(data, cursor, showFrom, cancel).Run();
        cursor.endEditBlock();
    }
    doc.setUndoRedoEnabled(undo);
}
} // namespace

void ReadRtfEnd(QByteArrayView data, QTextDocument& doc, qsizetype from,
                const std::atomic<bool>* cancel) {
    ReadInto(data, doc, std::max<qsizetype>(from, 1), cancel);
}

bool IsRichText(QByteArrayView data) {
    return data.startsWith("{\\rtf");
}

void ReadRtf(QByteArrayView data, QTextDocument& doc) {
    ReadInto(data, doc, 0, nullptr);
}
