#pragma once

#include <QList>
#include <QString>

namespace plotvane::engine::model {

/// A problem that did not stop the work: a chart feature drawn approximately or not at all, a
/// size that had to be clamped, a cache that was missing. The text is a full sentence meant for
/// the user; it names the chart it is about.
struct Issue
{
    enum class Severity { Info, Warning };

    Severity severity = Severity::Warning;
    QString text;
};

using Issues = QList<Issue>;

} // namespace plotvane::engine::model
