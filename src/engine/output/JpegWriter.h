#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace plotvane::engine::output {

/// Encodes \a image as a baseline JPEG (libjpeg-turbo) with \a quality 1..100, after flattening
/// any transparency onto white, recording a resolution of \a dpi. Returns false and sets \a error
/// to the encoder's own message on failure.
bool encodeJpeg(const QImage& image, int quality, QByteArray* jpeg, QString* error, int dpi = 96);

/// Encodes \a image and writes it to \a path through writeFileAtomically() (AtomicFile.h), so
/// \a path never holds a partial image. Returns false and sets \a error to the encoder's
/// message or the system's reason on failure.
bool writeJpeg(const QImage& image, const QString& path, int quality, QString* error);

} // namespace plotvane::engine::output
