#include "XlsWriter.h"

#include "engine/reader/xls/BiffRecords.h"

using namespace Qt::StringLiterals;

namespace plotvane::test::xls {

namespace rt = plotvane::engine::reader::xls::rt;

QByteArray record(int type, const QByteArray& body)
{
    return Bytes().u16(type).u16(int(body.size())).data + body;
}

QByteArray bof(int type, int version)
{
    return record(rt::Bof, Bytes().u16(version).u16(type).zeros(12).data);
}

QByteArray eof()
{
    return record(rt::Eof);
}

// A compound file of 512-byte sectors holding \a stream under \a name: sector 0 the allocation
// table, sector 1 the directory, the stream after them (padded to the small-stream cutoff, so
// it is kept in ordinary sectors).
QByteArray compoundFile(QByteArray stream, const QString& name)
{
    if (stream.size() < 4096)
        stream.append(QByteArray(4096 - stream.size(), '\0'));
    const int sectors = int((stream.size() + 511) / 512);
    Bytes header;
    header.data = QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
    header.zeros(16).u16(0x3E).u16(3).u16(0xFFFE).u16(9).u16(6).zeros(6);
    header.u32(0).u32(1).u32(1).u32(0).u32(4096).u32(0xFFFFFFFE).u32(0).u32(0xFFFFFFFE).u32(0);
    header.u32(0);
    for (int i = 1; i < 109; ++i)
        header.u32(0xFFFFFFFF);
    Bytes fat;
    fat.u32(0xFFFFFFFD).u32(0xFFFFFFFE);
    for (int i = 0; i < sectors; ++i)
        fat.u32(i + 1 < sectors ? quint32(i + 3) : 0xFFFFFFFE);
    while (fat.data.size() < 512)
        fat.u32(0xFFFFFFFF);
    auto entry = [](const QString& entryName, int type, quint32 child, quint32 start, quint32 size) {
        Bytes e;
        QByteArray utf16(reinterpret_cast<const char*>(entryName.utf16()), entryName.size() * 2);
        e.data = utf16.leftJustified(64, '\0');
        e.u16(int(entryName.size() * 2 + 2)).u8(type).u8(1).u32(0xFFFFFFFF).u32(0xFFFFFFFF).u32(child);
        e.zeros(16 + 4 + 16).u32(start).u32(size).u32(0);
        return e.data;
    };
    QByteArray directory =
        entry(u"Root Entry"_s, 5, 1, 0xFFFFFFFE, 0) + entry(name, 2, 0xFFFFFFFF, 2, quint32(stream.size()));
    directory.append(QByteArray(512 - directory.size(), '\0'));
    stream.append(QByteArray(sectors * 512 - stream.size(), '\0'));
    return header.data + fat.data + directory + stream;
}

QByteArray boundSheet(quint32 offset, const Sheet& sheet)
{
    return record(rt::BoundSheet8, Bytes().u32(offset).u8(0).u8(sheet.type).shortString(sheet.name).data);
}

QByteArray font(const QByteArray& name, int points, int weight, int underline)
{
    return record(
        rt::Font,
        Bytes().u16(points * 20).u16(0).u16(0x7FFF).u16(weight).u16(0).u8(underline).zeros(3).shortString(name).data);
}

// A workbook stream: globals (with \a extra records before the sheet list) then the sheets.
QByteArray workbookStream(const QList<Sheet>& sheets, const QByteArray& extra)
{
    QByteArray head = bof(0x0005) + extra;
    head += font("Arial");
    // Every sheet is its own EXTERNSHEET entry, in order.
    head += record(rt::SupBook, Bytes().u16(int(sheets.size())).u16(0x0401).data);
    Bytes externs;
    externs.u16(int(sheets.size()));
    for (int i = 0; i < sheets.size(); ++i)
        externs.u16(0).u16(i).u16(i);
    head += record(rt::ExternSheet, externs.data);
    qint64 globalsSize = head.size() + eof().size();
    for (const Sheet& s : sheets)
        globalsSize += boundSheet(0, s).size();
    QByteArray list;
    qint64 offset = globalsSize;
    for (const Sheet& s : sheets) {
        list += boundSheet(quint32(offset), s);
        offset += s.body.size();
    }
    QByteArray stream = head + list + eof();
    for (const Sheet& s : sheets)
        stream += s.body;
    return stream;
}

// A worksheet: its layout records, cells, and \a drawing (charts with their substreams).
QByteArray worksheet(const QByteArray& layout, const QByteArray& cells, const QByteArray& drawing)
{
    return bof(0x0010) + layout + cells + drawing + eof();
}

QByteArray number(int row, int col, double v)
{
    return record(rt::Number, Bytes().u16(row).u16(col).u16(0).f64(v).data);
}

// A number cell (2 bytes row, 2 column, 2 XF, the value).
QByteArray numberIn(int row, int col, int xf, double v)
{
    return record(rt::Number, Bytes().u16(row).u16(col).u16(xf).f64(v).data);
}

QByteArray logical(int row, int col, bool value)
{
    return record(rt::BoolErr, Bytes().u16(row).u16(col).u16(0).u8(value ? 1 : 0).u8(0).data);
}

} // namespace plotvane::test::xls
