#pragma once

#include <QColor>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <cstdint>
#include <optional>

enum class RtfUnderline : std::uint8_t { None, Single, Dotted, Dash, DashDot, DashDotDot, Wave };
enum class RtfVertical : std::uint8_t { Normal, Super, Sub };
enum class RtfCapitals : std::uint8_t { Normal, All, Small };
enum class RtfAlign : std::uint8_t { Left, Right, Center, Justify };

// \fs24, 12 points, when a document gives no size.
constexpr int kRtfDefaultHalfPoints = 24;

// Character formatting as a group of rich text holds it; fonts and colours
// are indices into the document's tables.
struct RtfCharProps {
    int font = -1;
    int halfPoints = kRtfDefaultHalfPoints;
    int foreground = 0; // 0 is the automatic colour
    int background = 0;
    bool bold = false;
    bool italic = false;
    bool strike = false;
    bool hidden = false;
    RtfUnderline underline = RtfUnderline::None;
    RtfVertical vertical = RtfVertical::Normal;
    RtfCapitals capitals = RtfCapitals::Normal;
    bool operator==(const RtfCharProps&) const = default;
};

// Paragraph formatting; lengths in twips.
struct RtfParaProps {
    int left = 0;
    int right = 0;
    int first = 0;
    int before = 0;
    int after = 0;
    int line = 0;
    bool lineMultiple = false;
    RtfAlign align = RtfAlign::Left;
    bool operator==(const RtfParaProps&) const = default;
};

// The format of a run of text. An empty family and absent colours leave the
// document's own defaults in place.
QTextCharFormat MakeCharFormat(const RtfCharProps& props, const QString& family,
                               const std::optional<QColor>& foreground,
                               const std::optional<QColor>& background);
QTextBlockFormat MakeBlockFormat(const RtfParaProps& props);
