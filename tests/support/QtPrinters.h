#pragma once
// Lets GoogleTest print Qt values, and the plain values of the platform layer, in failure
// messages.

#include "platform/ChartIssue.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QByteArray& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '[';
    for (qsizetype i = 0; i < l.size(); ++i)
        *os << (i ? ", " : "") << '"' << l[i].toStdString() << '"';
    *os << ']';
}
QT_END_NAMESPACE

namespace plotvane::platform {
inline void PrintTo(const ChartId& c, std::ostream* os)
{
    if (c.chartSheet > 0)
        *os << "chart sheet " << c.chartSheet;
    else if (c.worksheet > 0)
        *os << "worksheet " << c.worksheet << " chart " << c.chartObject;
    else
        *os << "workbook";
}
inline void PrintTo(const ChartIssue& i, std::ostream* os)
{
    *os << (i.severity == ChartIssue::Severity::Info ? "info" : "warning") << " (";
    PrintTo(i.chart, os);
    *os << ") \"" << i.text.toStdString() << '"';
}
} // namespace plotvane::platform
