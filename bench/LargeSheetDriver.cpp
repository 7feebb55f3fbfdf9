// The large-sheet benchmark's helper (bench/large-sheet.sh):
//   plotvane-bench-largesheet write ROWS WORKBOOK   writes a workbook of ROWS rows by 5 columns
//                                                   whose 4 charts (a line, a scatter line of
//                                                   random values, a column of a bar a row and an
//                                                   area) refer to the columns and carry no cached
//                                                   values
//   plotvane-bench-largesheet read WORKBOOK         opens it and loads every chart of its first
//                                                   worksheet with their data, drawing nothing
// The second times the reading alone, apart from the drawing, which a whole export adds.
#include "engine/Workbook.h"

#include <QGuiApplication>

#include <xlsxwriter.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A value between 0 and 100 that looks random, for row \a r.
double randomValue(long r)
{
    std::uint64_t x = std::uint64_t(r) * 0x9E3779B97F4A7C15ull;
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    return double(x % 10000) / 100.0;
}

int writeWorkbook(long rows, const char* path)
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE; // rows go straight to the file, as they are written
    lxw_workbook* workbook = workbook_new_opt(path, &options);
    if (!workbook)
        return 1;
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Data");
    for (long r = 0; r < rows; ++r) {
        const double x = double(r);
        worksheet_write_number(sheet, lxw_row_t(r), 0, x, nullptr);
        worksheet_write_number(sheet, lxw_row_t(r), 1, 100 + 40 * std::sin(x / 5000.0), nullptr);
        worksheet_write_number(sheet, lxw_row_t(r), 2, 50 + 0.0004 * x + (r % 13), nullptr);
        worksheet_write_number(sheet, lxw_row_t(r), 3, 80 * std::cos(x / 9000.0) + (r % 5) * 0.5, nullptr);
        worksheet_write_number(sheet, lxw_row_t(r), 4, randomValue(r), nullptr);
    }
    const std::string last = std::to_string(rows);
    const std::string categories = "=Data!$A$1:$A$" + last;
    // A line of a smooth curve, a scatter line of random values, a column of a bar a row and an area.
    const char* columns[] = {"B", "E", "C", "D"};
    const int types[] = {LXW_CHART_LINE, LXW_CHART_SCATTER_STRAIGHT, LXW_CHART_COLUMN, LXW_CHART_AREA};
    for (int c = 0; c < 4; ++c) {
        lxw_chart* chart = workbook_add_chart(workbook, uint8_t(types[c]));
        const std::string values = "=Data!$" + std::string(columns[c]) + "$1:$" + columns[c] + "$" + last;
        chart_add_series(chart, categories.c_str(), values.c_str());
        worksheet_insert_chart(sheet, lxw_row_t(1 + 16 * c), 7, chart);
    }
    return workbook_close(workbook) == LXW_NO_ERROR ? 0 : 1;
}

int readWorkbook(const char* path)
{
    QString error;
    auto workbook = plotvane::engine::Workbook::open(QString::fromLocal8Bit(path), &error);
    if (!workbook) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const int charts = workbook->chartObjectCount(1, &error);
    long points = 0;
    for (int c = 1; c <= charts; ++c) {
        plotvane::engine::LoadedChart chart;
        if (!workbook->loadChartObject(1, c, &chart, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        for (const auto& group : chart.chart.groups)
            for (const auto& series : group.series)
                points += series.values.pointCount;
    }
    std::printf("%d charts, %ld points\n", charts, points);
    return charts > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "write" && argc == 4)
        return writeWorkbook(std::atol(argv[2]), argv[3]);
    if (mode == "read" && argc == 3) {
        QGuiApplication app(argc, argv); // the chart model's fonts need one
        return readWorkbook(argv[2]);
    }
    std::fprintf(stderr, "usage: %s write ROWS WORKBOOK | read WORKBOOK\n", argv[0]);
    return 2;
}
