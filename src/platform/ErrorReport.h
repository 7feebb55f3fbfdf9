#pragma once

#include "platform/Error.h"
#include "platform/RuntimeServices.h"

#include <QString>

#include <exception>
#include <utility>

namespace plotvane {

/// The text of an error report: the description, the location tag (which ends with a blank),
/// "at line " and the step number, an empty line and the request to e-mail a screenshot.
QString errorReportText(const QString& description, const QString& locationTag, int line);

/// Shows the "Application Error" box (exclamation icon, OK only) for one failing step.
void showErrorReport(platform::RuntimeServices& runtime, const QString& description, const QString& locationTag,
                     int line);

/// The error trap of one procedure. The procedure numbers its steps; a step that throws is
/// reported with the procedure's location tag and the step's number, and the procedure goes on
/// with its next step. Routines without a trap of their own simply throw: the step that called
/// them reports their error under the caller's tag and number.
///
///     ErrorTrap trap(runtime, QStringLiteral("in ...Form1.Form_Load "));
///     trap.step(102, [&] { ApplySkin(...); });
///     trap.stepIf(104, [&] { return FileExists(...); }, 106, [&] { loadPointer(); });
class ErrorTrap
{
public:
    ErrorTrap(platform::RuntimeServices& runtime, QString locationTag);

    /// Runs step \a line. Returns true when it completed, false when it failed and was reported.
    template <typename Step>
    bool step(int line, Step&& body)
    {
        m_line = line;
        try {
            std::forward<Step>(body)();
            return true;
        } catch (const Error& e) {
            report(e.description());
        } catch (const std::exception& e) {
            report(QString::fromLocal8Bit(e.what()));
        }
        return false;
    }

    /// A conditional step: runs \a action (numbered \a actionLine) when \a test (numbered
    /// \a testLine) holds. A test that fails is reported and the action runs as if it had held.
    template <typename Test, typename Action>
    void stepIf(int testLine, Test&& test, int actionLine, Action&& action)
    {
        bool holds = true;
        step(testLine, [&] { holds = std::forward<Test>(test)(); });
        if (holds)
            step(actionLine, std::forward<Action>(action));
    }

    /// Reports \a description as step \a line would have reported it, without running anything:
    /// for a step that completed but whose outcome the user must still hear of.
    void report(int line, const QString& description)
    {
        m_line = line;
        report(description);
    }

    /// The number of the last step reached; 0 before the first.
    int line() const { return m_line; }
    /// How many steps failed so far.
    int failures() const { return m_failures; }
    /// The description of the last failure reported; empty before the first.
    const QString& lastFailure() const { return m_lastFailure; }
    const QString& locationTag() const { return m_tag; }

private:
    void report(const QString& description);

    platform::RuntimeServices& m_runtime;
    QString m_tag;
    int m_line = 0;
    int m_failures = 0;
    QString m_lastFailure;
};

} // namespace plotvane

namespace plotvane {

/// Reports an error that reached a handler without a trap of its own (line 0), so that it never
/// escapes into the event loop.
void reportUntrappedError(platform::RuntimeServices& runtime, const QString& locationTag, const std::exception& error);

} // namespace plotvane
