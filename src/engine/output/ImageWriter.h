#pragma once

#include "platform/ImageSettings.h"

#include <QImage>

#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class QPainter;

namespace plotvane::engine::output {

/// The formats a picture is written in: JPEG and PNG as pixels, SVG and PDF as vector drawings
/// whose text stays text.
enum class ImageFormat { Jpeg, Png, Svg, Pdf };

/// The format of the filter name \a filterName ("JPEG", "PNG", "SVG" or "PDF", in any case), or
/// nothing for any other name.
std::optional<ImageFormat> imageFormatNamed(const QString& filterName);

/// The usual file name extension of \a format, without the dot: "jpg", "png", "svg", "pdf".
QString imageExtension(ImageFormat format);

using platform::ImageSettings;

/// Draws the picture: \a rect is the drawing's size, in the units (pixels at 96 DPI) the
/// painter works in, whatever the device.
using PaintPicture = std::function<void(QPainter* painter, const QRectF& rect)>;

/// Draws a picture of \a size (pixels at 96 DPI, at least 1 x 1) with \a paint onto a white
/// page and writes it to \a path in \a format as \a settings say, through
/// writeFileAtomically(), so \a path never holds a partial file. The picture's size is its
/// drawing size times the settings' scale; the resolution the file records grows with it, so a
/// picture printed or placed in a document keeps its physical size and only gets sharper.
/// \a title is the document title of an SVG or PDF file. Returns false and sets \a error to
/// the encoder's or the system's reason on failure. Sets \a written to the size of the picture
/// written: pixels for JPEG and PNG, the drawing's size times the scale for SVG and PDF.
bool writePicture(const QSize& size, const PaintPicture& paint, ImageFormat format, const ImageSettings& settings,
                  const QString& title, const QString& path, QSize* written, QString* error);

/// The picture \a paint draws at \a size, times \a scale, on a white opaque image whose recorded
/// resolution is 96 DPI times \a scale.
QImage paintImage(const QSize& size, double scale, const PaintPicture& paint);

} // namespace plotvane::engine::output
