// Series data read from the cells when a chart part holds no cached values.
#include "engine/reader/CellSource.h"
#include "engine/package/ZipPackage.h"
#include "engine/reader/WorkbookPart.h"

#include "ZipWriter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace plotvane::engine::model;
using namespace plotvane::engine::package;
using namespace plotvane::engine::reader;

namespace {

const QByteArray RelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// A workbook of two worksheets, "Data" (a shared string, a number, an inline string) and
// "Broken", whose part is not XML.
plotvane::test::Parts dataWorkbook()
{
    plotvane::test::Parts parts = plotvane::test::minimalWorkbook(plotvane::test::columnChartXml({1}));
    plotvane::test::setPart(&parts, u"xl/workbook.xml"_s,
                            R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r=")"
                                + RelNs + R"("><sheets>
<sheet name="Data" sheetId="1" r:id="rId1"/><sheet name="Broken" sheetId="2" r:id="rId2"/></sheets></workbook>)");
    plotvane::test::setPart(&parts, u"xl/_rels/workbook.xml.rels"_s,
                            R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type=")" + RelNs
                                + R"(/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId2" Type=")" + RelNs
                                + R"(/worksheet" Target="worksheets/sheet2.xml"/>
<Relationship Id="rId3" Type=")" + RelNs
                                + R"(/sharedStrings" Target="sharedStrings.xml"/></Relationships>)");
    plotvane::test::setPart(&parts, u"xl/worksheets/sheet1.xml"_s,
                            R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1"><v>2.5</v></c></row>
<row r="3"><c r="B3" t="inlineStr"><is><t>late</t></is></c></row>
</sheetData></worksheet>)");
    plotvane::test::setPart(&parts, u"xl/worksheets/sheet2.xml"_s, "<worksheet");
    plotvane::test::setPart(
        &parts, u"xl/sharedStrings.xml"_s,
        R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>Total</t></si></sst>)");
    return parts;
}

struct FillCase
{
    const char* formula;
    QStringList text; ///< what the series' values read as
    QList<std::optional<double>> numbers;
    const char* problem; ///< part of the warning when the values cannot be read, else empty
};

class CellSourceTest : public testing::TestWithParam<FillCase>
{};

TEST_P(CellSourceTest, fillsValuesFromTheCellsOrSaysWhyNot)
{
    const FillCase& c = GetParam();
    plotvane::test::TempDir dir;
    const QString path = dir.file(u"book.xlsx"_s);
    ASSERT_TRUE(plotvane::test::writeZip(path, dataWorkbook()));
    QString error;
    const auto package = ZipPackage::open(path, &error);
    ASSERT_TRUE(package) << error.toStdString();
    WorkbookPart workbook;
    ASSERT_TRUE(workbook.read(*package, &error)) << error.toStdString();
    // Numbers go through the formatter given, not one of the source's own.
    CellSource cells(*package, workbook, [](double v) { return u"#%1"_s.arg(v); });

    Chart chart;
    chart.groups.append(ChartGroup());
    chart.groups[0].series.append(Series());
    DataSource& values = chart.groups[0].series[0].values;
    values.formula = QString::fromUtf8(c.formula);
    Issues issues;
    fillFromCells(cells, &chart, u"chart 1"_s, &issues);

    EXPECT_EQ(values.text, c.text);
    EXPECT_EQ(values.numbers, c.numbers);
    EXPECT_EQ(values.pointCount, c.text.size());
    if (*c.problem) {
        ASSERT_EQ(issues.size(), 1);
        EXPECT_TRUE(issues[0].text.startsWith(u"chart 1: the data of "_s + values.formula))
            << issues[0].text.toStdString();
        EXPECT_TRUE(issues[0].text.contains(QString::fromUtf8(c.problem))) << issues[0].text.toStdString();
    } else {
        EXPECT_TRUE(issues.isEmpty()) << issues.value(0).text.toStdString();
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Ranges, CellSourceTest, testing::Values(
    FillCase{"data!$A$1:$B$1", {u"Total"_s, u"#2.5"_s}, {std::nullopt, 2.5}, ""},    // sheet names in any case
    FillCase{"Data!$A$2:$B$3", {QString(), QString(), QString(), u"late"_s}, {std::nullopt, std::nullopt, std::nullopt, std::nullopt}, ""},
    FillCase{"(Data!$B$1,Data!$A$1)", {u"#2.5"_s, u"Total"_s}, {2.5, std::nullopt}, ""},
    FillCase{"Total", {}, {}, "it is not a cell range"},
    FillCase{"Missing!$A$1", {}, {}, "there is no worksheet 'Missing'"},
    FillCase{"Data!$A$1:$Z$100000", {}, {}, "more than 1000000 cells"},
    FillCase{"(Data!$A$1,Broken!$A$1)", {}, {}, "xl/worksheets/sheet2.xml"}));
// clang-format on

} // namespace
