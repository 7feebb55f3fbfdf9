#include "engine/reader/xls/ReferenceFormula.h"

#include "engine/reader/xls/Globals.h"

#include <QtEndian>

using namespace Qt::StringLiterals;

namespace plotvane::engine::reader::xls {

namespace {

QString cellName(int row, int col)
{
    QString letters;
    for (int c = col + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return u"$%1$%2"_s.arg(letters).arg(row + 1);
}

QString quotedSheet(const QString& name)
{
    QString quoted = name;
    quoted.replace(u"'"_s, u"''"_s);
    return u"'%1'"_s.arg(quoted);
}

} // namespace

QString referenceFormula(const QByteArray& bytes, const Globals& globals)
{
    QStringList parts;
    int pos = 0;
    auto u16 = [&](int at) { return int(qFromLittleEndian<quint16>(bytes.constData() + at)); };
    auto sheetName = [&](int ixti) {
        const int sheet = ixti < globals.externSheets.size() ? globals.externSheets[ixti] : -1;
        return sheet >= 0 && sheet < globals.sheets.size() ? quotedSheet(globals.sheets[sheet].name) : QString();
    };
    while (pos < bytes.size()) {
        const int ptg = quint8(bytes[pos]);
        const int base = ptg & 0x1F;
        if (ptg == 0x10 || ptg == 0x15) { // union, parentheses
            ++pos;
            continue;
        }
        if ((ptg & 0x60) && base == 0x1A && pos + 7 <= bytes.size()) { // ptgRef3d
            const QString sheet = sheetName(u16(pos + 1));
            if (sheet.isEmpty())
                return {};
            parts.append(sheet + u'!' + cellName(u16(pos + 3), u16(pos + 5) & 0x3FFF));
            pos += 7;
        } else if ((ptg & 0x60) && base == 0x1B && pos + 11 <= bytes.size()) { // ptgArea3d
            const QString sheet = sheetName(u16(pos + 1));
            if (sheet.isEmpty())
                return {};
            parts.append(sheet + u'!' + cellName(u16(pos + 3), u16(pos + 7) & 0x3FFF) + u':'
                         + cellName(u16(pos + 5), u16(pos + 9) & 0x3FFF));
            pos += 11;
        } else {
            return {};
        }
    }
    if (parts.size() == 1)
        return parts.first();
    return parts.isEmpty() ? QString() : u"(%1)"_s.arg(parts.join(u','));
}

} // namespace plotvane::engine::reader::xls
