#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace plotvane {

// Error numbers that callers test or that the user may recognise from the report.
namespace ErrorNumber {
constexpr int InvalidProcedureCall = 5;
constexpr int Overflow = 6;
constexpr int FileNotFound = 53;
constexpr int PermissionDenied = 70;
constexpr int PathNotFound = 76;
constexpr int DialogBufferTooSmall = 20476;
} // namespace ErrorNumber

/// A failing step: the description is what the "Application Error" report shows as its first
/// line. Routines throw it; the nearest procedure with an error trap (ErrorTrap) catches it,
/// reports it and goes on with its next step.
class Error : public std::exception
{
public:
    explicit Error(QString description, int number = 0);

    const QString& description() const { return m_description; }
    int number() const { return m_number; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_description;
    int m_number;
    QByteArray m_what;
};

} // namespace plotvane
