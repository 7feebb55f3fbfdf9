#include "IconFile.h"

#include <QBuffer>
#include <QSaveFile>

namespace plotvane::resources {

namespace {

constexpr int HeaderSize = 6;
constexpr int DirectoryEntrySize = 16;
constexpr int BitmapInfoHeaderSize = 40;
constexpr int MaxSide = 256;

void appendUInt16(QByteArray& out, quint32 value)
{
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

void appendUInt32(QByteArray& out, quint32 value)
{
    appendUInt16(out, value & 0xffff);
    appendUInt16(out, value >> 16);
}

// Rows of a bitmap are padded to whole 32-bit words.
int rowBytes(int width, int bitsPerPixel)
{
    return (width * bitsPerPixel + 31) / 32 * 4;
}

} // namespace

IconFile::IconFile(Type type)
    : m_type(type)
{}

bool IconFile::addImage(const QImage& image, Encoding encoding, QPoint hotSpot)
{
    if (image.isNull() || image.width() > MaxSide || image.height() > MaxSide)
        return false;
    if (m_type == Type::Cursor && !image.rect().contains(hotSpot))
        return false;
    m_entries.append(
        {image.convertToFormat(QImage::Format_ARGB32), encoding, m_type == Type::Cursor ? hotSpot : QPoint()});
    return true;
}

QByteArray IconFile::toByteArray() const
{
    QList<QByteArray> images;
    images.reserve(m_entries.size());
    for (const Entry& entry : m_entries)
        images.append(encode(entry));

    QByteArray out;
    appendUInt16(out, 0);
    appendUInt16(out, quint32(m_type));
    appendUInt16(out, quint32(m_entries.size()));

    quint32 offset = HeaderSize + DirectoryEntrySize * quint32(m_entries.size());
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const Entry& entry = m_entries.at(i);
        out.append(char(entry.image.width() & 0xff)); // 256 wraps to 0, as the format wants
        out.append(char(entry.image.height() & 0xff));
        out.append(char(0)); // no palette
        out.append(char(0));
        if (m_type == Type::Cursor) {
            appendUInt16(out, quint32(entry.hotSpot.x()));
            appendUInt16(out, quint32(entry.hotSpot.y()));
        } else {
            appendUInt16(out, 1);
            appendUInt16(out, entry.encoding == Encoding::Bmp24 ? 24 : 32);
        }
        appendUInt32(out, quint32(images.at(i).size()));
        appendUInt32(out, offset);
        offset += quint32(images.at(i).size());
    }
    for (const QByteArray& image : images)
        out.append(image);
    return out;
}

bool IconFile::save(const QString& path, QString* error) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(toByteArray()) < 0 || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

QByteArray IconFile::encode(const Entry& entry)
{
    switch (entry.encoding) {
    case Encoding::Bmp24:
        return encodeBitmap(entry.image, 24);
    case Encoding::Bmp32:
        return encodeBitmap(entry.image, 32);
    case Encoding::Png:
        return encodePng(entry.image);
    }
    return {};
}

QByteArray IconFile::encodeBitmap(const QImage& image, int bitsPerPixel)
{
    const int width = image.width();
    const int height = image.height();
    const int colourRow = rowBytes(width, bitsPerPixel);
    const int maskRow = rowBytes(width, 1);
    const quint32 pixelBytes = quint32((colourRow + maskRow) * height);

    QByteArray out;
    out.reserve(BitmapInfoHeaderSize + qsizetype(pixelBytes));
    appendUInt32(out, BitmapInfoHeaderSize);
    appendUInt32(out, quint32(width));
    appendUInt32(out, quint32(2 * height)); // colour rows and mask rows together
    appendUInt16(out, 1);                   // planes
    appendUInt16(out, quint32(bitsPerPixel));
    appendUInt32(out, 0); // uncompressed
    appendUInt32(out, pixelBytes);
    appendUInt32(out, 0); // resolution x and y, palette size, important colours: unused
    appendUInt32(out, 0);
    appendUInt32(out, 0);
    appendUInt32(out, 0);

    // A pixel the mask hides must have colour 0, so that readers that draw with the masks
    // (screen AND mask, then XOR colour) leave the screen unchanged there.
    const int minimumAlpha = bitsPerPixel == 32 ? 1 : 128;
    auto isShown = [&](int x, int y) { return qAlpha(image.pixel(x, y)) >= minimumAlpha; };

    for (int y = height - 1; y >= 0; --y) {
        QByteArray row(colourRow, '\0');
        for (int x = 0; x < width; ++x) {
            if (!isShown(x, y))
                continue;
            const QRgb pixel = image.pixel(x, y);
            char* p = row.data() + x * bitsPerPixel / 8;
            p[0] = char(qBlue(pixel));
            p[1] = char(qGreen(pixel));
            p[2] = char(qRed(pixel));
            if (bitsPerPixel == 32)
                p[3] = char(qAlpha(pixel));
        }
        out.append(row);
    }
    for (int y = height - 1; y >= 0; --y) {
        QByteArray row(maskRow, '\0');
        for (int x = 0; x < width; ++x) {
            if (!isShown(x, y))
                row[x / 8] = char(row.at(x / 8) | (0x80 >> (x % 8)));
        }
        out.append(row);
    }
    return out;
}

QByteArray IconFile::encodePng(const QImage& image)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

} // namespace plotvane::resources
