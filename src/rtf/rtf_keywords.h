#pragma once

#include <cstdint>
#include <string_view>

// The control words the rich text reader acts on. Everything else is read
// and passed over.
enum class RtfWord : std::uint8_t {
    Unknown,
    // Destinations
    SkipDestination, // content never text: tables, pictures, headers...
    FontTable,
    ColorTable,
    UnicodePair,     // \upr: an ANSI group followed by {\*\ud ...}
    UnicodeDetail,   // \ud: the Unicode half of \upr
    TextDestination, // \fldrslt, \listtext, \footnote...: text kept
    // Document
    DocumentCharset, // \ansi, \mac, \pc, \pca; value: code page
    AnsiCodePage,
    DefaultFont,
    UnicodeSkip, // \uc
    Unicode,     // \u
    // Font and colour tables
    FontCharset,
    FontCodePage,
    ColorComponent, // value: 0 red, 1 green, 2 blue
    // Character formatting
    Plain,
    Bold,
    Italic,
    Strike,
    Hidden,
    Underline,  // value: RtfUnderline
    Capitals,   // value: RtfCapitals
    Vertical,   // value: RtfVertical
    RaiseLower, // \up, \dn; value: RtfVertical
    Font,
    FontSize,
    Foreground,
    Background, // \cb, \chcbpat, \highlight
    // Paragraph formatting
    ParagraphDefault,
    Align, // value: RtfAlign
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
    Char, // value: the character
};

struct RtfWordInfo {
    RtfWord word = RtfWord::Unknown;
    std::uint16_t value = 0;
};

// Looks up a control word's name (letters only, case-sensitive).
RtfWordInfo LookUpRtfWord(std::string_view name);
