#pragma once

#include <cstdint>
#include <string_view>

// The control words the rich text reader acts on. Everything else is read
// and passed over.
enum class RtfWord : std::uint8_t {
    Unknown,
    // Destinations whose content is never text.
    SkipDestination,
    FontTable,
    ColorTable,
    UnicodePair,     // \upr: an ANSI group followed by {\*\ud ...}
    UnicodeDetail,   // \ud: the Unicode half of \upr
    TextDestination, // \fldrslt, \listtext, \footnote...: text kept
    // Document
    Ansi,
    Mac,
    Pc,
    Pca,
    AnsiCodePage,
    DefaultFont,
    UnicodeSkip, // \uc
    Unicode,     // \u
    // Font and colour tables
    FontCharset,
    FontCodePage,
    Red,
    Green,
    Blue,
    // Character formatting
    Plain,
    Bold,
    Italic,
    Underline,
    UnderlineDotted,
    UnderlineDash,
    UnderlineDashDot,
    UnderlineDashDotDot,
    UnderlineWave,
    UnderlineNone,
    Strike,
    Hidden,
    Caps,
    SmallCaps,
    Super,
    Sub,
    NoSuperSub,
    Up,
    Down,
    Font,
    FontSize,
    Foreground,
    Background,
    Highlight,
    // Paragraph formatting
    ParagraphDefault,
    AlignLeft,
    AlignRight,
    AlignCenter,
    AlignJustify,
    LeftIndent,
    RightIndent,
    FirstIndent,
    SpaceBefore,
    SpaceAfter,
    LineSpacing,
    LineMultiple,
    // Text
    Paragraph, // \par, \sect, \page, \row, \nestrow
    Line,
    Tab,  // \tab, \cell, \nestcell
    Char, // a character of its own, from RtfWordChar
};

struct RtfWordInfo {
    RtfWord word = RtfWord::Unknown;
    char16_t character = 0; // for RtfWord::Char
};

// Looks up a control word's name (letters only, case-sensitive).
RtfWordInfo LookUpRtfWord(std::string_view name);
