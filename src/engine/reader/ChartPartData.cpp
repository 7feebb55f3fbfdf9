#include "engine/reader/ChartPartReader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

using namespace Qt::StringLiterals;

namespace plotvane::engine::reader {

using namespace plotvane::engine::model;
using namespace plotvane::engine::package;
using xml::child;
using xml::is;

namespace {

// Blank points a cache may claim beyond those it holds: a point count is the file's word, and a
// tiny part must not claim millions.
constexpr qint64 MaxClaimedBlanks = 100000;

// The number a cached point holds, or nothing when its text is not a number. Plain decimal
// text, as caches almost always hold, is read directly; anything else goes through QString.
std::optional<double> cachedNumber(const QString& value)
{
    char plain[64];
    const qsizetype n = value.size();
    bool simple = n > 0 && n < qsizetype(sizeof plain);
    for (qsizetype i = 0; simple && i < n; ++i) {
        const char16_t c = value[i].unicode();
        simple = (c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'e' || c == u'E';
        plain[i] = char(c);
    }
    // Digits at both ends keep to the forms QString reads alike ("-.5", "1." and "e3" go there).
    const qsizetype first = simple && plain[0] == '-' ? 1 : 0;
    simple = simple && first < n && std::isdigit(uchar(plain[first])) && std::isdigit(uchar(plain[n - 1]));
    if (simple) {
        double v = 0;
        const auto [end, error] = std::from_chars(plain, plain + n, v);
        if (error == std::errc() && end == plain + n)
            return v;
        // A number too large for a double ("1e309") is an infinity, which the caller refuses with
        // the other numbers that are not finite; one too small is zero.
        if (error == std::errc::result_out_of_range && end == plain + n) {
            const bool tiny = std::string_view(plain, std::size_t(n)).find_first_of("eE") != std::string_view::npos
                              && std::string_view(plain, std::size_t(n)).find("-", 1) != std::string_view::npos;
            if (tiny)
                return 0.0;
            return plain[0] == '-' ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        }
    }
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (ok)
        return v;
    return std::nullopt;
}

} // namespace

DataSource ChartReader::tx(const pugi::xml_node& n)
{
    if (const pugi::xml_node v = child(n, "v")) {
        DataSource d;
        d.hasCache = true;
        d.pointCount = 1;
        d.text.append(xml::stringText(v));
        return d;
    }
    return dataSource(n);
}

DataSource ChartReader::dataSource(const pugi::xml_node& n, QList<QStringList>* levels)
{
    DataSource d;
    xml::forEachChild(n, [&](const pugi::xml_node& ref) {
        const bool numeric = is(ref, "numRef") || is(ref, "numLit");
        if (is(ref, "numRef") || is(ref, "strRef") || is(ref, "multiLvlStrRef")) {
            d.formula = xml::text(child(ref, "f")).trimmed();
            d.numeric = numeric;
            if (is(ref, "multiLvlStrRef")) {
                multiLevelCache(child(ref, "multiLvlStrCache"), &d, levels);
            } else if (const pugi::xml_node cache = child(ref, numeric ? "numCache" : "strCache")) {
                pointCache(cache, numeric, &d);
            }
        } else if (is(ref, "numLit") || is(ref, "strLit")) {
            d.numeric = numeric;
            pointCache(ref, numeric, &d);
        }
    });
    return d;
}

void ChartReader::multiLevelCache(const pugi::xml_node& n, DataSource* d, QList<QStringList>* levels)
{
    if (!n)
        return;
    const int claimed = xml::valInt(n, "ptCount", 0);
    xml::forEachChild(n, [&](const pugi::xml_node& lvl) {
        if (!is(lvl, "lvl"))
            return;
        if (!d->hasCache) {
            pointCache(lvl, false, d);
            d->pointCount =
                std::max(d->pointCount, int(std::min<qint64>(claimed, qint64(d->pointCount) + MaxClaimedBlanks)));
            d->text.resize(d->pointCount);
            d->numbers.resize(d->pointCount);
            return;
        }
        if (!levels || !charge(d->pointCount))
            return;
        QStringList level(d->pointCount);
        xml::forEachChild(lvl, [&](const pugi::xml_node& pt) {
            const int idx = xml::attr(pt, "idx").as_int(-1);
            if (is(pt, "pt") && idx >= 0 && idx < d->pointCount)
                level[idx] = xml::text(child(pt, "v"));
        });
        levels->append(level);
    });
}

void ChartReader::pointCache(const pugi::xml_node& n, bool numeric, DataSource* d)
{
    d->hasCache = true;
    d->formatCode = xml::text(child(n, "formatCode"));
    QList<std::pair<int, QString>> points;
    xml::forEachChild(n, [&](const pugi::xml_node& pt) {
        if (is(pt, "pt"))
            points.append({xml::attr(pt, "idx").as_int(-1), xml::stringText(child(pt, "v"))});
    });
    // Counted in 64 bits: a point may claim the largest index an int holds.
    qint64 count = xml::valInt(n, "ptCount", 0);
    for (const auto& p : points)
        count = std::max(count, qint64(p.first) + 1);
    // A cache claims its own size; never trust it beyond the number of points it holds by much.
    count = std::clamp<qint64>(count, 0, points.size() + MaxClaimedBlanks);
    if (!charge(count))
        return;
    d->pointCount = int(count);
    d->text = QStringList(count, QString());
    d->numbers = QList<std::optional<double>>(count);
    for (const auto& [idx, value] : points) {
        if (idx < 0 || idx >= count)
            continue;
        d->text[idx] = value;
        if (numeric) {
            d->numbers[idx] = cachedNumber(value);
            // Infinities and NaN are no numbers a chart can show: the point is blank, as text
            // in a number cell is.
            if (d->numbers[idx] && !std::isfinite(*d->numbers[idx])) {
                d->numbers[idx].reset();
                ++d->nonFinite;
            }
        }
    }
}

bool ChartReader::charge(qint64 points)
{
    m_values += points;
    return m_values <= MaxChartValues;
}

} // namespace plotvane::engine::reader
