#include "platform/PointerImage.h"

#include "platform/Error.h"

#include <QFile>
#include <QPixmap>
#include <QtEndian>

namespace plotvane::platform {

namespace {

struct HotSpot
{
    int x = -1;
    int y = -1;
};

/// The hot spot of the first image of a cursor file. The file starts with a 6-byte header
/// (reserved, type 2 for cursors, count) followed by 16-byte entries whose bytes 4..7 hold the
/// hot spot's x and y.
HotSpot cursorHotSpot(const QByteArray& data)
{
    if (data.size() < 6 + 16)
        return {};
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    if (qFromLittleEndian<quint16>(bytes) != 0 || qFromLittleEndian<quint16>(bytes + 2) != 2)
        return {};
    return {qFromLittleEndian<quint16>(bytes + 6 + 4), qFromLittleEndian<quint16>(bytes + 6 + 6)};
}

} // namespace

QCursor loadPointerImage(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Invalid picture: %1").arg(path), 481);
    const QByteArray data = file.read(1 << 20);
    QPixmap picture;
    // Qt reads cursor files with its icon reader, which needs to be told the format.
    if (!picture.loadFromData(data, "ICO") && !picture.loadFromData(data, "CUR") && !picture.loadFromData(data))
        throw Error(QStringLiteral("Invalid picture: %1").arg(path), 481);
    const HotSpot hot = cursorHotSpot(data);
    return QCursor(picture, hot.x, hot.y);
}

} // namespace plotvane::platform
