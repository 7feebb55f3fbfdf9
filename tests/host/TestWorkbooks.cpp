/*
 * Writes .xlsx workbooks for the host tests with libxlsxwriter. Each entry of shape.chartObjects
 * becomes a worksheet named SheetN, with shape.points numbers in column A and that entry's count
 * of charts. Then come shape.chartSheets chart sheets. Every chart has one series over column A of
 * its sheet, and chart sheets plot Sheet1's data.
 */
#include "TestWorkbooks.h"

#include <QFile>

#include <xlsxwriter.h>

#include <cmath>
#include <string>

namespace plotvane::test {

namespace {

lxw_chart* columnChart(lxw_workbook* workbook, const std::string& sheetName, int points, int type)
{
    lxw_chart* chart = workbook_add_chart(workbook, uint8_t(type));
    // For example, "Sheet2" with 5 points gives ='Sheet2'!$A$1:$A$5. The quotes keep names with
    // blanks valid.
    const std::string range = "='" + sheetName + "'!$A$1:$A$" + std::to_string(points);
    chart_add_series(chart, nullptr, range.c_str());
    chart_title_set_name(chart, sheetName.c_str());
    return chart;
}

} // namespace

bool writeChartWorkbook(const QString& path, const WorkbookShape& shape)
{
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* workbook = workbook_new(file.constData());
    if (!workbook)
        return false;
    // The counter runs across the whole workbook, so chart types cycle workbook-wide: the fifth
    // chart is a column chart again.
    const int chartTypes[] = {LXW_CHART_COLUMN, LXW_CHART_LINE, LXW_CHART_BAR, LXW_CHART_AREA};
    int charts = 0;
    for (int w = 1; w <= int(shape.chartObjects.size()); ++w) {
        const std::string name = "Sheet" + std::to_string(w);
        lxw_worksheet* sheet = workbook_add_worksheet(workbook, name.c_str());
        for (int row = 0; row < shape.points; ++row)
            worksheet_write_number(sheet, lxw_row_t(row), 0, 10 + 5 * std::sin(row / 7.0) + (row % 3), nullptr);
        for (int c = 0; c < shape.chartObjects[w - 1]; ++c)
            worksheet_insert_chart(sheet, lxw_row_t(1 + 16 * c), 3,
                                   columnChart(workbook, name, shape.points, chartTypes[charts++ % 4]));
        if (shape.hiddenWorksheets.contains(w))
            worksheet_hide(sheet);
    }
    for (int k = 1; k <= shape.chartSheets; ++k) {
        lxw_chartsheet* chartSheet = workbook_add_chartsheet(workbook, ("Chart" + std::to_string(k)).c_str());
        chartsheet_set_chart(chartSheet, columnChart(workbook, "Sheet1", shape.points, LXW_CHART_PIE));
    }
    // libxlsxwriter writes the file only on close, so write errors show up here.
    return workbook_close(workbook) == LXW_NO_ERROR;
}

} // namespace plotvane::test
