#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// The line protocol between the program and plotvane-host, on the host's standard input and
// output. Every message is one JSON object on one line (UTF-8, ending in "\n").
//
// The host speaks first:  {"host":"plotvane-host","protocol":1,"name":"Plotvane Chart Host"}
// Each request:           {"id":7,"call":"chartObjectCount","workbook":1,"worksheet":2}
// Its reply, same id:     {"id":7,"ok":true,"result":3}
//                      or {"id":7,"ok":false,"error":"<description for the error report>"}
// Exports reply with the problems met while drawing: {"id":8,"ok":true,"issues":["..."]}.
//
// Calls and their arguments: name; open (path) -> workbook handle; worksheetCount (workbook);
// chartObjectCount (workbook, worksheet); exportChartObject (workbook, worksheet, chartObject,
// fileName, filterName); chartSheetCount (workbook); exportChartSheet (workbook, chartSheet,
// fileName, filterName); displayAlerts (value); quit, after whose reply the host exits. A host
// started with --test-hooks also takes testExit (code), testHang and testGarbage, which make it
// die, stop answering or answer nonsense.
namespace plotvane::host::protocol {

/// Raised whenever a message changes meaning; both sides must speak the same version.
constexpr int Version = 1;

/// The greeting's "host" value.
inline const QString HostTag = QStringLiteral("plotvane-host");

/// The longest line either side accepts; anything longer is a broken peer.
constexpr qsizetype MaxLineLength = 1 << 20;

namespace Call {
inline const QString Name = QStringLiteral("name");
inline const QString Open = QStringLiteral("open");
inline const QString WorksheetCount = QStringLiteral("worksheetCount");
inline const QString ChartObjectCount = QStringLiteral("chartObjectCount");
inline const QString ExportChartObject = QStringLiteral("exportChartObject");
inline const QString ChartSheetCount = QStringLiteral("chartSheetCount");
inline const QString ExportChartSheet = QStringLiteral("exportChartSheet");
inline const QString DisplayAlerts = QStringLiteral("displayAlerts");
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

} // namespace plotvane::host::protocol
