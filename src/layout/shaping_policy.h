#pragma once

#include <QObject>
#include <QStringView>
#include <optional>

class QTextDocument;

// Whether a text holds characters that come out wrong without the text
// shaper. Under QFont::PreferNoShaping Qt still shapes a few scripts
// (Devanagari and its neighbours, Khmer, N'Ko) but leaves others, Arabic,
// Hebrew, Thai, combining marks and emoji sequences among them, unshaped.
bool NeedsShaping(QStringView text);

// Gives the document's default font the text shaper or not.
void SetShaping(QTextDocument& document, bool shaping);

// Lets a document's text skip the shaper, which makes laying out coloured
// text several times faster, only while nothing in it needs one. A character
// that does, typed or loaded, gives the document its shaper back; new content
// as a whole decides afresh. Lives as long as the document it watches.
class ShapingFollowsText : public QObject {
public:
    // `needsShaping`, when known (the loader found it out on its thread),
    // spares reading the whole document again.
    explicit ShapingFollowsText(QTextDocument* document,
                                std::optional<bool> needsShaping = std::nullopt);

private:
    void Changed(int from, int removed, int added);

    QTextDocument* document;
};
