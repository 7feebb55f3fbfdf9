#pragma once

#include "platform/RuntimeServices.h"

#include <QPointer>
#include <QWidget>

#include <random>

namespace plotvane::platform {

/// Runtime services of a Qt Widgets application. Boxes open modal over the main window, centred
/// on it, and message boxes are wide enough to show their whole title. While a message box is
/// up, the main window takes no input, but closing it still ends the program.
class QtRuntimeServices : public RuntimeServices
{
public:
    /// The window that owns message and input boxes; may be null.
    void setMainWindow(QWidget* window) { m_mainWindow = window; }

    Answer messageBox(const QString& text, Buttons buttons, Icon icon, const QString& title) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& proposed) override;
    void doEvents() override;
    QString programFolder() const override;
    QString applicationTitle() const override { return m_applicationTitle; }
    void setApplicationTitle(const QString& title) override { m_applicationTitle = title; }
    [[noreturn]] void endProgram() override;
    void randomize(double seed) override;
    double rnd() override;
    double timer() const override;
    QPoint cursorPos() const override;

    /// Message text as the box shows it: CR LF and lone CR become line feeds.
    static QString displayText(const QString& text);

private:
    QPointer<QWidget> m_mainWindow;
    QString m_applicationTitle;
    std::mt19937_64 m_random{0};
};

} // namespace plotvane::platform
