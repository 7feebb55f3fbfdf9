/*
 * Writes the sample workbooks that ship in the program's "Samples" folder. Together they hold
 * every kind of chart the export handles (column, bar, line, pie, scatter and area), embedded in
 * worksheets and on a chart sheet, so that a new user sees each kind of output at once.
 *
 *   plotvane_sample_generator <folder>
 *
 * The output is the same on every run: the workbooks carry a fixed creation date.
 */
#include <xlsxwriter.h>

#include <stdio.h>
#include <string.h>
#include <time.h>

enum { MaxPath = 4096 };

static const char* g_folder;
static int g_failed;

/* Dates of the files' document properties: 1 March 2024, 09:00 UTC. */
static const time_t SampleDate = 1709283600;

static const char* const Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

static lxw_workbook* open_workbook(const char* name)
{
    char path[MaxPath];
    if (snprintf(path, sizeof path, "%s/%s", g_folder, name) >= (int)sizeof path) {
        fprintf(stderr, "Path too long: %s/%s\n", g_folder, name);
        g_failed = 1;
        return NULL;
    }
    lxw_workbook* workbook = workbook_new(path);
    if (!workbook) {
        fprintf(stderr, "Cannot create %s\n", path);
        g_failed = 1;
        return NULL;
    }
    lxw_doc_properties properties;
    memset(&properties, 0, sizeof properties);
    properties.author = "Plotvane";
    properties.company = "Plotvane sample data";
    properties.created = SampleDate;
    workbook_set_properties(workbook, &properties);
    return workbook;
}

static void close_workbook(lxw_workbook* workbook, const char* name)
{
    const lxw_error error = workbook_close(workbook);
    if (error != LXW_NO_ERROR) {
        fprintf(stderr, "Cannot write %s: %s\n", name, lxw_strerror(error));
        g_failed = 1;
    }
}

/* A header row in bold with a bottom border, starting at column A. */
static void write_header(lxw_workbook* workbook, lxw_worksheet* sheet, lxw_row_t row, const char* const* titles,
                         int count)
{
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);
    format_set_bottom(bold, LXW_BORDER_THIN);
    for (int c = 0; c < count; ++c)
        worksheet_write_string(sheet, row, (lxw_col_t)c, titles[c], bold);
}

/* Rows of one label and \a columns numbers each, from row \a first on. */
static void write_rows(lxw_worksheet* sheet, lxw_row_t first, const char* const* labels, const double* values, int rows,
                       int columns, lxw_format* number)
{
    for (int r = 0; r < rows; ++r) {
        worksheet_write_string(sheet, first + (lxw_row_t)r, 0, labels[r], NULL);
        for (int c = 0; c < columns; ++c)
            worksheet_write_number(sheet, first + (lxw_row_t)r, (lxw_col_t)(c + 1), values[r * columns + c], number);
    }
}

static lxw_format* number_format(lxw_workbook* workbook, const char* pattern)
{
    lxw_format* format = workbook_add_format(workbook);
    format_set_num_format(format, pattern);
    return format;
}

/* Adds a series whose name, categories and values are cell ranges of \a sheet (quoted). */
static lxw_chart_series* add_series(lxw_chart* chart, const char* sheet, const char* name_cell, const char* categories,
                                    const char* values)
{
    char cats[128], vals[128], name[128];
    snprintf(cats, sizeof cats, "='%s'!%s", sheet, categories);
    snprintf(vals, sizeof vals, "='%s'!%s", sheet, values);
    lxw_chart_series* series = chart_add_series(chart, cats, vals);
    if (name_cell) {
        snprintf(name, sizeof name, "='%s'!%s", sheet, name_cell);
        chart_series_set_name(series, name);
    }
    return series;
}

static void insert_chart(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, lxw_chart* chart, double x_scale,
                         double y_scale)
{
    lxw_chart_options options;
    memset(&options, 0, sizeof options);
    options.x_scale = x_scale;
    options.y_scale = y_scale;
    worksheet_insert_chart_opt(sheet, row, col, chart, &options);
}

/* Title, axis names (NULL for none) and legend place of a chart. */
static void describe_chart(lxw_chart* chart, const char* title, const char* x_name, const char* y_name, uint8_t legend)
{
    chart_title_set_name(chart, title);
    if (x_name)
        chart_axis_set_name(chart->x_axis, x_name);
    if (y_name)
        chart_axis_set_name(chart->y_axis, y_name);
    chart_legend_set_position(chart, legend);
}

/* Quarterly sales of four regions: one column chart. */
static void quarterly_sales(void)
{
    static const char* const Name = "Quarterly Sales.xlsx";
    static const char* const Header[] = {"Quarter", "North", "South", "East", "West"};
    static const char* const Quarters[] = {"Q1 2024", "Q2 2024", "Q3 2024", "Q4 2024"};
    static const double Sales[] = {
        /* thousand USD: North, South, East, West */
        412.5, 298.0, 365.2, 251.8, //
        455.1, 321.4, 388.9, 274.3, //
        430.7, 356.9, 402.6, 301.5, //
        512.3, 389.2, 447.0, 336.1,
    };
    lxw_workbook* workbook = open_workbook(Name);
    if (!workbook)
        return;
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Sales 2024");
    worksheet_write_string(sheet, 0, 0, "Sales by region and quarter, thousand USD", NULL);
    write_header(workbook, sheet, 2, Header, 5);
    write_rows(sheet, 3, Quarters, Sales, 4, 4, number_format(workbook, "#,##0.0"));
    worksheet_set_column(sheet, 0, 0, 12, NULL);

    lxw_chart* chart = workbook_add_chart(workbook, LXW_CHART_COLUMN);
    const char* const Columns[] = {"B", "C", "D", "E"};
    for (int i = 0; i < 4; ++i) {
        char name[16], values[32];
        snprintf(name, sizeof name, "$%s$3", Columns[i]);
        snprintf(values, sizeof values, "$%s$4:$%s$7", Columns[i], Columns[i]);
        add_series(chart, "Sales 2024", name, "$A$4:$A$7", values);
    }
    describe_chart(chart, "Sales by Quarter, 2024", "Quarter", "Thousand USD", LXW_CHART_LEGEND_BOTTOM);
    insert_chart(sheet, 9, 0, chart, 1.3, 1.2);
    close_workbook(workbook, Name);
}

/* Monthly mean temperatures of three cities: one line chart. */
static void monthly_temperatures(void)
{
    static const char* const Name = "Monthly Temperatures.xlsx";
    static const char* const Header[] = {"Month", "Oslo", "Madrid", "Sydney"};
    static const double Temperatures[] = {
        /* mean daily temperature, degrees Celsius: Oslo, Madrid, Sydney */
        -4.3, 6.3,  23.5, //
        -4.0, 7.9,  23.4, //
        -0.2, 11.2, 22.1, //
        4.5,  12.9, 19.5, //
        10.8, 16.7, 16.6, //
        15.2, 22.2, 14.2, //
        16.4, 25.6, 13.4, //
        15.2, 25.1, 14.5, //
        10.8, 20.9, 17.0, //
        6.3,  15.1, 18.9, //
        0.7,  9.9,  20.4, //
        -3.1, 6.9,  22.1,
    };
    lxw_workbook* workbook = open_workbook(Name);
    if (!workbook)
        return;
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Temperatures");
    worksheet_write_string(sheet, 0, 0,
                           "Mean daily temperature by month, \xC2\xB0"
                           "C",
                           NULL);
    write_header(workbook, sheet, 2, Header, 4);
    write_rows(sheet, 3, Months, Temperatures, 12, 3, number_format(workbook, "0.0"));

    lxw_chart* chart = workbook_add_chart(workbook, LXW_CHART_LINE);
    add_series(chart, "Temperatures", "$B$3", "$A$4:$A$15", "$B$4:$B$15");
    add_series(chart, "Temperatures", "$C$3", "$A$4:$A$15", "$C$4:$C$15");
    add_series(chart, "Temperatures", "$D$3", "$A$4:$A$15", "$D$4:$D$15");
    describe_chart(chart, "Average Monthly Temperature", NULL,
                   "\xC2\xB0"
                   "C",
                   LXW_CHART_LEGEND_BOTTOM);
    chart_axis_set_label_position(chart->x_axis, LXW_CHART_AXIS_LABEL_POSITION_LOW);
    insert_chart(sheet, 2, 5, chart, 1.3, 1.2);
    close_workbook(workbook, Name);
}

/* A month of household spending: one pie chart. */
static void household_budget(void)
{
    static const char* const Name = "Household Budget.xlsx";
    static const char* const Header[] = {"Category", "Amount (EUR)"};
    static const char* const Categories[] = {"Housing", "Food",    "Transport", "Utilities",
                                             "Health",  "Leisure", "Savings"};
    static const double Amounts[] = {1450, 620, 310, 240, 180, 260, 500};
    lxw_workbook* workbook = open_workbook(Name);
    if (!workbook)
        return;
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "March 2024");
    worksheet_write_string(sheet, 0, 0, "Household spending in March 2024", NULL);
    write_header(workbook, sheet, 2, Header, 2);
    write_rows(sheet, 3, Categories, Amounts, 7, 1, number_format(workbook, "#,##0"));
    worksheet_write_string(sheet, 10, 0, "Total", NULL);
    worksheet_write_formula_num(sheet, 10, 1, "=SUM(B4:B10)", number_format(workbook, "#,##0"), 3560);
    worksheet_set_column(sheet, 0, 1, 14, NULL);

    lxw_chart* chart = workbook_add_chart(workbook, LXW_CHART_PIE);
    lxw_chart_series* series = add_series(chart, "March 2024", "$B$3", "$A$4:$A$10", "$B$4:$B$10");
    chart_series_set_labels(series);
    chart_series_set_labels_options(series, 0, 0, 1);
    describe_chart(chart, "Where the Money Went", NULL, NULL, LXW_CHART_LEGEND_RIGHT);
    insert_chart(sheet, 2, 3, chart, 1.1, 1.2);
    close_workbook(workbook, Name);
}

/* Engine size against fuel consumption of twelve cars: one scatter chart. */
static void fuel_efficiency(void)
{
    static const char* const Name = "Fuel Efficiency.xlsx";
    static const char* const Header[] = {"Model", "Engine (L)", "Consumption (L/100 km)"};
    static const char* const Models[] = {"City hatchback", "Compact hatchback", "Compact sedan", "Small SUV",
                                         "Family estate",  "Midsize sedan",     "Midsize SUV",   "Minivan",
                                         "Sports coupe",   "Large SUV",         "Pickup truck",  "Luxury sedan"};
    static const double Cars[] = {
        1.0, 4.8, 1.2, 5.1, 1.5, 5.6, 1.6, 6.3,  1.8, 6.0,  2.0, 6.9,
        2.5, 8.1, 2.4, 8.4, 3.0, 9.6, 3.5, 11.2, 4.0, 12.4, 4.4, 11.8,
    };
    lxw_workbook* workbook = open_workbook(Name);
    if (!workbook)
        return;
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Cars");
    write_header(workbook, sheet, 0, Header, 3);
    write_rows(sheet, 1, Models, Cars, 12, 2, number_format(workbook, "0.0"));
    worksheet_set_column(sheet, 0, 0, 20, NULL);
    worksheet_set_column(sheet, 1, 2, 12, NULL);

    lxw_chart* chart = workbook_add_chart(workbook, LXW_CHART_SCATTER);
    add_series(chart, "Cars", "$C$1", "$B$2:$B$13", "$C$2:$C$13");
    describe_chart(chart, "Engine Size and Fuel Consumption", "Engine displacement (L)", "L/100 km",
                   LXW_CHART_LEGEND_NONE);
    insert_chart(sheet, 1, 4, chart, 1.2, 1.2);
    close_workbook(workbook, Name);
}

/* A report of several sheets: a summary without charts, a sheet with a bar and an area chart,
 * a hidden data sheet and a chart sheet with a line chart of the hidden data. */
static void production_report(void)
{
    static const char* const Name = "Plant Production Report.xlsx";
    lxw_workbook* workbook = open_workbook(Name);
    if (!workbook)
        return;
    lxw_format* title = workbook_add_format(workbook);
    format_set_bold(title);
    format_set_font_size(title, 14);
    lxw_format* whole = number_format(workbook, "#,##0");
    lxw_format* percent = number_format(workbook, "0.00%");

    lxw_worksheet* summary = workbook_add_worksheet(workbook, "Summary");
    worksheet_set_column(summary, 0, 0, 70, NULL);
    worksheet_write_string(summary, 0, 0, "Plant Production Report 2024", title);
    worksheet_write_string(summary, 2, 0, "Production: units made by each plant, and monthly output of the two lines.",
                           NULL);
    worksheet_write_string(summary, 3, 0, "Defect Trend: weekly share of rejected units (chart sheet).", NULL);
    worksheet_write_string(summary, 4, 0, "Quality Data: the weekly inspection counts (hidden sheet).", NULL);
    worksheet_write_string(summary, 6, 0, "Total units made in 2024:", NULL);
    worksheet_write_formula_num(summary, 7, 0, "=SUM(Production!C4:C8)", whole, 227700);

    lxw_worksheet* production = workbook_add_worksheet(workbook, "Production");
    static const char* const PlantHeader[] = {"Plant", "Units 2023", "Units 2024"};
    static const char* const Plants[] = {"Aberdeen", "Brno", "Calgary", "Durban", "Eindhoven"};
    static const double Units[] = {41200, 44800, 38500, 40100, 52900, 55300, 29700, 33600, 47800, 53900};
    write_header(workbook, production, 2, PlantHeader, 3);
    write_rows(production, 3, Plants, Units, 5, 2, whole);
    static const char* const LineHeader[] = {"Month", "Line A", "Line B"};
    static const double Output[] = {
        1620, 980,  1580, 1040, 1710, 1120, 1690, 1210, 1750, 1290, 1820, 1340,
        1540, 1180, 1600, 1230, 1780, 1360, 1830, 1410, 1870, 1450, 1760, 1390,
    };
    write_header(workbook, production, 10, LineHeader, 3);
    write_rows(production, 11, Months, Output, 12, 2, whole);
    worksheet_set_column(production, 0, 2, 12, NULL);

    lxw_chart* bar = workbook_add_chart(workbook, LXW_CHART_BAR);
    add_series(bar, "Production", "$B$3", "$A$4:$A$8", "$B$4:$B$8");
    add_series(bar, "Production", "$C$3", "$A$4:$A$8", "$C$4:$C$8");
    /* In a bar chart the x axis is the horizontal one, that of the values. */
    describe_chart(bar, "Units Produced by Plant", "Units", "Plant", LXW_CHART_LEGEND_BOTTOM);
    insert_chart(production, 2, 4, bar, 1.1, 1.0);

    lxw_chart* area = workbook_add_chart(workbook, LXW_CHART_AREA_STACKED);
    add_series(area, "Production", "$B$11", "$A$12:$A$23", "$B$12:$B$23");
    add_series(area, "Production", "$C$11", "$A$12:$A$23", "$C$12:$C$23");
    describe_chart(area, "Monthly Output by Line, 2024", NULL, "Units", LXW_CHART_LEGEND_BOTTOM);
    insert_chart(production, 18, 4, area, 1.1, 1.0);

    lxw_worksheet* quality = workbook_add_worksheet(workbook, "Quality Data");
    static const char* const QualityHeader[] = {"Week", "Inspected", "Rejected", "Reject rate"};
    static const double Inspected[] = {4120, 4380, 4050, 4510, 4470, 4290, 4630, 4580, 4700, 4420, 4810, 4760};
    static const double Rejected[] = {97, 101, 88, 92, 85, 79, 83, 74, 71, 66, 69, 61};
    write_header(workbook, quality, 0, QualityHeader, 4);
    for (int w = 0; w < 12; ++w) {
        char week[16];
        snprintf(week, sizeof week, "Week %d", w + 1);
        worksheet_write_string(quality, (lxw_row_t)(w + 1), 0, week, NULL);
        worksheet_write_number(quality, (lxw_row_t)(w + 1), 1, Inspected[w], whole);
        worksheet_write_number(quality, (lxw_row_t)(w + 1), 2, Rejected[w], whole);
        /* A value, not a formula: charts show the values stored with their series, and those of
         * formulas would be stored as 0. */
        worksheet_write_number(quality, (lxw_row_t)(w + 1), 3, Rejected[w] / Inspected[w], percent);
    }
    worksheet_set_column(quality, 0, 3, 12, NULL);
    worksheet_hide(quality);

    lxw_chartsheet* trend_sheet = workbook_add_chartsheet(workbook, "Defect Trend");
    lxw_chart* trend = workbook_add_chart(workbook, LXW_CHART_LINE);
    lxw_chart_series* rate = add_series(trend, "Quality Data", "$D$1", "$A$2:$A$13", "$D$2:$D$13");
    chart_series_set_marker_type(rate, LXW_CHART_MARKER_CIRCLE);
    describe_chart(trend, "Weekly Reject Rate", NULL, "Share of units rejected", LXW_CHART_LEGEND_NONE);
    chart_axis_set_num_format(trend->y_axis, "0.0%");
    chartsheet_set_chart(trend_sheet, trend);

    worksheet_activate(summary);
    close_workbook(workbook, Name);
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    g_folder = argv[1];
    quarterly_sales();
    monthly_temperatures();
    household_budget();
    fuel_efficiency();
    production_report();
    return g_failed;
}
