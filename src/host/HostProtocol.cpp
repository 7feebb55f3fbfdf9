#include "host/HostProtocol.h"

#include "platform/Error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <new>

namespace plotvane::host::protocol {

namespace {

using platform::ChartIssue;

const QString SeverityKey = QStringLiteral("severity");
const QString TextKey = QStringLiteral("text");
const QString WorksheetKey = QStringLiteral("worksheet");
const QString ChartObjectKey = QStringLiteral("chartObject");
const QString ChartSheetKey = QStringLiteral("chartSheet");
const QString ScaleKey = QStringLiteral("scale");
const QString QualityKey = QStringLiteral("quality");
const QString IssuesKey = QStringLiteral("issues");
const QString WidthKey = QStringLiteral("width");
const QString HeightKey = QStringLiteral("height");
const QString SheetNameKey = QStringLiteral("sheetName");
const QString WorksheetsKey = QStringLiteral("worksheets");
const QString ChartObjectsKey = QStringLiteral("chartObjects");
const QString ChartSheetsKey = QStringLiteral("chartSheets");
const QString ErrorKey = QStringLiteral("error");
const QString Info = QStringLiteral("info");
const QString Warning = QStringLiteral("warning");

/// Reads the number under \a key of \a object: 0 when it is missing, false when it is no
/// number from 0 up.
bool readNumber(const QJsonObject& object, const QString& key, int* number)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined()) {
        *number = 0;
        return true;
    }
    *number = value.toInt(-1);
    return value.isDouble() && *number >= 0;
}

bool decodeIssue(const QJsonValue& value, ChartIssue* issue, QString* error)
{
    const QJsonObject object = value.toObject();
    const QString severity = object.value(SeverityKey).toString();
    if (severity == Info)
        issue->severity = ChartIssue::Severity::Info;
    else if (severity == Warning)
        issue->severity = ChartIssue::Severity::Warning;
    else {
        *error = QStringLiteral("an issue without a known severity");
        return false;
    }
    if (!object.value(TextKey).isString()) {
        *error = QStringLiteral("an issue without a text");
        return false;
    }
    issue->text = object.value(TextKey).toString();
    if (!readNumber(object, WorksheetKey, &issue->chart.worksheet)
        || !readNumber(object, ChartObjectKey, &issue->chart.chartObject)
        || !readNumber(object, ChartSheetKey, &issue->chart.chartSheet)) {
        *error = QStringLiteral("an issue whose chart is no number");
        return false;
    }
    return true;
}

/// \a issues with long texts cut and, per chart, those past MaxIssuesPerChart counted in one
/// last issue of the highest severity among them.
platform::ChartIssues summarised(const platform::ChartIssues& issues)
{
    platform::ChartIssues out;
    QList<std::pair<platform::ChartId, ChartIssue>> left; // per chart: its "more" issue
    QList<qsizetype> leftCounts;
    QList<qsizetype> kept;
    for (const ChartIssue& issue : issues) {
        qsizetype chart = 0;
        while (chart < left.size() && !(left[chart].first == issue.chart))
            ++chart;
        if (chart == left.size()) {
            left.append({issue.chart, ChartIssue{ChartIssue::Severity::Info, {}, issue.chart}});
            leftCounts.append(0);
            kept.append(0);
        }
        if (kept[chart] < MaxIssuesPerChart) {
            ++kept[chart];
            ChartIssue cut = issue;
            if (cut.text.size() > MaxIssueLength)
                cut.text = cut.text.left(MaxIssueLength - 1) + QChar(0x2026);
            out.append(cut);
            continue;
        }
        ++leftCounts[chart];
        if (issue.severity == ChartIssue::Severity::Warning)
            left[chart].second.severity = ChartIssue::Severity::Warning;
    }
    for (qsizetype chart = 0; chart < left.size(); ++chart) {
        if (leftCounts[chart] == 0)
            continue;
        ChartIssue more = left[chart].second;
        more.text = QStringLiteral("... and %1 more issues with this chart").arg(leftCounts[chart]);
        out.append(more);
    }
    return out;
}

} // namespace

QByteArray encode(const QJsonObject& message)
{
    // Compact JSON escapes every line break inside strings, so one message is one line.
    return QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
}

bool decode(const QByteArray& line, QJsonObject* message, QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(line.trimmed(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = parseError.errorString();
        return false;
    }
    if (!document.isObject()) {
        *error = QStringLiteral("not an object");
        return false;
    }
    *message = document.object();
    return true;
}

QJsonArray encodeIssues(const platform::ChartIssues& issues)
{
    QJsonArray array;
    for (const ChartIssue& issue : summarised(issues)) {
        QJsonObject object{{SeverityKey, issue.severity == ChartIssue::Severity::Info ? Info : Warning},
                           {TextKey, issue.text}};
        // Only the numbers that name the chart are written.
        if (issue.chart.worksheet > 0)
            object.insert(WorksheetKey, issue.chart.worksheet);
        if (issue.chart.chartObject > 0)
            object.insert(ChartObjectKey, issue.chart.chartObject);
        if (issue.chart.chartSheet > 0)
            object.insert(ChartSheetKey, issue.chart.chartSheet);
        array.append(object);
    }
    return array;
}

bool decodeIssues(const QJsonValue& value, platform::ChartIssues* issues, QString* error)
{
    issues->clear();
    if (value.isUndefined())
        return true;
    if (!value.isArray()) {
        *error = QStringLiteral("issues that are no list");
        return false;
    }
    for (const QJsonValue item : value.toArray()) {
        ChartIssue issue;
        if (!decodeIssue(item, &issue, error))
            return false;
        issues->append(issue);
    }
    return true;
}

void encodeImageSettings(const platform::ImageSettings& settings, QJsonObject* request)
{
    request->insert(ScaleKey, settings.scale);
    request->insert(QualityKey, settings.jpegQuality);
}

bool decodeImageSettings(const QJsonObject& request, platform::ImageSettings* settings, QString* error)
{
    const QJsonValue scale = request.value(ScaleKey);
    if (!scale.isUndefined()) {
        if (!scale.isDouble() || !(scale.toDouble() > 0)) {
            *error = QStringLiteral("a scale that is no number above 0");
            return false;
        }
        settings->scale = scale.toDouble();
    }
    const QJsonValue quality = request.value(QualityKey);
    if (!quality.isUndefined()) {
        const int number = quality.toInt(-1);
        if (!quality.isDouble() || number < 1 || number > 100) {
            *error = QStringLiteral("a JPEG quality that is no number from 1 to 100");
            return false;
        }
        settings->jpegQuality = number;
    }
    return true;
}

QJsonObject encodeExported(const platform::ExportedChart& exported)
{
    return {{IssuesKey, encodeIssues(exported.issues)},
            {WidthKey, exported.size.width()},
            {HeightKey, exported.size.height()},
            {SheetNameKey, exported.sheetName}};
}

bool decodeExported(const QJsonObject& reply, platform::ExportedChart* exported, QString* error)
{
    int width = 0;
    int height = 0;
    if (!readNumber(reply, WidthKey, &width) || !readNumber(reply, HeightKey, &height)) {
        *error = QStringLiteral("an image size that is no number");
        return false;
    }
    exported->size = QSize(width, height);
    exported->sheetName = reply.value(SheetNameKey).toString();
    return decodeIssues(reply.value(IssuesKey), &exported->issues, error);
}

namespace {

/// Takes one count; a failure becomes the count's error, so that it is reported when that count
/// is asked for, as a call for it would have been.
template <typename Counting>
Count takeCount(Counting&& counting, const QString& what)
{
    try {
        return {counting(), {}};
    } catch (const Error& e) {
        return {0, e.description()};
    } catch (const std::bad_alloc&) {
        return {0, QStringLiteral("The chart host ran out of memory counting %1: the workbook holds more than it can "
                                  "draw.")
                       .arg(what)};
    }
}

QJsonValue encodeCount(const Count& count)
{
    if (!count.error.isEmpty())
        return QJsonObject{{ErrorKey, count.error}};
    return count.value;
}

bool decodeCount(const QJsonValue& value, Count* count)
{
    if (value.isObject()) {
        *count = {0, value.toObject().value(ErrorKey).toString()};
        return !count->error.isEmpty();
    }
    *count = {value.toInt(-1), {}};
    return value.isDouble() && count->value >= 0;
}

} // namespace

WorkbookCounts countsOf(platform::SpreadsheetWorkbook& workbook)
{
    WorkbookCounts counts;
    counts.worksheets = takeCount([&] { return workbook.worksheetCount(); }, QStringLiteral("the worksheets"));
    for (int worksheet = 1; worksheet <= counts.worksheets.value; ++worksheet)
        counts.chartObjects.append(takeCount([&] { return workbook.chartObjectCount(worksheet); },
                                             QStringLiteral("the charts of worksheet %1").arg(worksheet)));
    counts.chartSheets = takeCount([&] { return workbook.chartSheetCount(); }, QStringLiteral("the chart sheets"));
    return counts;
}

QJsonObject encodeCounts(const WorkbookCounts& counts)
{
    QJsonArray chartObjects;
    for (const Count& count : counts.chartObjects)
        chartObjects.append(encodeCount(count));
    return {{WorksheetsKey, encodeCount(counts.worksheets)},
            {ChartObjectsKey, chartObjects},
            {ChartSheetsKey, encodeCount(counts.chartSheets)}};
}

bool decodeCounts(const QJsonValue& value, WorkbookCounts* counts, QString* error)
{
    const QJsonObject object = value.toObject();
    const QJsonArray chartObjects = object.value(ChartObjectsKey).toArray();
    bool valid = value.isObject() && decodeCount(object.value(WorksheetsKey), &counts->worksheets)
                 && decodeCount(object.value(ChartSheetsKey), &counts->chartSheets)
                 && chartObjects.size() == counts->worksheets.value;
    counts->chartObjects.clear();
    for (const QJsonValue& chartObject : chartObjects) {
        Count count;
        valid = valid && decodeCount(chartObject, &count);
        counts->chartObjects.append(count);
    }
    if (!valid)
        *error = QStringLiteral("counts that are not counts");
    return valid;
}

} // namespace plotvane::host::protocol
