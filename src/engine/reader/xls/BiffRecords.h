#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

/// The record layer of an Excel 97-2003 workbook stream: records of a type and a length (at most
/// 8224 bytes), a long record carried on in CONTINUE records, and readers for the fields and
/// strings inside them that never read past a record's end.
namespace plotvane::engine::reader::xls {

/// Record types read by this reader.
namespace rt {
constexpr quint16 Formula = 0x0006, Eof = 0x000A, DateMode = 0x0022, FilePass = 0x002F, Font = 0x0031,
                  Continue = 0x003C, LeftMargin = 0x0026, RightMargin = 0x0027, TopMargin = 0x0028,
                  BottomMargin = 0x0029, DefColWidth = 0x0055, ColInfo = 0x007D, WsBool = 0x0081, BoundSheet8 = 0x0085,
                  Palette = 0x0092, StandardWidth = 0x0099, Setup = 0x00A1, MulRk = 0x00BD, XF = 0x00E0,
                  MsoDrawing = 0x00EC, Sst = 0x00FC, LabelSst = 0x00FD, Number = 0x0203, Label = 0x0204,
                  BoolErr = 0x0205, String = 0x0207, Row = 0x0208, DefaultRowHeight = 0x0225, Rk = 0x027E, Obj = 0x005D,
                  Format = 0x041E, Bof = 0x0809, SupBook = 0x01AE, ExternSheet = 0x0017, Blank = 0x0201, IFmt = 0x104E,
                  LegendException = 0x1043;
// Chart substream records.
constexpr quint16 Units = 0x1001, Chart = 0x1002, Series = 0x1003, DataFormat = 0x1006, LineFormat = 0x1007,
                  MarkerFormat = 0x1009, AreaFormat = 0x100A, PieFormat = 0x100B, AttachedLabel = 0x100C,
                  SeriesText = 0x100D, ChartFormat = 0x1014, Legend = 0x1015, Bar = 0x1017, Line = 0x1018, Pie = 0x1019,
                  Area = 0x101A, Scatter = 0x101B, ChartLine = 0x101C, Axis = 0x101D, Tick = 0x101E,
                  ValueRange = 0x101F, CatSerRange = 0x1020, AxisLine = 0x1021, DefaultText = 0x1024, Text = 0x1025,
                  FontX = 0x1026, ObjectLink = 0x1027, Frame = 0x1032, Begin = 0x1033, End = 0x1034, PlotArea = 0x1035,
                  Chart3d = 0x103A, DropBar = 0x103D, Radar = 0x103E, Surf = 0x103F, RadarArea = 0x1040,
                  AxisParent = 0x1041, ShtProps = 0x1044, SerToCrt = 0x1045, Brai = 0x1051, SerFmt = 0x105D,
                  BopPop = 0x1061, SiIndex = 0x1065, GelFrame = 0x1066, Pos = 0x104F, AlRuns = 0x1050,
                  SerParent = 0x104A, SerAuxTrend = 0x104B, SerAuxErrBar = 0x105B, BarShape3d = 0x105F,
                  DataLabExtContents = 0x086B, CrtLayout12 = 0x089D, CrtLayout12A = 0x08A7, Dat = 0x1063,
                  AxcExt = 0x1062;
} // namespace rt

/// One record with the CONTINUE records that follow it joined on; \c breaks holds where in
/// \c data each continuation starts (strings restate their width there).
struct Record
{
    quint16 type = 0;
    qint64 offset = 0; ///< Of the record's header in the stream.
    QByteArray data;
    QList<int> breaks;
};

/// Reads records one after another from a stream, from a given offset.
class RecordReader
{
public:
    RecordReader(const QByteArray& stream, qint64 offset);
    /// Reads the next record into \a record. Returns false at the end of the stream, or when a
    /// record's length runs past it (then damaged() is true).
    bool next(Record* record);
    bool damaged() const { return m_damaged; }
    qint64 offset() const { return m_offset; }

private:
    const QByteArray& m_stream;
    qint64 m_offset;
    bool m_damaged = false;
};

/// Reads little-endian fields of a record; a read past the end gives 0 and clears ok().
class Fields
{
public:
    explicit Fields(const Record& record, int pos = 0)
        : m_record(record)
        , m_pos(pos)
    {}
    quint8 u8();
    quint16 u16();
    qint16 i16() { return qint16(u16()); }
    quint32 u32();
    qint32 i32() { return qint32(u32()); }
    double f64();
    void skip(int bytes);
    int pos() const { return m_pos; }
    int remaining() const { return int(m_record.data.size()) - m_pos; }
    bool ok() const { return m_ok; }

    /// ShortXLUnicodeString: an 8-bit count, a width flag and the characters.
    QString shortString();
    /// XLUnicodeString: a 16-bit count, a width flag and the characters.
    QString longString();
    /// XLUnicodeRichExtendedString (shared strings), whose characters may run on past a
    /// CONTINUE boundary, where the width flag is given again.
    QString richString();
    /// \a count characters, 8-bit or 16-bit as \a wide says.
    QString characters(int count, bool wide, bool mayContinue = false);

private:
    const Record& m_record;
    int m_pos;
    bool m_ok = true;
};

/// Decodes an RK number: a 30-bit integer or the top 30 bits of a double, optionally / 100.
double rkValue(quint32 rk);

} // namespace plotvane::engine::reader::xls
