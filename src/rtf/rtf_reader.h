#pragma once

// rtf/: the RTF reader, its tokenizer, keyword table, code pages and
// character formats. It turns bytes into a QTextDocument and knows nothing
// of files or views. Uses: platform/.

#include <QByteArrayView>
#include <atomic>

class QTextDocument;

// Rich text is recognised by its first bytes, as the rich text box does it;
// everything else is plain text.
bool IsRichText(QByteArrayView data);

// Replaces the document's content with the rich text in `data`. It reads any
// bytes without failing: what cannot be understood is passed over, and a
// document cut short keeps the text up to its end. The document holds only
// text blocks with block and character formats: paragraphs are blocks, a
// line break inside one is U+2028, table cells end with a tab and rows with
// the end of a paragraph. A paragraph too long for one block, or of too many
// runs in different formats, goes on in blocks that carry kWrapsLineProperty
// (platform/text_offsets.h), or, after many line breaks, in blocks of its
// own.
void ReadRtf(QByteArrayView data, QTextDocument& doc);
// The same for the paragraphs that start after byte `from` of the rich text
// only, with the formats the whole reading gives them: the end of a large
// record, to show before the rest is read. It reads all of `data`, but puts
// only those paragraphs in, and stops part way once `cancel` is set.
void ReadRtfEnd(QByteArrayView data, QTextDocument& doc, qsizetype from,
                const std::atomic<bool>* cancel = nullptr);
