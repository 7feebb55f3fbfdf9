#include "engine/render/ElementFormats.h"

using namespace Qt::StringLiterals;

namespace plotvane::engine::render {

using namespace plotvane::engine::model;

QString withoutGeneral(const QString& code)
{
    // Spelled in any case, as the number formatter reads it.
    return code.compare(u"General"_s, Qt::CaseInsensitive) == 0 ? QString() : code;
}

QString linkedFormat(const QString& code, bool sourceLinked, const QString& source)
{
    return sourceLinked || code.isEmpty() ? source : code;
}

QString ownFormat(const QString& code, bool sourceLinked)
{
    return withoutGeneral(linkedFormat(code, sourceLinked, {}));
}

QString groupValueFormat(const ChartGroup& group)
{
    if (group.grouping == Grouping::PercentStacked)
        return u"0%"_s;
    return group.series.isEmpty() ? QString() : group.series.first().values.formatCode;
}

QString valueAxisFormat(const Axis* axis, const QString& sourceFormat, bool percent)
{
    QString format = axis ? linkedFormat(axis->formatCode, axis->sourceLinked, sourceFormat) : sourceFormat;
    // Shares of 100% in General read "25%", as the spreadsheet writes them, not 0.25.
    if (percent && withoutGeneral(format).isEmpty())
        format = u"0%"_s;
    return withoutGeneral(format);
}

QString labelValueFormat(const DataLabels& labels, const DataSource& values)
{
    return withoutGeneral(linkedFormat(labels.formatCode, labels.sourceLinked, values.formatCode));
}

QString labelPercentFormat(const DataLabels& labels)
{
    // General writes a share as a whole percentage, as the spreadsheet shows it ("25%").
    const QString own = ownFormat(labels.formatCode, labels.sourceLinked);
    return own.isEmpty() ? u"0%"_s : own;
}

QString sourceFormat(const DataSource& source)
{
    return withoutGeneral(source.formatCode);
}

} // namespace plotvane::engine::render
