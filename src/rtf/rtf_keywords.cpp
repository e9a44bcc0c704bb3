/*
 * Maps the name of a control word to the action the reader takes and a small value that refines
 * it. The word list is turned into a hash table of list indices during compilation, so nothing is
 * set up at run time and lookups only read constants. Building and looking up must use the same
 * hash, mask and probe step, or listed words would not be found. A name that is not listed comes
 * back as RtfWord::Unknown with value 0.
 */
#include "rtf_keywords.h"

#include "rtf/rtf_format.h"

#include <array>
#include <cstdint>
#include <iterator>

namespace {

// One listed name and what it stands for. Several names may share a word and differ only in value,
// or in nothing at all: uldash and ulthdash both give Underline with RtfUnderline::Dash, so the
// reader needs a single case for them.
struct Entry {
    std::string_view name;
    RtfWord word;
    // What this holds depends on the word: a code page, a UTF-16 unit, a colour component's index
    // or an enum's number. The reader uses the component number directly as an index into an array
    // of three, so it must stay within 0 to 2.
    std::uint16_t value = 0;
};

using W = RtfWord;

// Packs an enum into Entry::value. The reader casts the number back to the enum it expects for
// that word, and the compiler cannot check the pairing: an Align entry must carry an RtfAlign, an
// Underline entry an RtfUnderline.
template <typename E> constexpr std::uint16_t V(E e) {
    return static_cast<std::uint16_t>(e);
}

// In alphabetical order, for the reader of this list.
constexpr Entry kWords[] = {
    {"aftncn", W::SkipDestination},
    {"aftnsep", W::SkipDestination},
    {"aftnsepc", W::SkipDestination},
    {"annotation", W::SkipDestination},
    {"ansi", W::DocumentCharset, 1252},
    {"ansicpg", W::AnsiCodePage},
    {"atnauthor", W::SkipDestination},
    {"atndate", W::SkipDestination},
    {"atnicn", W::SkipDestination},
    {"atnid", W::SkipDestination},
    {"atnref", W::SkipDestination},
    {"atntime", W::SkipDestination},
    {"atrfend", W::SkipDestination},
    {"atrfstart", W::SkipDestination},
    {"author", W::SkipDestination},
    {"b", W::Bold},
    {"bkmkend", W::SkipDestination},
    {"bkmkstart", W::SkipDestination},
    {"blue", W::ColorComponent, 2},
    {"bullet", W::Char, 0x2022},
    {"buptim", W::SkipDestination},
    {"caps", W::Capitals, V(RtfCapitals::All)},
    {"category", W::SkipDestination},
    {"cb", W::Background},
    {"cell", W::Tab},
    {"cf", W::Foreground},
    {"chcbpat", W::Background},
    {"colorschememapping", W::SkipDestination},
    {"colortbl", W::ColorTable},
    {"comment", W::SkipDestination},
    {"company", W::SkipDestination},
    {"cpg", W::FontCodePage},
    {"creatim", W::SkipDestination},
    {"datafield", W::SkipDestination},
    {"datastore", W::SkipDestination},
    {"deff", W::DefaultFont},
    {"dn", W::RaiseLower, V(RtfVertical::Sub)},
    {"doccomm", W::SkipDestination},
    {"docvar", W::SkipDestination},
    {"emdash", W::Char, 0x2014},
    {"emspace", W::Char, 0x2003},
    {"endash", W::Char, 0x2013},
    {"enspace", W::Char, 0x2002},
    {"f", W::Font},
    {"falt", W::SkipDestination},
    {"fcharset", W::FontCharset},
    {"fi", W::FirstIndent},
    {"filetbl", W::SkipDestination},
    {"fldinst", W::SkipDestination},
    {"fldrslt", W::TextDestination},
    {"fname", W::SkipDestination},
    {"fonttbl", W::FontTable},
    {"footer", W::SkipDestination},
    {"footerf", W::SkipDestination},
    {"footerl", W::SkipDestination},
    {"footerr", W::SkipDestination},
    {"footnote", W::TextDestination},
    {"formfield", W::SkipDestination},
    {"fs", W::FontSize},
    {"ftncn", W::SkipDestination},
    {"ftnsep", W::SkipDestination},
    {"ftnsepc", W::SkipDestination},
    {"generator", W::SkipDestination},
    {"green", W::ColorComponent, 1},
    {"header", W::SkipDestination},
    {"headerf", W::SkipDestination},
    {"headerl", W::SkipDestination},
    {"headerr", W::SkipDestination},
    {"highlight", W::Background},
    {"hlinkbase", W::SkipDestination},
    {"i", W::Italic},
    {"info", W::SkipDestination},
    {"keywords", W::SkipDestination},
    {"latentstyles", W::SkipDestination},
    {"ldblquote", W::Char, 0x201C},
    {"levelnumbers", W::SkipDestination},
    {"leveltext", W::SkipDestination},
    {"li", W::LeftIndent},
    {"line", W::Line},
    {"listname", W::SkipDestination},
    {"listoverridetable", W::SkipDestination},
    {"listtable", W::SkipDestination},
    {"listtext", W::TextDestination},
    {"lquote", W::Char, 0x2018},
    {"ltrmark", W::Char, 0x200E},
    {"mac", W::DocumentCharset, 10000},
    {"manager", W::SkipDestination},
    {"mmathPr", W::SkipDestination},
    {"nestcell", W::Tab},
    {"nestrow", W::Paragraph},
    {"nesttableprops", W::SkipDestination},
    {"nonesttables", W::TextDestination},
    {"nonshppict", W::SkipDestination},
    {"nosupersub", W::Vertical, V(RtfVertical::Normal)},
    {"objdata", W::SkipDestination},
    {"object", W::SkipDestination},
    {"operator", W::SkipDestination},
    {"page", W::Paragraph},
    {"panose", W::SkipDestination},
    {"par", W::Paragraph},
    {"pard", W::ParagraphDefault},
    {"pc", W::DocumentCharset, 437},
    {"pca", W::DocumentCharset, 850},
    {"pgdsctbl", W::SkipDestination},
    {"pict", W::SkipDestination},
    {"plain", W::Plain},
    {"pn", W::SkipDestination},
    {"pntext", W::TextDestination},
    {"pntxta", W::SkipDestination},
    {"pntxtb", W::SkipDestination},
    {"printim", W::SkipDestination},
    {"private", W::SkipDestination},
    {"qc", W::Align, V(RtfAlign::Center)},
    {"qd", W::Align, V(RtfAlign::Justify)},
    {"qj", W::Align, V(RtfAlign::Justify)},
    {"ql", W::Align, V(RtfAlign::Left)},
    {"qmspace", W::Char, 0x2005},
    {"qr", W::Align, V(RtfAlign::Right)},
    {"rdblquote", W::Char, 0x201D},
    {"red", W::ColorComponent, 0},
    {"revtbl", W::SkipDestination},
    {"revtim", W::SkipDestination},
    {"ri", W::RightIndent},
    {"row", W::Paragraph},
    {"rquote", W::Char, 0x2019},
    {"rsidtbl", W::SkipDestination},
    {"rtlmark", W::Char, 0x200F},
    {"rxe", W::SkipDestination},
    {"sa", W::SpaceAfter},
    {"sb", W::SpaceBefore},
    {"scaps", W::Capitals, V(RtfCapitals::Small)},
    {"sect", W::Paragraph},
    {"sl", W::LineSpacing},
    {"slmult", W::LineMultiple},
    {"strike", W::Strike},
    {"striked", W::Strike},
    {"stylesheet", W::SkipDestination},
    {"sub", W::Vertical, V(RtfVertical::Sub)},
    {"subject", W::SkipDestination},
    {"super", W::Vertical, V(RtfVertical::Super)},
    {"tab", W::Tab},
    {"tc", W::SkipDestination},
    {"template", W::SkipDestination},
    {"themedata", W::SkipDestination},
    {"title", W::SkipDestination},
    {"txe", W::SkipDestination},
    {"u", W::Unicode},
    {"uc", W::UnicodeSkip},
    {"ud", W::UnicodeDetail},
    {"ul", W::Underline, V(RtfUnderline::Single)},
    {"uld", W::Underline, V(RtfUnderline::Dotted)},
    {"uldash", W::Underline, V(RtfUnderline::Dash)},
    {"uldashd", W::Underline, V(RtfUnderline::DashDot)},
    {"uldashdd", W::Underline, V(RtfUnderline::DashDotDot)},
    {"uldb", W::Underline, V(RtfUnderline::Single)},
    {"ulhwave", W::Underline, V(RtfUnderline::Wave)},
    {"ulldash", W::Underline, V(RtfUnderline::Dash)},
    {"ulnone", W::Underline, V(RtfUnderline::None)},
    {"ulth", W::Underline, V(RtfUnderline::Single)},
    {"ulthd", W::Underline, V(RtfUnderline::Dotted)},
    {"ulthdash", W::Underline, V(RtfUnderline::Dash)},
    {"ulthdashd", W::Underline, V(RtfUnderline::DashDot)},
    {"ulthdashdd", W::Underline, V(RtfUnderline::DashDotDot)},
    {"ulthldash", W::Underline, V(RtfUnderline::Dash)},
    {"ululdbwave", W::Underline, V(RtfUnderline::Wave)},
    {"ulw", W::Underline, V(RtfUnderline::Single)},
    {"ulwave", W::Underline, V(RtfUnderline::Wave)},
    {"up", W::RaiseLower, V(RtfVertical::Super)},
    {"upr", W::UnicodePair},
    {"userprops", W::SkipDestination},
    {"v", W::Hidden},
    {"xe", W::SkipDestination},
    {"xmlnstbl", W::SkipDestination},
    {"zwbo", W::Char, 0x200B},
    {"zwj", W::Char, 0x200D},
    {"zwnbo", W::Char, 0x2060},
    {"zwnj", W::Char, 0x200C},
};

// Runs both in the compiler and at run time, and has to give the same result in each. The cast to
// unsigned char keeps the hash independent of whether plain char is signed, and the unsigned
// multiplication wraps by definition.
constexpr std::uint32_t Hash(std::string_view name) {
    std::uint32_t h = 2166136261u; // FNV-1a
    for (const char c : name)
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

// Open addressing over a table at least twice the number of words, built at
// compile time: a lookup is one hash and, nearly always, one comparison.
constexpr std::size_t kSlots = 512;
// Cannot be mistaken for an index, since the assertion below holds the list to 256 words.
constexpr std::uint16_t kEmpty = 0xFFFF;
// Beyond speed, this guarantees free slots, without which the search for an unlisted name would
// never end. Growing the list past half the table stops the build; kSlots must then be doubled, as
// the masks need a power of two.
static_assert(std::size(kWords) * 2 <= kSlots);

constexpr std::array<std::uint16_t, kSlots> BuildTable() {
    std::array<std::uint16_t, kSlots> table{};
    // The zeros from initialisation would read as index 0, which is a real word, so each slot is
    // marked empty first.
    for (auto& slot : table)
        slot = kEmpty;
    for (std::size_t i = 0; i < std::size(kWords); ++i) {
        // The mask keeps the low nine bits of the hash; for "b" that makes slot 485 the first one
        // tried.
        std::size_t slot = Hash(kWords[i].name) & (kSlots - 1);
        while (table[slot] != kEmpty) {
            // Equal names hash alike and follow the same path, so a repeated name is sure to meet
            // its earlier entry here before a free slot.
            if (kWords[table[slot]].name == kWords[i].name)
                throw "a control word is listed twice"; // fails the constant evaluation
            // Moves to the next slot, going from 511 back to 0.
            slot = (slot + 1) & (kSlots - 1);
        }
        table[slot] = static_cast<std::uint16_t>(i);
    }
    return table;
}

// Being constexpr forces the build of the table into compilation, which is what turns the throw
// above into a compile error.
constexpr std::array<std::uint16_t, kSlots> kTable = BuildTable();

} // namespace

// Follows the same path as BuildTable from the name's first slot. It has no bound of its own and
// relies on the table having empty slots.
RtfWordInfo LookUpRtfWord(std::string_view name) {
    for (std::size_t slot = Hash(name) & (kSlots - 1);; slot = (slot + 1) & (kSlots - 1)) {
        const std::uint16_t index = kTable[slot];
        // Entries are never removed, so a gap proves the name is not listed: it would have been
        // placed here at the latest.
        if (index == kEmpty)
            return {};
        // The full name is compared because different names can share a slot or have been pushed
        // along into it.
        if (kWords[index].name == name)
            return {kWords[index].word, kWords[index].value};
    }
}
