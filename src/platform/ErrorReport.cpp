/*
 * Builds and shows the "Application Error" box: errorReportText() assembles the text,
 * showErrorReport() puts it in an OK-only exclamation box, ErrorTrap::report() counts and records
 * a failure before showing it under the trap's tag and current step number, and
 * reportUntrappedError() shows an escaped exception as step 0.
 */
#include "platform/ErrorReport.h"

#include "platform/Maker.h"

namespace plotvane {

QString errorReportText(const QString& description, const QString& locationTag, int line)
{
    return description + QStringLiteral("\r\n") + locationTag + QStringLiteral("at line ") + QString::number(line)
           + QStringLiteral("\r\r") + QStringLiteral("Please email screenshot of this message to ")
           + maker::SupportAddress;
}

void showErrorReport(platform::RuntimeServices& runtime, const QString& description, const QString& locationTag,
                     int line)
{
    runtime.messageBox(errorReportText(description, locationTag, line), platform::Buttons::Ok,
                       platform::Icon::Exclamation, QStringLiteral("Application Error"));
}

ErrorTrap::ErrorTrap(platform::RuntimeServices& runtime, QString locationTag)
    : m_runtime(runtime)
    , m_tag(std::move(locationTag))
{}

void ErrorTrap::report(const QString& description)
{
    ++m_failures;
    m_lastFailure = description;
    showErrorReport(m_runtime, description, m_tag, m_line);
}

} // namespace plotvane

namespace plotvane {

void reportUntrappedError(platform::RuntimeServices& runtime, const QString& locationTag, const std::exception& error)
{
    // The program's own Error keeps its description; any other exception falls back to what(),
    // decoded from the local 8-bit encoding.
    const auto* own = dynamic_cast<const Error*>(&error);
    showErrorReport(runtime, own ? own->description() : QString::fromLocal8Bit(error.what()), locationTag, 0);
}

} // namespace plotvane
