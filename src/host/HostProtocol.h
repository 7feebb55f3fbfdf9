#pragma once

#include "platform/ChartIssue.h"
#include "platform/SpreadsheetHost.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The line protocol between the program and plotvane-host, on the host's standard input and
// output. Every message is one JSON object on one line (UTF-8, ending in "\n").
//
// The host speaks first:  {"host":"plotvane-host","protocol":4,"name":"Plotvane Chart Host"}
// Each request:           {"id":7,"call":"chartObjectCount","workbook":1,"worksheet":2}
// Its reply, same id:     {"id":7,"ok":true,"result":3}
//                      or {"id":7,"ok":false,"error":"<description for the error report>"}
// Exports reply with the image's size, the sheet's name and the problems met while drawing,
// each with its severity ("info" or "warning") and the chart it belongs to, a chart object by
// worksheet and chart object number:
//                         {"id":8,"ok":true,"width":480,"height":288,"sheetName":"Sales",
//                          "issues":[{"severity":"warning","text":"...","worksheet":2,"chartObject":1}]}
// and a chart sheet by its number: {"severity":"info","text":"...","chartSheet":1}.
//
// Calls and their arguments: name; open (path, counts) -> workbook handle, and with counts
// true the workbook's counts as well, so that a workbook's export takes no call for them:
//                         {"id":2,"ok":true,"result":1,
//                          "counts":{"worksheets":2,"chartObjects":[1,{"error":"..."}],"chartSheets":0}}
// (a count that failed is its error); worksheetCount (workbook);
// chartObjectCount (workbook, worksheet); exportChartObject (workbook, worksheet, chartObject,
// fileName, filterName, scale, quality); chartSheetCount (workbook); exportChartSheet (workbook,
// chartSheet, fileName, filterName, scale, quality), where scale and quality may be left out; displayAlerts (value); close, which
// closes every open workbook and leaves the host serving the next; quit, after whose reply the
// host exits. Any request may carry "displayAlerts" (true or false), which is set before the
// call is carried out, as the call displayAlerts would. A host
// started with --test-hooks also takes testExit (code), testHang and testGarbage, which make it
// die, stop answering or answer nonsense.
namespace plotvane::host::protocol {

/// Raised whenever a message changes meaning; both sides must speak the same version. Version 2:
/// export issues are objects with severity and chart, no longer plain sentences. Version 3:
/// exports take a scale and a JPEG quality and reply with the image's size and sheet name.
/// Version 4: close, so that one host serves one workbook after another. Version 5: open replies
/// with the workbook's counts, and any request may set displayAlerts.
constexpr int Version = 5;

/// The greeting's "host" value.
inline const QString HostTag = QStringLiteral("plotvane-host");

/// The longest line either side accepts; anything longer is a broken peer. Replies stay far
/// below it whatever a workbook holds: their issues are summarised (MaxIssuesPerChart,
/// MaxIssueLength), and error texts name a workbook and a part, not its data.
constexpr qsizetype MaxLineLength = 16 << 20;

/// The issues one reply carries for one chart; the rest are counted in a last issue, "... and
/// 12 more issues". A damaged chart can have one for each of thousands of series.
constexpr qsizetype MaxIssuesPerChart = 50;

/// The longest issue text a reply carries, in characters; a longer one (one that quotes a
/// reference of many kilobytes) is cut with an ellipsis.
constexpr qsizetype MaxIssueLength = 1000;

namespace Call {
inline const QString Name = QStringLiteral("name");
inline const QString Open = QStringLiteral("open");
inline const QString WorksheetCount = QStringLiteral("worksheetCount");
inline const QString ChartObjectCount = QStringLiteral("chartObjectCount");
inline const QString ExportChartObject = QStringLiteral("exportChartObject");
inline const QString ChartSheetCount = QStringLiteral("chartSheetCount");
inline const QString ExportChartSheet = QStringLiteral("exportChartSheet");
inline const QString DisplayAlerts = QStringLiteral("displayAlerts");
inline const QString Close = QStringLiteral("close");
inline const QString Quit = QStringLiteral("quit");
inline const QString TestExit = QStringLiteral("testExit");
inline const QString TestHang = QStringLiteral("testHang");
inline const QString TestGarbage = QStringLiteral("testGarbage");
} // namespace Call

/// Returns \a message as one protocol line, ending in "\n".
QByteArray encode(const QJsonObject& message);

/// Parses one protocol line (with or without its "\n"). Returns false and sets \a error when it
/// is not a JSON object.
bool decode(const QByteArray& line, QJsonObject* message, QString* error);

/// Returns \a issues as the "issues" value of an export's reply, summarised: at most
/// MaxIssuesPerChart per chart and MaxIssueLength characters each.
QJsonArray encodeIssues(const platform::ChartIssues& issues);

/// Parses the "issues" value of an export's reply (a missing value is no issue). Returns false
/// and sets \a error when it is not a list of issues as encodeIssues() writes them.
bool decodeIssues(const QJsonValue& value, platform::ChartIssues* issues, QString* error);

/// Adds \a settings to an export request as its "scale" and "quality" arguments.
void encodeImageSettings(const platform::ImageSettings& settings, QJsonObject* request);

/// Reads the "scale" and "quality" arguments of an export request into \a settings; one left out
/// keeps its default. Returns false and sets \a error when one is no number in its range (a
/// scale above 0, a quality of 1 to 100).
bool decodeImageSettings(const QJsonObject& request, platform::ImageSettings* settings, QString* error);

/// Returns the reply of an export that wrote \a exported.
QJsonObject encodeExported(const platform::ExportedChart& exported);

/// Parses the reply of an export. Returns false and sets \a error when it is not one that
/// encodeExported() writes.
bool decodeExported(const QJsonObject& reply, platform::ExportedChart* exported, QString* error);

/// One count of a workbook, or why it could not be taken.
struct Count
{
    int value = 0;
    QString error; ///< empty: the count is value
    friend bool operator==(const Count&, const Count&) = default;
};

/// What a workbook holds, as the reply to open carries it.
struct WorkbookCounts
{
    Count worksheets;
    QList<Count> chartObjects; ///< one a worksheet, the first worksheet's first
    Count chartSheets;
    friend bool operator==(const WorkbookCounts&, const WorkbookCounts&) = default;
};

/// Counts the sheets and charts of \a workbook, each count's failure kept as its error.
WorkbookCounts countsOf(platform::SpreadsheetWorkbook& workbook);

/// Returns \a counts as the "counts" value of the reply to open.
QJsonObject encodeCounts(const WorkbookCounts& counts);

/// Parses the "counts" value of the reply to open. Returns false and sets \a error when it is
/// not one that encodeCounts() writes.
bool decodeCounts(const QJsonValue& value, WorkbookCounts* counts, QString* error);

} // namespace plotvane::host::protocol
