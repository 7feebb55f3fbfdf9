#pragma once

#include "platform/RuntimeServices.h"

class QTextStream;

namespace plotvane::cli {

/// Runtime services without a window: a message box prints its text to the error stream and is
/// answered at once (OK, or No to a question), an input box is cancelled.
class ConsoleRuntimeServices : public platform::RuntimeServices
{
public:
    /// Prints to \a err, which must outlive this object.
    explicit ConsoleRuntimeServices(QTextStream& err);

    platform::Answer messageBox(const QString& text, platform::Buttons buttons, platform::Icon icon,
                                const QString& title) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& proposed) override;
    void doEvents() override;
    QString programFolder() const override;
    QString applicationTitle() const override { return m_title; }
    void setApplicationTitle(const QString& title) override { m_title = title; }
    /// Ends the process with exit code 1.
    void endProgram() override;
    void randomize(double seed) override;
    double rnd() override;
    double timer() const override;
    QPoint cursorPos() const override { return {}; }

private:
    QTextStream& m_err;
    QString m_title = QStringLiteral("plotvane-export");
    unsigned m_random = 1;
};

} // namespace plotvane::cli
