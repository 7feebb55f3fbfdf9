#pragma once

#include <QString>

namespace plotvane::platform {

/// The progress bar of the main window: a value from 0 to 100 and a text shown on the bar.
class ProgressBar
{
public:
    virtual ~ProgressBar() = default;
    /// Sets the value; fractions are rounded to the nearest whole step.
    virtual void setValue(double value) = 0;
    virtual double value() const = 0;
    virtual void setText(const QString& text) = 0;
    virtual QString text() const = 0;
};

/// The skin component: loads a skin file and applies it to a window. The calls, their order and
/// their arguments are the program's; what the skin looks like is the implementation's.
class SkinFramework
{
public:
    /// Property numbers of setFlag().
    enum Flag { FlagApplyFrame = 5, FlagApplyMetrics = 10 };

    virtual ~SkinFramework() = default;
    /// Loads the skin file at \a path; \a iniName selects a variant inside it (empty: the default).
    /// Throws plotvane::Error when the skin cannot be loaded.
    virtual void loadSkin(const QString& path, const QString& iniName) = 0;
    virtual int options() const = 0;
    virtual void setOptions(int options) = 0;
    virtual void setFlag(int property, bool value) = 0;
    /// Applies the loaded skin to the window with the native handle \a window.
    virtual void applyWindow(qint64 window) = 0;
};

} // namespace plotvane::platform
