#pragma once

namespace plotvane::platform {

/// The JPEG quality of an image whose settings leave it at its default.
constexpr int DefaultJpegQuality = 90;

/// How a chart's image is written, besides its file name and format. The command line fills it
/// in, and it travels unchanged through the export and the chart host to the image encoder; only
/// the host's line protocol spells it differently, as an export request's "scale" and "quality".
struct ImageSettings
{
    /// The image is the chart's size times this; a JPEG or PNG records 96 DPI times it too.
    double scale = 1.0;
    int jpegQuality = DefaultJpegQuality; ///< the quality of a JPEG image, 1..100

    friend bool operator==(const ImageSettings&, const ImageSettings&) = default;
};

} // namespace plotvane::platform
