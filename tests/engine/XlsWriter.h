// Excel 97-2003 workbooks built record by record for tests: BIFF8 records, the globals with a
// sheet list, worksheet substreams and the compound file that holds the Workbook stream.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtEndian>

#include <cstring>

namespace plotvane::test::xls {

/// Little-endian field writers for record bodies.
struct Bytes
{
    QByteArray data;
    Bytes& u8(int v)
    {
        data.append(char(v));
        return *this;
    }
    Bytes& u16(int v)
    {
        char b[2];
        qToLittleEndian<quint16>(quint16(v), b);
        data.append(b, 2);
        return *this;
    }
    Bytes& u32(quint32 v)
    {
        char b[4];
        qToLittleEndian<quint32>(v, b);
        data.append(b, 4);
        return *this;
    }
    Bytes& f64(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        char b[8];
        qToLittleEndian<quint64>(bits, b);
        data.append(b, 8);
        return *this;
    }
    Bytes& zeros(int n)
    {
        data.append(QByteArray(n, '\0'));
        return *this;
    }
    // ShortXLUnicodeString, 8-bit characters.
    Bytes& shortString(const QByteArray& s)
    {
        u8(int(s.size())).u8(0);
        data.append(s);
        return *this;
    }
    Bytes& longString(const QByteArray& s)
    {
        u16(int(s.size())).u8(0);
        data.append(s);
        return *this;
    }
};

/// A sheet of the workbook stream: its name, BoundSheet8 type and substream.
struct Sheet
{
    QByteArray name;
    int type = 0;    // BoundSheet8 dt: 0 worksheet or dialog, 1 macro sheet, 2 chart sheet
    QByteArray body; // the substream
};

/// A record of \a type: its type and length, then \a body.
QByteArray record(int type, const QByteArray& body = {});

/// A BOF record of the substream \a type (0x0005 globals, 0x0010 worksheet, 0x0020 chart).
QByteArray bof(int type, int version = 0x0600);

/// An EOF record.
QByteArray eof();

/// A compound file of 512-byte sectors holding \a stream under \a name: sector 0 the allocation
/// table, sector 1 the directory, the stream after them (padded to the small-stream cutoff, so
/// it is kept in ordinary sectors).
QByteArray compoundFile(QByteArray stream, const QString& name = QStringLiteral("Workbook"));

/// The BOUNDSHEET8 record of \a sheet, whose substream starts at \a offset.
QByteArray boundSheet(quint32 offset, const Sheet& sheet);

/// A FONT record of \a name, \a points high, underlined when \a underline is not 0 (1 single).
QByteArray font(const QByteArray& name, int points = 10, int weight = 400, int underline = 0);

/// A workbook stream: globals (with \a extra records before the sheet list) then the sheets.
QByteArray workbookStream(const QList<Sheet>& sheets, const QByteArray& extra = {});

/// A worksheet: its layout records, cells, and \a drawing (charts with their substreams).
QByteArray worksheet(const QByteArray& layout, const QByteArray& cells = {}, const QByteArray& drawing = {});

/// A NUMBER cell of XF 0 at the 0-based \a row and \a col.
QByteArray number(int row, int col, double v);

/// A number cell (2 bytes row, 2 column, 2 XF, the value).
QByteArray numberIn(int row, int col, int xf, double v);

/// A BOOLERR cell holding the logical \a value.
QByteArray logical(int row, int col, bool value);

} // namespace plotvane::test::xls
