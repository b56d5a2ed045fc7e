/*
 * Flattens a page into a binary stream, deflates it, and reverses both steps when unpacking. The
 * stream carries no field tags, so serialize() and unpackPage() must handle the same fields in the
 * same order and with the same types: page settings, font table, rules, then texts. A packer
 * reuses one zlib stream across calls, while each packed page remains independent and can be
 * unpacked alone.
 */
#include "reports/engine/PageCodec.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

#include <zlib.h>

#include <vector>

namespace kor {

namespace {

// Positions are kept as floats: a design unit is 1/96 inch, so float's
// precision is far below anything a printer can show.
void writeRect(QDataStream &out, const QRectF &r)
{
    out << float(r.left()) << float(r.top()) << float(r.width()) << float(r.height());
}

QRectF readRect(QDataStream &in)
{
    float x, y, w, h;
    in >> x >> y >> w >> h;
    return QRectF(x, y, w, h);
}

// Fonts are stored once in a table, and each run refers to its font by a 16-bit index. Runs in
// fonts A, B, A give the table {A, B} and the indexes 0, 1, 0. The table holds pointers into
// page.texts, valid here because the page does not change meanwhile.
void serialize(QByteArray &raw, const Page &page)
{
    QDataStream out(&raw, QIODevice::WriteOnly);
    // This setting governs doubles as well as floats, so the paper size, margins and text pitch
    // also take four bytes per number.
    out.setFloatingPointPrecision(QDataStream::SinglePrecision);
    std::vector<const ReportFont *> fonts;
    std::vector<quint16> fontOf;
    fontOf.reserve(page.texts.size());
    for (const TextRun &run : page.texts) {
        size_t index = 0;
        while (index < fonts.size() && !(*fonts[index] == run.font))
            ++index;
        if (index == fonts.size()) fonts.push_back(&run.font);
        fontOf.push_back(static_cast<quint16>(index));
    }
    out << qint32(page.number) << qint32(page.paper) << qint32(page.orientation);
    out << page.paperSize << page.margins << page.textPitch;
    out << quint32(fonts.size());
    for (const ReportFont *font : fonts)
        out << font->family << font->pointSize << font->bold << font->italic << font->underline;
    out << quint32(page.rules.size());
    for (const RuleRun &rule : page.rules)
        writeRect(out, rule.rect);
    out << quint32(page.texts.size());
    for (size_t i = 0; i < page.texts.size(); ++i) {
        const TextRun &run = page.texts[i];
        writeRect(out, run.rect);
        out << fontOf[i] << quint16(run.align.toInt()) << run.text;
    }
}

} // namespace

// Zeroing z matters: deflateInit reads its allocator fields, and null there selects zlib's own
// allocation.
struct PagePacker::Stream
{
    z_stream z{};
};

PagePacker::PagePacker() : m_stream(std::make_unique<Stream>())
{
    deflateInit(&m_stream->z, 1); // fastest level: pages are mostly repeated text
}

PagePacker::~PagePacker()
{
    deflateEnd(&m_stream->z);
}

// Packed form: the raw length (4 bytes, big-endian), then the deflated bytes.
QByteArray PagePacker::pack(const Page &page)
{
    serialize(m_raw, page);
    z_stream &z = m_stream->z;
    // The previous call ended the stream with Z_FINISH; the reset lets it accept another page
    // without allocating again and sets total_out back to zero.
    deflateReset(&z);
    // deflateBound gives the worst-case size, which lets a single deflate call with Z_FINISH
    // complete without a loop to grow the output.
    QByteArray packed(4 + static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(m_raw.size()))),
                      Qt::Uninitialized);
    qToBigEndian<quint32>(static_cast<quint32>(m_raw.size()), packed.data());
    z.next_in = reinterpret_cast<Bytef *>(m_raw.data());
    z.avail_in = static_cast<uInt>(m_raw.size());
    z.next_out = reinterpret_cast<Bytef *>(packed.data() + 4);
    z.avail_out = static_cast<uInt>(packed.size() - 4);
    deflate(&z, Z_FINISH);
    // total_out counts the deflated bytes only, so the length prefix is added back.
    packed.resize(4 + static_cast<qsizetype>(z.total_out));
    // Resizing alone may keep the worst-case allocation, which would add up when many packed pages
    // are held.
    packed.squeeze();
    return packed;
}

// Sets up and tears down a whole compressor for one page; for a run of pages, keep a PagePacker.
QByteArray packPage(const Page &page)
{
    PagePacker packer;
    return packer.pack(page);
}

Page unpackPage(const QByteArray &packed)
{
    if (packed.size() < 4) return {};
    QByteArray raw(qFromBigEndian<quint32>(packed.constData()), Qt::Uninitialized);
    uLongf rawSize = static_cast<uLongf>(raw.size());
    // Fails when the bytes are not a valid zlib stream or would inflate beyond the stored length.
    if (uncompress(reinterpret_cast<Bytef *>(raw.data()), &rawSize,
                   reinterpret_cast<const Bytef *>(packed.constData() + 4),
                   static_cast<uLong>(packed.size() - 4)) != Z_OK)
        return {};
    QDataStream in(raw);
    // Must match serialize(): with another precision each number would have a different width and
    // everything after the first one would be misread.
    in.setFloatingPointPrecision(QDataStream::SinglePrecision);
    Page page;
    qint32 number, paper, orientation;
    in >> number >> paper >> orientation;
    page.number = number;
    page.paper = static_cast<Paper>(paper);
    page.orientation = static_cast<Orientation>(orientation);
    in >> page.paperSize >> page.margins >> page.textPitch;
    quint32 count;
    in >> count;
    std::vector<ReportFont> fonts(count);
    for (ReportFont &font : fonts)
        in >> font.family >> font.pointSize >> font.bold >> font.italic >> font.underline;
    in >> count;
    page.rules.resize(count);
    for (RuleRun &rule : page.rules)
        rule.rect = readRect(in);
    in >> count;
    page.texts.resize(count);
    for (TextRun &run : page.texts) {
        quint16 font, align;
        run.rect = readRect(in);
        in >> font >> align >> run.text;
        // An index outside the font table falls back to a default font instead of reading past the
        // vector.
        run.font = font < fonts.size() ? fonts[font] : ReportFont{};
        run.align = Qt::Alignment::fromInt(align);
    }
    return page;
}

} // namespace kor
