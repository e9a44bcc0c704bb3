#include "journal_file.h"

#include <QCoreApplication>
#include <QtEndian>
#include <array>
#include <cstring>

namespace {

// The file begins with these bytes, then the version.
constexpr char kMagic[8] = {'N', 'L', 'J', 'R', 'N', 'L', '\r', '\n'};
// A frame larger than this is damage, not an edit (a whole 200 MB record of
// UTF-16 is 400 MB).
constexpr quint32 kMaxFrame = 0x7fffffff;

const std::array<quint32, 256>& CrcTable() {
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

class Writer {
public:
    void U8(quint8 v) { out.append(char(v)); }
    void U32(quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    }
    void I64(qint64 v) {
        char b[8];
        qToLittleEndian(v, b);
        out.append(b, 8);
    }
    void Text(const QString& s) {
        I64(s.size());
        const qsizetype at = out.size();
        out.resize(at + s.size() * 2);
        char* p = out.data() + at;
        for (QChar c : s) {
            qToLittleEndian(c.unicode(), p);
            p += 2;
        }
    }
    void Joins(const std::vector<qint64>& joins) {
        I64(qint64(joins.size()));
        for (qint64 j : joins)
            I64(j);
    }
    QByteArray out;
};

class Reader {
public:
    explicit Reader(QByteArrayView data) : data(data) {}
    bool U8(quint8& v) {
        if (!Has(1))
            return false;
        v = quint8(data[at++]);
        return true;
    }
    bool U32(quint32& v) {
        if (!Has(4))
            return false;
        v = qFromLittleEndian<quint32>(data.data() + at);
        at += 4;
        return true;
    }
    bool I64(qint64& v) {
        if (!Has(8))
            return false;
        v = qFromLittleEndian<qint64>(data.data() + at);
        at += 8;
        return true;
    }
    bool Text(QString& s) {
        qint64 n = 0;
        if (!I64(n) || n < 0 || !Has(n * 2))
            return false;
        s.resize(n);
        const char* p = data.data() + at;
        for (qint64 i = 0; i < n; ++i, p += 2)
            s[i] = QChar(qFromLittleEndian<quint16>(p));
        at += n * 2;
        return true;
    }
    bool Joins(std::vector<qint64>& joins, qint64 textSize) {
        qint64 n = 0;
        if (!I64(n) || n < 0 || !Has(n * 8))
            return false;
        joins.resize(size_t(n));
        for (qint64& j : joins) {
            if (!I64(j) || j < 0 || j >= textSize)
                return false;
        }
        return true;
    }
    void Skip(qint64 n) { at += n; }
    bool Has(qint64 n) const { return n >= 0 && at + n <= data.size(); }
    bool AtEnd() const { return at == data.size(); }
    qint64 Position() const { return at; }

private:
    QByteArrayView data;
    qint64 at = 0;
};

// A frame: its length, the checksum of what follows, then that. The writer
// began with kFrameHead bytes of room for the first two.
constexpr qsizetype kFrameHead = 8;

QByteArray Framed(QByteArray out) {
    const QByteArrayView payload = QByteArrayView(out).sliced(kFrameHead);
    qToLittleEndian(quint32(payload.size()), out.data());
    qToLittleEndian(Crc32(payload), out.data() + 4);
    return out;
}

bool ReadFrame(Reader& r, QByteArrayView bytes, QByteArrayView& payload) {
    quint32 size = 0;
    quint32 crc = 0;
    if (!r.U32(size) || !r.U32(crc) || size > kMaxFrame || !r.Has(size))
        return false;
    payload = bytes.sliced(r.Position(), size);
    if (Crc32(payload) != crc)
        return false;
    r.Skip(size);
    return true;
}

bool ParseHeader(QByteArrayView payload, JournalHeader& h) {
    Reader r(payload);
    quint8 exists = 0;
    quint8 isLink = 0;
    qint64 device = 0;
    qint64 inode = 0;
    qint64 hash = 0;
    quint8 encoding = 0;
    quint8 lineEnd = 0;
    quint32 permissions = 0;
    const bool read = r.Text(h.recordPath) && r.U8(exists) && r.U8(isLink) && r.I64(device) &&
                      r.I64(inode) && r.I64(h.stamp.size) && r.I64(h.stamp.modifiedNs) &&
                      r.I64(h.stamp.changedNs) && r.I64(hash) && r.U32(permissions) &&
                      r.U8(encoding) && r.U8(lineEnd) && r.I64(h.baseChars) && r.I64(h.startedMs) &&
                      r.AtEnd();
    if (!read || encoding > quint8(TextEncoding::Utf32BE) || lineEnd > quint8(LineEnd::Cr) ||
        h.recordPath.isEmpty())
        return false;
    h.stamp.permissions = mode_t(permissions & 07777);
    h.lineEnd = LineEnd(lineEnd);
    h.stamp.exists = exists != 0;
    h.stamp.isLink = isLink != 0;
    h.stamp.device = dev_t(device);
    h.stamp.inode = ino_t(inode);
    h.stamp.hash = size_t(hash);
    h.encoding = TextEncoding(encoding);
    return true;
}

bool ParseEdit(QByteArrayView payload, JournalEdit& e) {
    Reader r(payload);
    quint8 kind = 0;
    if (!r.U8(kind) || !r.I64(e.timeMs))
        return false;
    e.kind = JournalEdit::Kind(kind);
    bool read = false;
    switch (e.kind) {
    case JournalEdit::Kind::Insert:
        read = r.I64(e.position) && r.Text(e.text) && r.Joins(e.pieceJoins, e.text.size());
        break;
    case JournalEdit::Kind::Remove:
        read = r.I64(e.position) && r.I64(e.count) && e.count >= 0;
        break;
    case JournalEdit::Kind::Whole:
        read = r.Text(e.text) && r.Joins(e.pieceJoins, e.text.size());
        break;
    case JournalEdit::Kind::Renamed:
        read = r.Text(e.text) && !e.text.isEmpty();
        break;
    }
    return read && e.position >= 0 && r.AtEnd();
}

} // namespace

quint32 Crc32(QByteArrayView data) {
    const std::array<quint32, 256>& table = CrcTable();
    quint32 c = 0xFFFFFFFFu;
    for (char b : data)
        c = table[(c ^ quint8(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

QByteArray EncodeJournalHeader(const JournalHeader& h) {
    Writer p;
    p.out.resize(kFrameHead);
    p.Text(h.recordPath);
    p.U8(h.stamp.exists ? 1 : 0);
    p.U8(h.stamp.isLink ? 1 : 0);
    p.I64(qint64(h.stamp.device));
    p.I64(qint64(h.stamp.inode));
    p.I64(h.stamp.size);
    p.I64(h.stamp.modifiedNs);
    p.I64(h.stamp.changedNs);
    p.I64(qint64(h.stamp.hash));
    p.U32(quint32(h.stamp.permissions));
    p.U8(quint8(h.encoding));
    p.U8(quint8(h.lineEnd));
    p.I64(h.baseChars);
    p.I64(h.startedMs);
    Writer w;
    w.out.append(kMagic, sizeof kMagic);
    w.U32(kJournalVersion);
    w.out.append(Framed(std::move(p.out)));
    return w.out;
}

QByteArray EncodeJournalEdit(const JournalEdit& e) {
    Writer p;
    p.out.reserve(kFrameHead + 64 + e.text.size() * 2);
    p.out.resize(kFrameHead);
    p.U8(quint8(e.kind));
    p.I64(e.timeMs);
    switch (e.kind) {
    case JournalEdit::Kind::Insert:
        p.I64(e.position);
        p.Text(e.text);
        p.Joins(e.pieceJoins);
        break;
    case JournalEdit::Kind::Remove:
        p.I64(e.position);
        p.I64(e.count);
        break;
    case JournalEdit::Kind::Whole:
        p.Text(e.text);
        p.Joins(e.pieceJoins);
        break;
    case JournalEdit::Kind::Renamed:
        p.Text(e.text);
        break;
    }
    return Framed(std::move(p.out));
}

JournalContent ParseJournal(QByteArrayView bytes) {
    JournalContent c;
    if (bytes.size() < qsizetype(sizeof kMagic) ||
        std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        c.why = bytes.isEmpty()
                    ? QCoreApplication::translate("JournalFile", "it is empty")
                    : QCoreApplication::translate("JournalFile", "it is not a journal of Notelode");
        return c;
    }
    Reader versionReader(bytes.sliced(sizeof kMagic));
    quint32 version = 0;
    if (!versionReader.U32(version)) {
        c.why = QCoreApplication::translate("JournalFile", "it is cut short before its header");
        return c;
    }
    if (version != kJournalVersion) {
        c.why = QCoreApplication::translate("JournalFile",
                                            "it was written by another version of Notelode");
        return c;
    }
    const qsizetype afterVersion = qsizetype(sizeof kMagic) + 4;
    Reader frames(bytes.sliced(afterVersion));
    const QByteArrayView rest = bytes.sliced(afterVersion);
    QByteArrayView payload;
    if (!ReadFrame(frames, rest, payload) || !ParseHeader(payload, c.header)) {
        c.why = QCoreApplication::translate("JournalFile", "its header is damaged");
        return c;
    }
    c.state = JournalContent::State::Whole;
    c.validBytes = afterVersion + frames.Position();
    while (!frames.AtEnd()) {
        JournalEdit edit;
        if (!ReadFrame(frames, rest, payload) || !ParseEdit(payload, edit)) {
            c.state = JournalContent::State::CutShort;
            break;
        }
        if (edit.kind == JournalEdit::Kind::Renamed)
            c.header.recordPath = edit.text;
        else
            c.edits.push_back(std::move(edit));
        c.validBytes = afterVersion + frames.Position();
    }
    return c;
}
