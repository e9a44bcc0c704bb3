#include "view_formats.h"

#include "layout/formats_only.h"

#include <QAbstractUndoItem>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <optional>

namespace {
// The codes are kept in chunks, so that typing in a record of hundreds of
// megabytes moves a chunk's codes, not all of them.
constexpr qsizetype kChunk = qsizetype(64) * 1024;
// Blocks whose layouts took new formats are reported to the document's
// layout this many characters at a time: one report of a whole document
// is taken for a new one.
constexpr int kReportChars = 64 * 1024;
// What undo can bring back the codes of: the last removals, as many codes
// as a few megabytes or twice the text before the removal, whichever is
// more (the document's own undo keeps the text, two bytes a character).
constexpr size_t kRemovedCodes = size_t(4) * 1024 * 1024;
constexpr size_t kRemovals = 256;
// Codes are a byte: a palette this full is made again of the codes in use.
constexpr size_t kCompactFrom = 128;
} // namespace

// Per character, its code in the low byte and a fingerprint of the
// character in the high one. The fingerprints tell what a change the
// document reports really changed: it reports the span of an edit block,
// which may hold format changes of its own (the input method's, as it
// composes) or edits far apart.
class ViewFormats::Codes {
public:
    explicit Codes(const QTextDocument& document) {
        std::vector<quint16> all;
        all.reserve(size_t(document.characterCount()));
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            for (const QChar c : block.text())
                all.push_back(quint16(Print(c) << 8));
            all.push_back(quint16(Print(QChar::ParagraphSeparator) << 8));
        }
        size = qsizetype(all.size());
        for (qsizetype at = 0; at < size; at += kChunk)
            chunks.emplace_back(all.begin() + at, all.begin() + std::min(size, at + kChunk));
        if (chunks.empty())
            chunks.emplace_back();
    }

    static quint8 Print(QChar c) { return quint8(c.unicode() ^ (c.unicode() >> 8)); }

    qsizetype Size() const { return size; }

    quint8 CodeAt(qsizetype position) const {
        const auto [chunk, offset] = Find(position);
        return offset < qsizetype(chunks[chunk].size()) ? quint8(chunks[chunk][size_t(offset)]) : 0;
    }

    // Calls `f(unit)` for each of [position, position + n) in turn, with the
    // unit to change in place.
    template <typename F> void Each(qsizetype position, qsizetype n, F&& f) {
        auto [chunk, offset] = Find(position);
        while (n > 0 && chunk < chunks.size()) {
            auto& c = chunks[chunk];
            const qsizetype take = std::min(n, qsizetype(c.size()) - offset);
            for (qsizetype i = offset; i < offset + take; ++i)
                f(c[size_t(i)]);
            n -= take;
            ++chunk;
            offset = 0;
        }
    }
    template <typename F> void Each(qsizetype position, qsizetype n, F&& f) const {
        const_cast<Codes*>(this)->Each(position, n, [&f](quint16& unit) { f(quint16(unit)); });
    }

    void ReadCodes(qsizetype position, qsizetype n, quint8* out) const {
        Each(position, n, [&out](quint16 unit) { *out++ = quint8(unit); });
    }
    void WriteCodes(qsizetype position, const quint8* in, qsizetype n) {
        Each(position, n, [&in](quint16& unit) { unit = quint16((unit & 0xFF00) | *in++); });
    }
    std::vector<quint8> Prints(qsizetype position, qsizetype n) const {
        std::vector<quint8> out;
        out.reserve(size_t(std::max<qsizetype>(n, 0)));
        Each(position, n, [&out](quint16 unit) { out.push_back(quint8(unit >> 8)); });
        return out;
    }

    void Erase(qsizetype position, qsizetype n) {
        n = std::min(n, size - position);
        if (n <= 0)
            return;
        size -= n;
        auto [chunk, offset] = Find(position);
        while (n > 0 && chunk < chunks.size()) {
            auto& c = chunks[chunk];
            const qsizetype take = std::min(n, qsizetype(c.size()) - offset);
            c.erase(c.begin() + offset, c.begin() + offset + take);
            n -= take;
            if (c.empty() && chunks.size() > 1)
                chunks.erase(chunks.begin() + qsizetype(chunk));
            else
                ++chunk;
            offset = 0;
        }
    }

    void Insert(qsizetype position, const std::vector<quint16>& units) {
        if (units.empty())
            return;
        const auto [chunk, offset] = Find(position);
        auto& c = chunks[chunk];
        c.insert(c.begin() + offset, units.begin(), units.end());
        size += qsizetype(units.size());
        if (qsizetype(c.size()) > 2 * kChunk) {
            std::vector<quint16> whole = std::move(c);
            chunks.erase(chunks.begin() + qsizetype(chunk));
            size_t at = chunk;
            for (qsizetype from = 0; from < qsizetype(whole.size()); from += kChunk, ++at) {
                const qsizetype to = std::min(qsizetype(whole.size()), from + kChunk);
                chunks.emplace(chunks.begin() + qsizetype(at), whole.begin() + from,
                               whole.begin() + to);
            }
        }
    }

private:
    // The chunk that holds `position`, and where in it; the end of the last
    // chunk for the position past the last unit.
    std::pair<size_t, qsizetype> Find(qsizetype position) const {
        for (size_t i = 0; i < chunks.size(); ++i) {
            const qsizetype n = qsizetype(chunks[i].size());
            if (position < n || i + 1 == chunks.size())
                return {i, std::min(position, n)};
            position -= n;
        }
        return {0, 0};
    }

    std::vector<std::vector<quint16>> chunks;
    qsizetype size = 0;
};

namespace {
// Undoes a colouring: the formats shown before it come back, and a redo
// brings back those its undo found.
class ViewFormatsStep : public QAbstractUndoItem {
public:
    ViewFormatsStep(ViewFormats& owner, ViewFormats::Snapshot before)
        : owner(&owner), before(std::move(before)) {}
    void undo() override {
        if (!owner)
            return;
        after = owner->Take();
        owner->Restore(before);
    }
    void redo() override {
        if (owner)
            owner->Restore(after);
    }

private:
    QPointer<ViewFormats> owner;
    ViewFormats::Snapshot before;
    ViewFormats::Snapshot after;
};

} // namespace

ViewFormats& ViewFormats::Of(QTextDocument& document) {
    if (ViewFormats* found = Find(document))
        return *found;
    return *new ViewFormats(document);
}

ViewFormats* ViewFormats::Find(const QTextDocument& document) {
    return document.findChild<ViewFormats*>(QString(), Qt::FindDirectChildrenOnly);
}

ViewFormats::ViewFormats(QTextDocument& document)
    : QObject(&document), document(&document), palette(1),
      seenUndoSteps(document.availableUndoSteps()) {
    connect(&document, &QTextDocument::contentsChange, this, &ViewFormats::TextChanged);
    connect(&document, &QTextDocument::undoCommandAdded, this,
            [this] { seenUndoSteps = this->document->availableUndoSteps(); });
}

ViewFormats::~ViewFormats() = default;

quint8 ViewFormats::CodeFor(const QTextCharFormat& format) {
    if (format.properties().isEmpty())
        return 0;
    const auto it = std::find(palette.begin() + 1, palette.end(), format);
    if (it != palette.end())
        return quint8(it - palette.begin());
    if (palette.size() > 255)
        return 0;
    palette.push_back(format);
    return quint8(palette.size() - 1);
}

void ViewFormats::Compact() {
    if (palette.size() <= kCompactFrom || IsEmpty())
        return;
    std::vector<int> to(palette.size(), -1);
    to[0] = 0;
    std::vector<QTextCharFormat> kept(1);
    codes->Each(0, codes->Size(), [&](quint16& unit) {
        const quint8 code = quint8(unit) < to.size() ? quint8(unit) : 0;
        if (to[code] < 0) {
            to[code] = int(kept.size());
            kept.push_back(palette[code]);
        }
        unit = quint16((unit & 0xFF00) | to[code]);
    });
    palette = std::move(kept);
    // What an undo would bring back is in the old codes.
    removals.clear();
    removedCodes = 0;
}

void ViewFormats::Write(int from, const std::vector<quint8>& written) {
    if (!document)
        return;
    FollowText();
    if (from < 0 || from + qsizetype(written.size()) > codes->Size())
        return;
    codes->WriteCodes(from, written.data(), qsizetype(written.size()));
    Show(from, from + int(written.size()), false);
}

std::vector<quint8> ViewFormats::CodesOf(int from, int to) const {
    std::vector<quint8> out(size_t(std::max(0, to - from)), 0);
    if (!document || IsEmpty() || codes->Size() != document->characterCount() || from < 0 ||
        to > codes->Size())
        return out;
    codes->ReadCodes(from, qsizetype(out.size()), out.data());
    return out;
}

QTextCharFormat ViewFormats::FormatOf(quint8 code) const {
    return code < palette.size() ? palette[code] : QTextCharFormat();
}

QTextCharFormat ViewFormats::FormatAt(int position) const {
    if (IsEmpty() || position < 0 || position >= codes->Size())
        return {};
    return FormatOf(codes->CodeAt(position));
}

bool ViewFormats::IsEmpty() const {
    return !codes || palette.size() <= 1;
}

ViewFormats::Snapshot ViewFormats::Take() const {
    if (IsEmpty())
        return {};
    return {CodesOf(0, int(codes->Size())), palette};
}

void ViewFormats::Restore(const Snapshot& snapshot) {
    if (!document)
        return;
    if (snapshot.codes.empty() || qsizetype(snapshot.codes.size()) != document->characterCount()) {
        Clear();
    } else {
        palette = snapshot.palette;
        FollowText();
        codes->WriteCodes(0, snapshot.codes.data(), qsizetype(snapshot.codes.size()));
        Show(0, document->characterCount(), false);
    }
    seenUndoSteps = document->availableUndoSteps();
}

void ViewFormats::AddUndoStep(Snapshot before) {
    if (document)
        document->appendUndoItem(new ViewFormatsStep(*this, std::move(before)));
}

void ViewFormats::FollowText() {
    // Without colours, nothing follows the text.
    if (!codes || codes->Size() != document->characterCount())
        codes = std::make_unique<Codes>(*document);
}

void ViewFormats::Clear() {
    codes.reset();
    palette.assign(1, QTextCharFormat());
    removals.clear();
    removedCodes = 0;
    // Blocks without formats of the view's are passed over.
    Show(0, document->characterCount(), false);
}

namespace {
QString TextOf(QTextDocument& document, int from, int n) {
    QTextCursor c(&document);
    c.setPosition(std::clamp(from, 0, document.characterCount() - 1));
    c.setPosition(std::clamp(from + n, 0, document.characterCount() - 1), QTextCursor::KeepAnchor);
    QString text = c.selectedText();
    // The document's last paragraph end is no cursor's to select.
    if (text.size() < n)
        text += QString(n - text.size(), QChar::ParagraphSeparator);
    return text;
}
} // namespace

void ViewFormats::TextChanged(int position, int removed, int added) {
    if (!document)
        return;
    const int undoSteps = document->availableUndoSteps();
    const bool undoing = undoSteps < seenUndoSteps;
    seenUndoSteps = undoSteps;
    if (IsEmpty())
        return;
    const int length = document->characterCount();
    if (position < 0 || position + qsizetype(removed) > codes->Size()) {
        Clear();
        return;
    }
    // What the change really changed: the span reported less what it starts
    // and ends with as before.
    const QString text = TextOf(*document, position, added);
    const std::vector<quint8> before = codes->Prints(position, removed);
    const int most = std::min(removed, added);
    int same = 0;
    while (same < most && before[size_t(same)] == Codes::Print(text[same]))
        ++same;
    int sameAtEnd = 0;
    while (sameAtEnd < most - same &&
           before[size_t(removed - 1 - sameAtEnd)] == Codes::Print(text[added - 1 - sameAtEnd]))
        ++sameAtEnd;
    const int from = position + same;
    const int gone = removed - same - sameAtEnd;
    const int came = added - same - sameAtEnd;
    if (gone == 0 && came == 0) {
        // Formats alone: the input method's, as it composes in a block or
        // stops, which took these from the block's layout.
        Show(position, position + added, true);
        return;
    }
    const size_t budget = std::max(kRemovedCodes, 2 * size_t(codes->Size()));
    std::vector<quint8> goneCodes(static_cast<size_t>(gone));
    codes->ReadCodes(from, gone, goneCodes.data());
    std::vector<quint8> back;
    const bool takenBack = undoing && came > 0 && TakeBack(from, gone, came, &back);
    codes->Erase(from, gone);
    if (!takenBack && came > 0) {
        // As the cursor takes its format: from the character before it, or
        // at the start of a block that held text, from the one after. Over
        // a selection, the one before the cursor is the selection's last.
        // The block it went into is the one it started before the edit:
        // what follows the new text now.
        const bool blockStart =
            from == 0 || document->characterAt(from - 1) == QChar::ParagraphSeparator;
        const bool heldText = document->characterAt(from + came) != QChar::ParagraphSeparator &&
                              from + came < length - 1;
        quint8 code = 0;
        if (!goneCodes.empty())
            code = goneCodes.back();
        else if (blockStart && heldText)
            code = codes->CodeAt(from);
        else if (from > 0)
            code = codes->CodeAt(from - 1);
        back.assign(size_t(came), code);
    }
    std::vector<quint16> units(static_cast<size_t>(came));
    for (int i = 0; i < came; ++i)
        units[size_t(i)] = quint16(Codes::Print(text[same + i]) << 8 | back[size_t(i)]);
    codes->Insert(from, units);
    if (gone > 0) {
        removedCodes += goneCodes.size();
        removals.push_back({from, came, length, std::move(goneCodes)});
        while (!removals.empty() && (removedCodes > budget || removals.size() > kRemovals)) {
            removedCodes -= removals.front().codes.size();
            removals.erase(removals.begin());
        }
    }
    if (codes->Size() != length) {
        // A change this did not follow: showing no colours beats showing
        // them on the wrong characters.
        Clear();
        return;
    }
    Show(from, from + came, true);
}

bool ViewFormats::TakeBack(int position, int removed, int added, std::vector<quint8>* out) {
    const int lengthBefore = document->characterCount() - added + removed;
    for (auto it = removals.rbegin(); it != removals.rend(); ++it) {
        if (it->position == position && it->inserted == removed &&
            qsizetype(it->codes.size()) == added && it->lengthAfter == lengthBefore) {
            *out = std::move(it->codes);
            removedCodes -= out->size();
            removals.erase(std::next(it).base());
            return true;
        }
    }
    return false;
}

void ViewFormats::Show(int from, int to, bool insideChange) {
    QTextDocument& doc = *document;
    // Inside the document's report of a change, what the layouts take joins
    // that change, which the document's layout is told of next; at any
    // other time it is reported at once, or it would join the next edit's.
    std::optional<FormatsOnlyChange> formatsOnly;
    if (!insideChange)
        formatsOnly.emplace(doc);
    int reportFrom = -1;
    int reportTo = -1;
    auto report = [&] {
        if (reportFrom >= 0)
            doc.markContentsDirty(reportFrom, reportTo - reportFrom);
        reportFrom = -1;
    };
    for (QTextBlock block = doc.findBlock(std::max(0, from)); block.isValid();
         block = block.next()) {
        if (block.position() > to)
            break;
        if (ShowBlock(block)) {
            if (reportFrom < 0)
                reportFrom = block.position();
            reportTo = block.position() + block.length();
        }
        if (!insideChange && reportFrom >= 0 && reportTo - reportFrom >= kReportChars)
            report();
    }
    report();
}

bool ViewFormats::ShowBlock(const QTextBlock& block) {
    QTextLayout* layout = block.layout();
    if (!layout)
        return false;
    const int start = block.position();
    const int length = block.length() - 1;
    QList<QTextLayout::FormatRange> ranges;
    if (length > 0 && !IsEmpty() && start + length <= codes->Size()) {
        std::vector<quint8> line(static_cast<size_t>(length));
        codes->ReadCodes(start, length, line.data());
        ForEachRun(line, [&](int from, int to, quint8 code) {
            if (code != 0 && code < palette.size())
                ranges.append({from, to - from, palette[code]});
        });
    }
    // Text being composed stands in the layout's text, not the document's,
    // with the input method's formats, which the text control has just set
    // there in place of these: the colours go round it, and its own stay.
    const QString composed = layout->preeditAreaText();
    if (!composed.isEmpty()) {
        const int at = layout->preeditAreaPosition();
        const int n = int(composed.size());
        QList<QTextLayout::FormatRange> round;
        for (QTextLayout::FormatRange r : ranges) {
            if (r.start + r.length <= at) {
                round.append(r);
            } else if (r.start >= at) {
                r.start += n;
                round.append(r);
            } else {
                round.append({r.start, at - r.start, r.format});
                round.append({at + n, r.start + r.length - at, r.format});
            }
        }
        for (const QTextLayout::FormatRange& own : layout->formats()) {
            if (own.start >= at && own.start < at + n)
                round.append(own);
        }
        ranges = round;
    }
    // The same again would only have the block laid out anew: the lines in
    // view, written first, are written again with the rest.
    if (ranges == layout->formats())
        return false;
    layout->setFormats(ranges);
    return true;
}
