#pragma once

#include <QString>

namespace plotvane::host {

/// The descriptions chart host calls fail with; the error report shows them to the user.
namespace HostErrors {

inline QString hasQuit()
{
    return QStringLiteral("The chart host has already quit.");
}

inline QString noneRunning()
{
    return QStringLiteral("No chart host is running.");
}

inline QString onlyName()
{
    return QStringLiteral("A chart host that is already running can only be asked for its name.");
}

inline QString notStarted(const QString& program, const QString& reason)
{
    return QStringLiteral("The chart host %1 could not be started: %2").arg(program, reason);
}

inline QString noAnswer(double seconds)
{
    return QStringLiteral("The chart host did not answer within %1 seconds and was ended.").arg(seconds);
}

inline QString ended(const QString& how)
{
    return QStringLiteral("The chart host ended unexpectedly (%1).").arg(how);
}

inline QString badAnswer(const QString& what)
{
    return QStringLiteral("The chart host gave an answer that could not be understood (%1) and was ended.").arg(what);
}

inline QString gone(const QString& reason)
{
    return QStringLiteral("The chart host is no longer running. %1").arg(reason);
}

inline QString unknownWorkbook()
{
    return QStringLiteral("The workbook is no longer open in the chart host.");
}

} // namespace HostErrors

} // namespace plotvane::host
