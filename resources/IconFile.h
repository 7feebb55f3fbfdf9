#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>

namespace plotvane::resources {

/// Builds a Windows icon (.ico) or cursor (.cur) file in memory and writes it out.
///
/// Both files share one container, every number in it little-endian:
/// - a 6-byte header: reserved 0, the type (1 icon, 2 cursor), the number of images;
/// - one 16-byte directory entry per image: width and height in one byte each (0 stands for
///   256), palette size 0, reserved 0, then two 16-bit fields that hold the colour planes (1)
///   and the bits per pixel for an icon but the hot spot x and y for a cursor, then the image's
///   size in bytes and its offset from the start of the file;
/// - the images, in directory order. Each is either a complete PNG stream or a device-independent
///   bitmap without its file header: a 40-byte BITMAPINFOHEADER whose height is twice the
///   image's, the colour (XOR) rows bottom-up, then the 1-bit transparency (AND) rows bottom-up
///   where a set bit lets the screen show through. Every row is padded to a multiple of 4 bytes.
class IconFile
{
public:
    enum class Type { Icon = 1, Cursor = 2 };
    enum class Encoding {
        Bmp24, ///< 24-bit colour; pixels less than half opaque become transparent through the mask
        Bmp32, ///< 32-bit colour with straight alpha; fully transparent pixels are also masked
        Png,   ///< a PNG stream with alpha, the usual form for 256 x 256 images
    };

    explicit IconFile(Type type);

    /// Appends \a image, stored with \a encoding. For a cursor, \a hotSpot is the pixel that
    /// points; icons ignore it. Returns false and adds nothing when the image is null or larger
    /// than 256 pixels either way, or when the hot spot lies outside the image.
    bool addImage(const QImage& image, Encoding encoding, QPoint hotSpot = {});

    int imageCount() const { return int(m_entries.size()); }

    /// Returns the complete file.
    QByteArray toByteArray() const;

    /// Writes the file to \a path, replacing it. Returns false and sets \a error when it cannot.
    bool save(const QString& path, QString* error) const;

private:
    struct Entry
    {
        QImage image; // Format_ARGB32, straight alpha
        Encoding encoding;
        QPoint hotSpot;
    };

    static QByteArray encode(const Entry& entry);
    static QByteArray encodeBitmap(const QImage& image, int bitsPerPixel);
    static QByteArray encodePng(const QImage& image);

    Type m_type;
    QList<Entry> m_entries;
};

} // namespace plotvane::resources
