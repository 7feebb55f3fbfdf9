// Comparing a drawn chart with the picture it should look like, as a person would: a layer moved,
// missing or drawn over another, a changed colour or a line of another width is a difference;
// the anti-aliasing of edges and text, which moves by a fraction of a pixel from one font build
// or rasterizer to the next, is not.
#pragma once

#include <QImage>
#include <QRect>

#include <string>

namespace plotvane::test {

/// How two images of the same size differ.
struct ImageDifference
{
    int changedPixels = 0;   ///< pixels whose colour differs by more than the tolerance, after a blur
    int regionShift = 0;     ///< the change of mean colour, in a channel (0-255), of the region most changed
    int regionTolerance = 0; ///< how far that region's mean may move
    QRect worstRegion;       ///< where it is

    /// Whether a person would take the two images for the same picture (see compareImages()).
    bool same() const;
    /// The figures, for a failure message.
    std::string describe() const;
};

/// Compares \a actual with \a expected (the same size). Both are first blurred over 3 x 3 pixels,
/// which spreads a fraction of a pixel of anti-aliasing over its neighbours: a pixel then counts
/// as changed when a channel differs by more than 24, and a few such pixels (stray glyph edges)
/// are allowed. The mean colour of each 16 x 16 tile, and of each 32 x 2 and 2 x 32 strip, must
/// also stay within a few levels, which catches changes too faint for any one pixel: a slightly
/// different colour, a light gridline missing, a line a pixel wider.
ImageDifference compareImages(const QImage& actual, const QImage& expected);

} // namespace plotvane::test
