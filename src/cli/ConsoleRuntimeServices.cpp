#include "cli/ConsoleRuntimeServices.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QTime>

#include <cstdio>
#include <cstdlib>

namespace plotvane::cli {

ConsoleRuntimeServices::ConsoleRuntimeServices(QTextStream& err)
    : m_err(err)
{}

platform::Answer ConsoleRuntimeServices::messageBox(const QString& text, platform::Buttons buttons, platform::Icon,
                                                    const QString&)
{
    // The box's line breaks (CR LF, or CR alone) become the terminal's; a blank line parts boxes.
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    m_err << lines << "\n\n";
    m_err.flush();
    return buttons == platform::Buttons::YesNo ? platform::Answer::No : platform::Answer::Ok;
}

QString ConsoleRuntimeServices::inputBox(const QString&, const QString&, const QString&)
{
    return {};
}

void ConsoleRuntimeServices::doEvents()
{
    QCoreApplication::processEvents();
}

QString ConsoleRuntimeServices::programFolder() const
{
    return QCoreApplication::applicationDirPath();
}

void ConsoleRuntimeServices::endProgram()
{
    m_err.flush();
    std::fflush(nullptr);
    std::exit(1);
}

void ConsoleRuntimeServices::randomize(double seed)
{
    m_random = unsigned(seed * 1000.0) | 1u;
}

double ConsoleRuntimeServices::rnd()
{
    // A small linear congruential generator; nothing in the command depends on its quality.
    m_random = m_random * 1664525u + 1013904223u;
    return double(m_random >> 8) / double(1u << 24);
}

double ConsoleRuntimeServices::timer() const
{
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

} // namespace plotvane::cli
