#pragma once

#include <QPoint>
#include <QString>

namespace plotvane::platform {

/// Buttons of a message box, valued as the runtime's own constants.
enum class Buttons { Ok = 0, YesNo = 4 };
/// Icon of a message box.
enum class Icon { None = 0, Exclamation = 48 };
/// The button the user pressed to close a message box.
enum class Answer { Ok = 1, Yes = 6, No = 7 };

/// The toolkit and runtime services the program leans on: message and input boxes, pending
/// events, the program folder, the application title, the end of the program, random numbers,
/// the time of day and the pointer position.
class RuntimeServices
{
public:
    virtual ~RuntimeServices() = default;

    /// Shows a modal message box and returns the button pressed. An empty \a title shows the
    /// application title instead. The text is shown exactly as given; line breaks may be CR LF,
    /// CR or LF.
    virtual Answer messageBox(const QString& text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
                              const QString& title = {}) = 0;

    /// Shows a modal input box; returns the text entered, or the empty text when cancelled.
    /// An empty \a title shows the application title.
    virtual QString inputBox(const QString& prompt, const QString& title, const QString& proposed) = 0;

    /// Lets queued paints, clicks and other events run before returning.
    virtual void doEvents() = 0;

    /// The folder holding the program file, without a trailing "/" unless it is "/".
    virtual QString programFolder() const = 0;

    virtual QString applicationTitle() const = 0;
    virtual void setApplicationTitle(const QString& title) = 0;

    /// Ends the program at once: every window closes and no further event runs. The real
    /// implementation does not return.
    virtual void endProgram() = 0;

    /// Seeds the random number generator.
    virtual void randomize(double seed) = 0;
    /// A uniform value in [0, 1).
    virtual double rnd() = 0;
    /// Seconds since midnight, local time.
    virtual double timer() const = 0;

    /// The pointer position in screen pixels.
    virtual QPoint cursorPos() const = 0;
};

} // namespace plotvane::platform
