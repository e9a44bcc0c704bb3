#include "view_formats.h"

#include "layout/formats_only.h"

#include <QAbstractUndoItem>
#include <QTextBlock>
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
// What undo can bring back the codes of: removals of up to a megabyte, a
// few megabytes of them at most.
constexpr size_t kLongestRemoval = size_t(1024) * 1024;
constexpr size_t kRemovedCodes = size_t(4) * 1024 * 1024;
constexpr size_t kRemovals = 256;
} // namespace

class ViewFormats::Codes {
public:
    explicit Codes(qsizetype size) { Assign(std::vector<quint8>(size_t(size), 0)); }

    qsizetype Size() const { return size; }

    void Assign(const std::vector<quint8>& all) {
        chunks.clear();
        size = qsizetype(all.size());
        for (qsizetype at = 0; at < size; at += kChunk) {
            const qsizetype n = std::min(kChunk, size - at);
            chunks.emplace_back(all.begin() + at, all.begin() + at + n);
        }
        if (chunks.empty())
            chunks.emplace_back();
    }

    std::vector<quint8> Flat() const {
        std::vector<quint8> all;
        all.reserve(size_t(size));
        for (const auto& c : chunks)
            all.insert(all.end(), c.begin(), c.end());
        return all;
    }

    quint8 At(qsizetype position) const {
        const auto [chunk, offset] = Find(position);
        return offset < qsizetype(chunks[chunk].size()) ? chunks[chunk][size_t(offset)] : 0;
    }

    void Read(qsizetype position, qsizetype n, quint8* out) const {
        auto [chunk, offset] = Find(position);
        while (n > 0 && chunk < chunks.size()) {
            const auto& c = chunks[chunk];
            const qsizetype take = std::min(n, qsizetype(c.size()) - offset);
            std::copy_n(c.begin() + offset, take, out);
            out += take;
            n -= take;
            ++chunk;
            offset = 0;
        }
    }

    void Write(qsizetype position, const quint8* in, qsizetype n) {
        auto [chunk, offset] = Find(position);
        while (n > 0 && chunk < chunks.size()) {
            auto& c = chunks[chunk];
            const qsizetype take = std::min(n, qsizetype(c.size()) - offset);
            std::copy_n(in, take, c.begin() + offset);
            in += take;
            n -= take;
            ++chunk;
            offset = 0;
        }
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

    void Insert(qsizetype position, const quint8* in, qsizetype n) {
        if (n <= 0)
            return;
        const auto [chunk, offset] = Find(position);
        auto& c = chunks[chunk];
        c.insert(c.begin() + offset, in, in + n);
        size += n;
        if (qsizetype(c.size()) > 2 * kChunk) {
            std::vector<quint8> whole = std::move(c);
            chunks.erase(chunks.begin() + qsizetype(chunk));
            size_t at = chunk;
            for (qsizetype from = 0; from < qsizetype(whole.size()); from += kChunk, ++at) {
                const qsizetype take = std::min(kChunk, qsizetype(whole.size()) - from);
                chunks.emplace(chunks.begin() + qsizetype(at), whole.begin() + from,
                               whole.begin() + from + take);
            }
        }
    }

private:
    // The chunk that holds `position`, and where in it; the end of the last
    // chunk for the position past the last code.
    std::pair<size_t, qsizetype> Find(qsizetype position) const {
        for (size_t i = 0; i < chunks.size(); ++i) {
            const qsizetype n = qsizetype(chunks[i].size());
            if (position < n || i + 1 == chunks.size())
                return {i, std::min(position, n)};
            position -= n;
        }
        return {0, 0};
    }

    std::vector<std::vector<quint8>> chunks;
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

constexpr char kProperty[] = "notelodeViewFormats";
} // namespace

ViewFormats& ViewFormats::Of(QTextDocument& document) {
    if (ViewFormats* found = Find(document))
        return *found;
    return *new ViewFormats(document);
}

ViewFormats* ViewFormats::Find(const QTextDocument& document) {
    return qobject_cast<ViewFormats*>(document.property(kProperty).value<QObject*>());
}

ViewFormats::ViewFormats(QTextDocument& document)
    : QObject(&document), document(&document),
      codes(std::make_unique<Codes>(document.characterCount())), palette(1),
      seenUndoSteps(document.availableUndoSteps()) {
    document.setProperty(kProperty, QVariant::fromValue(static_cast<QObject*>(this)));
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

void ViewFormats::Write(int from, const std::vector<quint8>& written) {
    if (!document)
        return;
    // Without colours, the codes do not follow the text.
    if (IsEmpty() || codes->Size() != document->characterCount())
        codes = std::make_unique<Codes>(document->characterCount());
    if (from < 0 || from + qsizetype(written.size()) > codes->Size())
        return;
    codes->Write(from, written.data(), qsizetype(written.size()));
    Show(from, from + int(written.size()), false);
}

std::vector<quint8> ViewFormats::CodesOf(int from, int to) const {
    std::vector<quint8> out(size_t(std::max(0, to - from)), 0);
    if (!document || IsEmpty() || codes->Size() != document->characterCount() || from < 0 ||
        to > codes->Size())
        return out;
    codes->Read(from, qsizetype(out.size()), out.data());
    return out;
}

QTextCharFormat ViewFormats::FormatOf(quint8 code) const {
    return code < palette.size() ? palette[code] : QTextCharFormat();
}

QTextCharFormat ViewFormats::FormatAt(int position) const {
    if (IsEmpty() || position < 0 || position >= codes->Size())
        return {};
    return FormatOf(codes->At(position));
}

bool ViewFormats::IsEmpty() const {
    return palette.size() <= 1;
}

ViewFormats::Snapshot ViewFormats::Take() const {
    if (IsEmpty())
        return {};
    return {codes->Flat(), palette};
}

void ViewFormats::Restore(const Snapshot& snapshot) {
    if (!document)
        return;
    if (snapshot.codes.empty() || qsizetype(snapshot.codes.size()) != document->characterCount()) {
        Clear();
    } else {
        palette = snapshot.palette;
        codes->Assign(snapshot.codes);
        Show(0, document->characterCount(), false);
    }
    seenUndoSteps = document->availableUndoSteps();
}

void ViewFormats::AddUndoStep(Snapshot before) {
    if (document)
        document->appendUndoItem(new ViewFormatsStep(*this, std::move(before)));
}

void ViewFormats::Clear() {
    codes = std::make_unique<Codes>(document->characterCount());
    palette.assign(1, QTextCharFormat());
    removals.clear();
    removedCodes = 0;
    // Blocks without formats of the view's are passed over.
    Show(0, document->characterCount(), false);
}

void ViewFormats::TextChanged(int position, int removed, int added) {
    if (!document)
        return;
    const int undoSteps = document->availableUndoSteps();
    const bool undoing = undoSteps < seenUndoSteps;
    seenUndoSteps = undoSteps;
    if (IsEmpty())
        return;
    const int length = document->characterCount();
    // All of the text replaced: a new text, whose colours nobody has seen.
    if (position == 0 && removed >= codes->Size() - 1) {
        Clear();
        return;
    }
    std::vector<quint8> gone;
    if (removed > 0 && size_t(removed) <= kLongestRemoval) {
        gone.resize(size_t(removed));
        codes->Read(position, removed, gone.data());
    }
    std::vector<quint8> back;
    const bool takenBack = undoing && added > 0 && TakeBack(position, removed, added, &back);
    codes->Erase(position, removed);
    if (!takenBack && added > 0) {
        // As the cursor takes its format: from the character before it, or
        // at the start of a block that held text, from the one after.
        const QTextBlock block = document->findBlock(position);
        quint8 code = 0;
        if (block.isValid() && block.position() == position && block.length() - added > 1)
            code = codes->At(position);
        else if (position > 0)
            code = codes->At(position - 1);
        back.assign(size_t(added), code);
    }
    codes->Insert(position, back.data(), qsizetype(back.size()));
    if (!gone.empty()) {
        removedCodes += gone.size();
        removals.push_back({position, added, length, std::move(gone)});
        while (!removals.empty() && (removedCodes > kRemovedCodes || removals.size() > kRemovals)) {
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
    Show(position, position + added, true);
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
    if (length > 0 && start + length <= codes->Size() && !IsEmpty()) {
        std::vector<quint8> line(static_cast<size_t>(length));
        codes->Read(start, length, line.data());
        for (int i = 0; i < length;) {
            const quint8 code = line[size_t(i)];
            int j = i + 1;
            while (j < length && line[size_t(j)] == code)
                ++j;
            if (code != 0 && code < palette.size())
                ranges.append({i, j - i, palette[code]});
            i = j;
        }
    }
    if (ranges.isEmpty() && layout->formats().isEmpty())
        return false;
    layout->setFormats(ranges);
    return true;
}
