#include "engine/reader/xls/Globals.h"

#include "engine/reader/StylesPart.h"
#include "engine/reader/xls/BiffRecords.h"

using namespace Qt::StringLiterals;

namespace plotvane::engine::reader::xls {

namespace {

// The default palette of colour indexes 8 to 63.
constexpr quint32 DefaultPalette[56] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
                                        0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
                                        0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
                                        0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
                                        0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
                                        0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
                                        0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};

// BOF types of a substream.
constexpr quint16 GlobalsBof = 0x0005;
constexpr quint16 Biff8 = 0x0600;
constexpr quint16 DialogFlag = 0x0010; // WsBool fDialog

// Looks into a worksheet-type substream for its WsBool: dialog sheets share the worksheet type.
// WSBOOL stands among a sheet's first records, so the look is short whatever the sheet holds,
// and a workbook listing many sheets costs no more than a glance at each.
bool isDialogSheet(const QByteArray& stream, qint64 offset)
{
    constexpr int MaxRecords = 512;
    RecordReader reader(stream, offset);
    Record r;
    int depth = 0;
    for (int seen = 0; seen < MaxRecords && reader.next(&r); ++seen) {
        if (r.type == rt::Bof)
            ++depth;
        else if (r.type == rt::Eof && --depth <= 0)
            return false;
        else if (r.type == rt::WsBool && depth == 1)
            return (Fields(r).u16() & DialogFlag) != 0;
        else if (r.type == 0x0200 /* DIMENSIONS: the cells follow */ && depth == 1)
            return false;
    }
    return false;
}

void readSheet(const Record& r, const QByteArray& stream, Globals* g)
{
    Fields f(r);
    SheetInfo sheet;
    sheet.offset = f.u32();
    sheet.visibility = f.u8() & 3;
    const int type = f.u8();
    sheet.name = f.shortString();
    if (type == 2)
        sheet.kind = SheetInfo::Kind::ChartSheet;
    else if (type == 0)
        sheet.kind = isDialogSheet(stream, sheet.offset) ? SheetInfo::Kind::Other : SheetInfo::Kind::Worksheet;
    g->sheets.append(sheet);
}

void readFont(const Record& r, Globals* g)
{
    Fields f(r);
    Font font;
    font.points = f.u16() / 20.0;
    const quint16 flags = f.u16();
    font.italic = (flags & 0x0002) != 0;
    font.strike = (flags & 0x0008) != 0;
    font.color = f.u16();
    font.bold = f.u16() >= 700;
    f.u16(); // escapement
    font.underline = f.u8() != 0;
    f.skip(3); // family, character set, reserved
    const QString name = f.shortString();
    if (!name.isEmpty())
        font.name = name;
    g->fonts.append(font);
}

void readSst(const Record& r, Globals* g)
{
    Fields f(r);
    f.u32(); // total references
    const quint32 unique = f.u32();
    // Each string takes at least 3 bytes, which bounds a lying count.
    for (quint32 i = 0; i < unique && f.ok() && f.remaining() >= 3; ++i)
        g->sharedStrings.append(f.richString());
}

} // namespace

const Font* Globals::font(int index) const
{
    // Index 4 is never written: indexes above it count one more than their place.
    const int i = index > 4 ? index - 1 : index;
    return i >= 0 && i < fonts.size() ? &fonts[i] : nullptr;
}

const Font* Globals::normalFont() const
{
    // XF 0 is the Normal style's cell style format.
    return font(xfFonts.isEmpty() ? 0 : xfFonts.first());
}

QString Globals::cellFormat(int xf) const
{
    if (xf < 0 || xf >= xfFormats.size())
        return u"General"_s;
    const int id = xfFormats[xf];
    if (formats.contains(id))
        return formats.value(id);
    const QString builtIn = StylesPart::builtInFormat(id);
    return builtIn.isEmpty() ? u"General"_s : builtIn;
}

std::optional<QColor> Globals::color(int icv) const
{
    if (icv >= 0 && icv < 8)
        return QColor::fromRgb(DefaultPalette[icv]);
    if (icv >= 8 && icv - 8 < palette.size())
        return palette[icv - 8];
    return std::nullopt;
}

bool readGlobals(const QByteArray& stream, Globals* g, StreamProblem* problem, QString* error)
{
    for (quint32 rgb : DefaultPalette)
        g->palette.append(QColor::fromRgb(rgb));
    RecordReader reader(stream, 0);
    Record r;
    if (!reader.next(&r) || r.type != rt::Bof) {
        *problem = StreamProblem::Damaged;
        *error = u"its workbook stream does not start with a BOF record"_s;
        return false;
    }
    Fields bof(r);
    const quint16 version = bof.u16();
    const quint16 type = bof.u16();
    bof.skip(8); // build, year, file history flags
    bof.u8();    // the lowest version of Excel that can read all of it
    g->savedBy = bof.u8() & 0x0F;
    if (version != Biff8 || type != GlobalsBof) {
        *problem = version < Biff8 && version != 0 ? StreamProblem::TooOld : StreamProblem::Damaged;
        *error = u"its workbook stream starts with an unknown BOF record"_s;
        return false;
    }
    bool ended = false;
    QList<bool> selfBooks;
    while (!ended && reader.next(&r)) {
        switch (r.type) {
        case rt::FilePass:
            *problem = StreamProblem::Encrypted;
            return false;
        case rt::BoundSheet8:
            readSheet(r, stream, g);
            break;
        case rt::Font:
            readFont(r, g);
            break;
        case rt::Format: {
            Fields f(r);
            const int id = f.u16();
            g->formats.insert(id, f.longString());
            break;
        }
        case rt::XF: {
            Fields f(r);
            g->xfFonts.append(f.u16());
            g->xfFormats.append(f.u16());
            break;
        }
        case rt::Palette: {
            Fields f(r);
            const int count = std::min<int>(f.u16(), 56);
            for (int i = 0; i < count && f.remaining() >= 4; ++i) {
                const int red = f.u8(), green = f.u8(), blue = f.u8();
                f.u8();
                g->palette[i] = QColor(red, green, blue);
            }
            break;
        }
        case rt::SupBook: {
            // The first SUPBOOK of a workbook's own sheets says so with 0x0401.
            Fields f(r);
            f.u16();
            selfBooks.append(r.data.size() == 4 && f.u16() == 0x0401);
            break;
        }
        case rt::ExternSheet: {
            Fields f(r);
            const int count = f.u16();
            for (int i = 0; i < count && f.remaining() >= 6; ++i) {
                const int book = f.u16();
                const int first = f.i16();
                f.i16();
                g->externSheets.append(book < selfBooks.size() && selfBooks[book] ? first : -1);
            }
            break;
        }
        case rt::DateMode:
            g->date1904 = Fields(r).u16() == 1;
            break;
        case rt::Sst:
            readSst(r, g);
            break;
        case rt::Eof:
            ended = true;
            break;
        default:
            break;
        }
    }
    if (!ended) {
        *problem = StreamProblem::Damaged;
        *error = reader.damaged() ? u"a record of its workbook stream runs past the stream's end"_s
                                  : u"its workbook stream ends before its globals do"_s;
        return false;
    }
    return true;
}

} // namespace plotvane::engine::reader::xls
