#include "engine/render/CategoryLevels.h"

#include "engine/render/ElementFormats.h"
#include "engine/render/NumberFormat.h"

namespace plotvane::engine::render {

using namespace plotvane::engine::model;

QList<QList<CategorySpan>> categorySpans(const QList<QStringList>& outerLevels, int count)
{
    QList<QList<CategorySpan>> rows;
    if (count <= 0)
        return rows;
    // Where a group starts on some level; a start on an outer level is a start on all inner ones.
    QList<bool> starts(count, false);
    starts[0] = true;
    QList<QList<bool>> startsByLevel(outerLevels.size());
    for (qsizetype level = outerLevels.size() - 1; level >= 0; --level) {
        const QStringList& texts = outerLevels[level];
        for (int i = 0; i < count && i < texts.size(); ++i)
            if (!texts[i].isEmpty())
                starts[i] = true;
        startsByLevel[level] = starts;
    }
    for (qsizetype level = 0; level < outerLevels.size(); ++level) {
        QList<CategorySpan> row;
        for (int i = 0; i < count; ++i) {
            if (startsByLevel[level][i])
                row.append({i, i, outerLevels[level].value(i)});
            else
                row.last().last = i;
        }
        rows.append(row);
    }
    return rows;
}

const DataSource* categorySource(const ChartGroup& group)
{
    for (const Series& s : group.series)
        if (s.categories.pointCount > 0)
            return &s.categories;
    return nullptr;
}

QList<QStringList> outerCategoryLevels(const ChartGroup& group)
{
    for (const Series& s : group.series)
        if (s.categories.pointCount > 0)
            return s.categoryLevels;
    return {};
}

QString dateAxisFormat(const model::Axis& axis, const model::ChartGroup& group)
{
    using model::Axis;
    const model::DataSource* dates = categorySource(group);
    if (!dates || !dates->numeric
        || !(axis.kind == Axis::Kind::Date
             || (axis.kind == Axis::Kind::Cat && axis.automaticType && isDateFormat(dates->formatCode))))
        return {};
    const QString format = withoutGeneral(linkedFormat(axis.formatCode, axis.sourceLinked, dates->formatCode));
    return format.isEmpty() ? QStringLiteral("m/d/yyyy") : format;
}

} // namespace plotvane::engine::render
