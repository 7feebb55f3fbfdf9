#include "engine/output/ImageWriter.h"

#include "engine/output/AtomicFile.h"
#include "engine/output/JpegWriter.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace plotvane::engine::output {

namespace {

constexpr double BaseDpi = 96.0;

QSize scaledSize(const QSize& size, double scale)
{
    return QSize(std::max(1, int(std::lround(size.width() * scale))),
                 std::max(1, int(std::lround(size.height() * scale))));
}

/// Runs \a paint on \a painter, stretched from the drawing's \a size to the device's \a target.
void paintScaled(QPainter& painter, const QSize& size, const QSize& target, const PaintPicture& paint)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(double(target.width()) / size.width(), double(target.height()) / size.height());
    paint(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
}

bool encodePng(const QImage& image, QByteArray* bytes, QString* error)
{
    QBuffer buffer(bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (writer.write(image))
        return true;
    *error = u"PNG encoder: %1"_s.arg(writer.errorString());
    return false;
}

QByteArray svgDrawing(const QSize& size, const QSize& target, const PaintPicture& paint, const QString& title)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(target);
    generator.setViewBox(QRect(QPoint(0, 0), target));
    generator.setResolution(int(BaseDpi));
    generator.setTitle(title);
    generator.setDescription(u"A chart drawn by Plotvane"_s);
    QPainter painter(&generator);
    paintScaled(painter, size, target, paint);
    painter.end();
    return bytes;
}

QByteArray pdfDocument(const QSize& size, const QSize& target, const PaintPicture& paint, const QString& title)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setCreator(u"Plotvane"_s);
    writer.setTitle(title);
    // One page exactly the picture's size, measured in points (72 to the inch), without margins;
    // at 96 DPI one device unit is one pixel of the picture.
    writer.setPageSize(
        QPageSize(QSizeF(target) * (72.0 / BaseDpi), QPageSize::Point, QString(), QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(int(BaseDpi));
    QPainter painter(&writer);
    paintScaled(painter, size, target, paint);
    painter.end();
    return bytes;
}

} // namespace

std::optional<ImageFormat> imageFormatNamed(const QString& filterName)
{
    const QString name = filterName.toUpper();
    if (name == u"JPEG")
        return ImageFormat::Jpeg;
    if (name == u"PNG")
        return ImageFormat::Png;
    if (name == u"SVG")
        return ImageFormat::Svg;
    if (name == u"PDF")
        return ImageFormat::Pdf;
    return std::nullopt;
}

QString imageExtension(ImageFormat format)
{
    switch (format) {
    case ImageFormat::Jpeg:
        return u"jpg"_s;
    case ImageFormat::Png:
        return u"png"_s;
    case ImageFormat::Svg:
        return u"svg"_s;
    case ImageFormat::Pdf:
        return u"pdf"_s;
    }
    return {};
}

QImage paintImage(const QSize& size, double scale, const PaintPicture& paint)
{
    const QSize target = scaledSize(size, scale);
    QImage image(target, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        paintScaled(painter, size, target, paint);
    }
    // Recorded after painting, as the painter would otherwise size text by it.
    const int dotsPerMeter = int(std::lround(BaseDpi * scale / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

bool writePicture(const QSize& size, const PaintPicture& paint, ImageFormat format, const ImageSettings& settings,
                  const QString& title, const QString& path, QSize* written, QString* error)
{
    const QSize target = scaledSize(size, settings.scale);
    QByteArray bytes;
    switch (format) {
    case ImageFormat::Jpeg: {
        const QImage image = paintImage(size, settings.scale, paint);
        if (!encodeJpeg(image, settings.jpegQuality, &bytes, error, int(std::lround(BaseDpi * settings.scale))))
            return false;
        break;
    }
    case ImageFormat::Png:
        if (!encodePng(paintImage(size, settings.scale, paint), &bytes, error))
            return false;
        break;
    case ImageFormat::Svg:
        bytes = svgDrawing(size, target, paint, title);
        break;
    case ImageFormat::Pdf:
        bytes = pdfDocument(size, target, paint, title);
        break;
    }
    if (!writeFileAtomically(path, bytes, error))
        return false;
    if (written)
        *written = target;
    return true;
}

} // namespace plotvane::engine::output
