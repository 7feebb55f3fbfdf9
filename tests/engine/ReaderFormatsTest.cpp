// The same cells read from the same workbook saved as .xlsx, .xlsb and .xls: each format's reader
// fills the one cell store, so each case must read alike in every format. A fault in any
// reader's cells (a logical value swapped, an error's text, a shared string's index, a formula's
// result) or cell formats (a custom or built-in number format) fails here for that format.
#include "engine/model/CellRange.h"
#include "engine/package/ZipPackage.h"
#include "engine/reader/CellSource.h"
#include "engine/reader/PackageWorkbook.h"
#include "engine/reader/xls/BiffRecords.h"
#include "engine/reader/xls/XlsWorkbook.h"
#include "engine/reader/xlsb/BinaryPackageWorkbook.h"

#include "XlsWriter.h"
#include "XlsbWriter.h"
#include "ZipWriter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using namespace plotvane::engine;
using namespace plotvane::engine::reader;

namespace {

// One cell of column A of the sheet "Data", row by row, and how it reads: its text (numbers as
// "value|format code") and its number, for cells that give a point one.
struct CellCase
{
    const char* what;
    QString text;
    std::optional<double> number;
};

// Cell formats of every fixture: 0 General, 1 the workbook's own "0.0%" (id 164), 2 the
// built-in date format 14.
// clang-format off
const QList<CellCase> Cases = {
    {"a number, General",                    u"2.5|General"_s,     2.5},
    {"a number in the workbook's format",    u"0.25|0.0%"_s,       0.25},
    {"a shared string (the second)",         u"North"_s,           std::nullopt},
    {"a logical TRUE",                       u"TRUE"_s,            std::nullopt},
    {"a logical FALSE",                      u"FALSE"_s,           std::nullopt},
    {"an error #DIV/0!",                     u"#DIV/0!"_s,         std::nullopt},
    {"a formula's text",                     u"calc"_s,            std::nullopt},
    {"a whole number (RK where it can be)",  u"25|General"_s,      25},
    {"a number in a built-in date format",   u"45292|m/d/yyyy"_s,  45292},
    {"a formula's number",                   u"7|General"_s,       7},
    {"a text of the cell's own",             u"inline"_s,          std::nullopt},
    {"an error #N/A",                        u"#N/A"_s,            std::nullopt},
};
// clang-format on

const QStringList SharedStrings = {u"unused"_s, u"North"_s};

plotvane::test::Parts xlsxParts()
{
    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray rels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    plotvane::test::Parts parts = plotvane::test::minimalWorkbook(plotvane::test::columnChartXml({1}));
    plotvane::test::setPart(&parts, u"xl/workbook.xml"_s,
                            "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + rels
                                + "\"><sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    plotvane::test::setPart(&parts, u"xl/_rels/workbook.xml.rels"_s,
                            R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type=")" + rels
                                + R"(/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId2" Type=")" + rels
                                + R"(/styles" Target="styles.xml"/>
<Relationship Id="rId3" Type=")" + rels
                                + R"(/sharedStrings" Target="sharedStrings.xml"/></Relationships>)");
    plotvane::test::setPart(&parts, u"xl/styles.xml"_s, "<styleSheet xmlns=\"" + main + R"("><numFmts count="1">
<numFmt numFmtId="164" formatCode="0.0%"/></numFmts><cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="164"/>
<xf numFmtId="14"/></cellXfs></styleSheet>)");
    plotvane::test::setPart(&parts, u"xl/sharedStrings.xml"_s,
                            "<sst xmlns=\"" + main + "\"><si><t>unused</t></si><si><t>North</t></si></sst>");
    plotvane::test::setPart(&parts, u"xl/worksheets/sheet1.xml"_s, "<worksheet xmlns=\"" + main + R"("><sheetData>
<row r="1"><c r="A1"><v>2.5</v></c></row>
<row r="2"><c r="A2" s="1"><v>0.25</v></c></row>
<row r="3"><c r="A3" t="s"><v>1</v></c></row>
<row r="4"><c r="A4" t="b"><v>1</v></c></row>
<row r="5"><c r="A5" t="b"><v>0</v></c></row>
<row r="6"><c r="A6" t="e"><v>#DIV/0!</v></c></row>
<row r="7"><c r="A7" t="str"><f>"ca"&amp;"lc"</f><v>calc</v></c></row>
<row r="8"><c r="A8"><v>25</v></c></row>
<row r="9"><c r="A9" s="2"><v>45292</v></c></row>
<row r="10"><c r="A10"><f>3+4</f><v>7</v></c></row>
<row r="11"><c r="A11" t="inlineStr"><is><t>inline</t></is></c></row>
<row r="12"><c r="A12" t="e"><v>#N/A</v></c></row>
</sheetData></worksheet>)");
    return parts;
}

plotvane::test::Parts xlsbParts()
{
    using namespace plotvane::test::xlsb;
    // Cell record numbers of the binary worksheet.
    constexpr int CellRk = 2, CellError = 3, CellBool = 4, CellReal = 5, CellSt = 6, CellIsst = 7;
    constexpr int FmlaString = 8, FmlaNum = 9;
    // A formula's trailing fields (flags and an empty parsed formula).
    const QByteArray noFormula = Payload().u16(0).u32(0).u32(0).bytes;
    plotvane::test::Parts parts = minimalBinaryWorkbook(plotvane::test::columnChartXml({1}));
    const QList<SheetSpec> sheets{{u"Data"_s}};
    plotvane::test::setPart(&parts, u"xl/workbook.bin"_s, workbookPart(sheets));
    plotvane::test::setPart(&parts, u"xl/_rels/workbook.bin.rels"_s, workbookRelationships(sheets));
    plotvane::test::setPart(&parts, u"xl/styles.bin"_s, stylesPart(u"Calibri"_s, 11, {0, 164, 14}, {{164, u"0.0%"_s}}));
    plotvane::test::setPart(&parts, u"xl/sharedStrings.bin"_s, sharedStringsPart(SharedStrings));
    QByteArray rows;
    rows += row(0) + record(CellReal, cell(0).f64(2.5));
    rows += row(1) + record(CellReal, cell(0, 1).f64(0.25));
    rows += row(2) + record(CellIsst, cell(0).u32(1));
    rows += row(3) + record(CellBool, cell(0).u8(1));
    rows += row(4) + record(CellBool, cell(0).u8(0));
    rows += row(5) + record(CellError, cell(0).u8(0x07));
    rows += row(6) + record(FmlaString, cell(0).str(u"calc"_s).raw(noFormula));
    rows += row(7) + record(CellRk, cell(0).u32((25u << 2) | 0x2));
    rows += row(8) + record(CellReal, cell(0, 2).f64(45292));
    rows += row(9) + record(FmlaNum, cell(0).f64(7).raw(noFormula));
    rows += row(10) + record(CellSt, cell(0).str(u"inline"_s));
    rows += row(11) + record(CellError, cell(0).u8(0x2A));
    plotvane::test::setPart(&parts, u"xl/worksheets/sheet1.bin"_s, worksheetPart(sheetFormat(), rows));
    return parts;
}

QByteArray xlsFile()
{
    using namespace plotvane::test::xls;
    namespace rt = plotvane::engine::reader::xls::rt;
    const QByteArray globals = record(rt::Format, Bytes().u16(164).longString("0.0%").data)
                               + record(rt::XF, Bytes().u16(0).u16(0).zeros(16).data)
                               + record(rt::XF, Bytes().u16(0).u16(164).zeros(16).data)
                               + record(rt::XF, Bytes().u16(0).u16(14).zeros(16).data)
                               + record(rt::Sst, Bytes().u32(2).u32(2).longString("unused").longString("North").data);
    auto cell = [](int type, int row, int xf, const QByteArray& rest) {
        return record(type, Bytes().u16(row).u16(0).u16(xf).data + rest);
    };
    // A FORMULA's cached result (8 bytes), its flags, chn and an empty parsed formula.
    auto formula = [&](int row, const QByteArray& result) {
        return cell(rt::Formula, row, 0, result + Bytes().u16(0).u32(0).u16(0).data);
    };
    const QByteArray textResult = Bytes().u8(0).zeros(5).u16(0xFFFF).data;
    QByteArray cells;
    cells += numberIn(0, 0, 0, 2.5);
    cells += numberIn(1, 0, 1, 0.25);
    cells += cell(rt::LabelSst, 2, 0, Bytes().u32(1).data);
    cells += cell(rt::BoolErr, 3, 0, Bytes().u8(1).u8(0).data);
    cells += cell(rt::BoolErr, 4, 0, Bytes().u8(0).u8(0).data);
    cells += cell(rt::BoolErr, 5, 0, Bytes().u8(0x07).u8(1).data);
    cells += formula(6, textResult) + record(rt::String, Bytes().longString("calc").data);
    cells += cell(rt::Rk, 7, 0, Bytes().u32((25u << 2) | 0x2).data);
    cells += numberIn(8, 0, 2, 45292);
    cells += formula(9, Bytes().f64(7).data);
    cells += cell(rt::Label, 10, 0, Bytes().longString("inline").data);
    cells += cell(rt::BoolErr, 11, 0, Bytes().u8(0x2A).u8(1).data);
    return compoundFile(workbookStream({{"Data", 0, worksheet({}, cells)}}, globals));
}

enum class Format { Xlsx, Xlsb, Xls };

std::string formatName(const testing::TestParamInfo<Format>& info)
{
    return info.param == Format::Xlsx ? "xlsx" : info.param == Format::Xlsb ? "xlsb" : "xls";
}

// The fixture of \a format written into \a dir and opened by that format's reader.
std::unique_ptr<WorkbookReader> openFixture(Format format, const plotvane::test::TempDir& dir, QString* error)
{
    if (format == Format::Xls)
        return xls::XlsWorkbook::open(xlsFile(), error);
    const QString path = dir.file(u"book.zip"_s);
    if (!plotvane::test::writeZip(path, format == Format::Xlsx ? xlsxParts() : xlsbParts()))
        return nullptr;
    std::unique_ptr<package::ZipPackage> package = package::ZipPackage::open(path, error);
    if (!package)
        return nullptr;
    std::unique_ptr<PackageWorkbook> reader = format == Format::Xlsx
                                                  ? std::make_unique<PackageWorkbook>(std::move(package))
                                                  : std::make_unique<xlsb::BinaryPackageWorkbook>(std::move(package));
    return reader->open(error) ? std::move(reader) : nullptr;
}

class ReaderFormatsTest : public testing::TestWithParam<Format>
{};

TEST_P(ReaderFormatsTest, everyFormatFillsTheCellStoreAlike)
{
    plotvane::test::TempDir dir;
    QString error;
    const std::unique_ptr<WorkbookReader> reader = openFixture(GetParam(), dir, &error);
    ASSERT_TRUE(reader) << error.toStdString();
    CellSource cells(*reader, [](double v, const QString& format) { return u"%1|%2"_s.arg(v).arg(format); });
    const model::CellRange range{u"data"_s, 1, 1, int(Cases.size()), 1}; // sheet names in any case
    cells.read({range});
    cells.readSharedStrings();
    QList<CellValue> values;
    QString problem;
    ASSERT_TRUE(cells.values(range, &values, &problem)) << problem.toStdString();
    ASSERT_EQ(values.size(), Cases.size());
    for (qsizetype i = 0; i < Cases.size(); ++i) {
        const CellCase& c = Cases[i];
        const CellValue& v = values[i];
        SCOPED_TRACE(c.what);
        EXPECT_EQ(cells.text(v), c.text);
        const bool isNumber = v.type == CellValue::Type::Number;
        EXPECT_EQ(isNumber ? std::optional<double>(v.number) : std::nullopt, c.number);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ReaderFormatsTest, testing::Values(Format::Xlsx, Format::Xlsb, Format::Xls),
                         formatName);

} // namespace
