#pragma once

#include <QColor>

#include <array>

namespace plotvane::engine::model {

/// The DrawingML colour transforms (<a:lumMod>, <a:lumOff>, <a:tint>, <a:shade>). Amounts are
/// fractions (the file's 1/1000 percent divided by 100000).

/// Returns \a c with its HSL luminance multiplied by \a mod and then raised by \a off.
QColor lumModOff(const QColor& c, double mod, double off);

/// Returns \a c mixed with white: \a amount 1 keeps the colour, 0 gives white (in linear RGB).
QColor tint(const QColor& c, double amount);

/// Returns \a c mixed with black: \a amount 1 keeps the colour, 0 gives black (in linear RGB).
QColor shade(const QColor& c, double amount);

/// Returns the colour of the \a index-th series (0-based) of a chart whose automatic colours
/// cycle through \a accents: the six accents, then, for each further round of six, the same
/// accents darker and lighter in turn, as Excel varies them.
QColor seriesColor(const std::array<QColor, 6>& accents, int index);

} // namespace plotvane::engine::model
