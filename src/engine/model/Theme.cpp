#include "engine/model/Theme.h"

using namespace Qt::StringLiterals;

namespace plotvane::engine::model {

QColor Theme::color(const QString& name) const
{
    if (name == u"dk1" || name == u"tx1")
        return dk1;
    if (name == u"lt1" || name == u"bg1")
        return lt1;
    if (name == u"dk2" || name == u"tx2")
        return dk2;
    if (name == u"lt2" || name == u"bg2")
        return lt2;
    if (name.startsWith(u"accent"_s)) {
        const int i = name.mid(6).toInt();
        return i >= 1 && i <= 6 ? accent[std::size_t(i - 1)] : QColor();
    }
    if (name == u"hlink")
        return hlink;
    if (name == u"folHlink")
        return folHlink;
    return {};
}

} // namespace plotvane::engine::model
