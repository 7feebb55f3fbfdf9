#include "cli/RunReport.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace plotvane::cli {

namespace {

/// Adds the numbers of \a chart to \a record as the image names count them: a chart sheet is
/// sheet k, chart 0.
void addChart(const platform::ChartId& chart, QJsonObject* record)
{
    if (chart.chartSheet > 0) {
        record->insert(u"sheet"_s, chart.chartSheet);
        record->insert(u"sheetType"_s, u"chartsheet"_s);
        record->insert(u"chart"_s, 0);
    } else if (chart.worksheet > 0) {
        record->insert(u"sheet"_s, chart.worksheet);
        record->insert(u"sheetType"_s, u"worksheet"_s);
        if (chart.chartObject > 0)
            record->insert(u"chart"_s, chart.chartObject);
    }
}

} // namespace

QList<ErrorLine> failureLines(const chartexport::ExportResult& result)
{
    QList<ErrorLine> lines;
    for (const chartexport::ExportFailure& failure : result.failures) {
        if (!lines.isEmpty() && failure.text == chartexport::ObjectNotSetDescription)
            continue;
        lines.append({failure.text, failure.chart});
    }
    return lines;
}

QList<ErrorLine> warningLines(const chartexport::ExportResult& result)
{
    QList<ErrorLine> lines;
    for (const platform::ChartIssue& warning : result.warnings())
        lines.append({warning.text, warning.chart});
    return lines;
}

QJsonObject imageRecord(const QString& workbook, const chartexport::WrittenImage& image)
{
    QJsonObject record{{u"type"_s, u"image"_s},
                       {u"workbook"_s, workbook},
                       {u"sheetName"_s, image.sheetName},
                       {u"file"_s, image.path},
                       {u"width"_s, image.size.width()},
                       {u"height"_s, image.size.height()},
                       {u"warnings"_s, QJsonArray::fromStringList(image.warningTexts())}};
    addChart(image.chart, &record);
    return record;
}

QJsonObject errorRecord(const QString& workbook, const ErrorLine& error)
{
    QJsonObject record{{u"type"_s, u"error"_s}, {u"workbook"_s, workbook}, {u"message"_s, error.message}};
    addChart(error.chart, &record);
    return record;
}

} // namespace plotvane::cli
