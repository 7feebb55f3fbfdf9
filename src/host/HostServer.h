#pragma once

#include "platform/SpreadsheetHost.h"

#include <QByteArray>
#include <QJsonObject>

#include <cstdio>
#include <map>
#include <memory>

namespace plotvane::host {

/// The host side of the line protocol (see HostProtocol.h): serves one chart host instance,
/// normally the in-process engine, to the program at the other end of a pipe.
class HostServer
{
public:
    /// Serves \a application, which the server owns. With \a testHooks the test calls are taken.
    HostServer(std::unique_ptr<platform::SpreadsheetApplication> application, bool testHooks);
    ~HostServer();

    /// Returns the greeting line the host sends first.
    static QByteArray greeting();

    /// Handles one request line and returns the reply line. Sets \a finished once the instance
    /// has quit; the caller then sends the reply and stops.
    QByteArray handle(const QByteArray& line, bool* finished);

    /// Sends the greeting to \a out, then answers each line of \a in until quit or the end of
    /// \a in (the program went away). Returns the process's exit code.
    int serve(std::FILE* in, std::FILE* out);

private:
    QJsonObject dispatch(const QString& call, const QJsonObject& request, bool* finished);
    platform::SpreadsheetWorkbook& workbook(const QJsonObject& request);
    QJsonObject runTestHook(const QString& call, const QJsonObject& request);

    std::unique_ptr<platform::SpreadsheetApplication> m_application;
    std::map<int, std::unique_ptr<platform::SpreadsheetWorkbook>> m_workbooks;
    int m_nextHandle = 1;
    bool m_testHooks;
    bool m_answerNonsense = false; ///< set by the test call testGarbage
};

} // namespace plotvane::host
