#include "ImageComparison.h"

#include <QColor>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace plotvane::test {

namespace {

constexpr int PixelTolerance = 24; // of 255, per channel, after the blur
constexpr int MaxChangedPixels = 40;
// Regions whose mean colour is compared, and how far (of 255, per channel) it may move: square
// tiles for faint changes over an area, and thin strips along either axis for faint lines (a
// missing light gridline moves a 2-pixel strip's mean by half its contrast).
struct RegionKind
{
    int width;
    int height;
    int tolerance;
};
constexpr RegionKind RegionKinds[] = {{16, 16, 4}, {32, 2, 10}, {2, 32, 10}};

// Channels of an image as ints, row by row, three per pixel.
struct Channels
{
    int width = 0;
    int height = 0;
    std::vector<int> rgb;
    int at(int x, int y, int c) const { return rgb[(size_t(y) * width + x) * 3 + c]; }
};

Channels channelsOf(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    Channels out{rgb.width(), rgb.height(), std::vector<int>(size_t(rgb.width()) * rgb.height() * 3)};
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            int* p = &out.rgb[(size_t(y) * out.width + x) * 3];
            p[0] = qRed(line[x]);
            p[1] = qGreen(line[x]);
            p[2] = qBlue(line[x]);
        }
    }
    return out;
}

// The mean of each pixel's 3 x 3 neighbourhood (as far as the image reaches), times 9.
Channels blurred(const Channels& in)
{
    Channels out{in.width, in.height, std::vector<int>(in.rgb.size())};
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < in.width; ++x)
            for (int c = 0; c < 3; ++c) {
                int sum = 0, n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int sx = x + dx, sy = y + dy;
                        if (sx >= 0 && sy >= 0 && sx < in.width && sy < in.height) {
                            sum += in.at(sx, sy, c);
                            ++n;
                        }
                    }
                out.rgb[(size_t(y) * in.width + x) * 3 + c] = sum * 9 / n;
            }
    return out;
}

} // namespace

bool ImageDifference::same() const
{
    return changedPixels <= MaxChangedPixels && regionShift <= regionTolerance;
}

std::string ImageDifference::describe() const
{
    return std::to_string(changedPixels) + " pixels changed (at most " + std::to_string(MaxChangedPixels)
           + " may); the mean colour of the " + std::to_string(worstRegion.width()) + " x "
           + std::to_string(worstRegion.height()) + " region at (" + std::to_string(worstRegion.x()) + ", "
           + std::to_string(worstRegion.y()) + ") moved by " + std::to_string(regionShift) + " (at most "
           + std::to_string(regionTolerance) + " may)";
}

ImageDifference compareImages(const QImage& actual, const QImage& expected)
{
    ImageDifference d;
    if (actual.size() != expected.size()) {
        d.changedPixels = std::max(actual.width() * actual.height(), expected.width() * expected.height());
        return d;
    }
    const Channels a = channelsOf(actual), e = channelsOf(expected);
    const Channels ba = blurred(a), be = blurred(e);
    for (size_t i = 0; i < ba.rgb.size(); i += 3) {
        int worst = 0;
        for (int c = 0; c < 3; ++c)
            worst = std::max(worst, std::abs(ba.rgb[i + c] - be.rgb[i + c]));
        d.changedPixels += worst > PixelTolerance * 9;
    }
    for (const RegionKind& kind : RegionKinds)
        for (int ry = 0; ry < a.height; ry += kind.height)
            for (int rx = 0; rx < a.width; rx += kind.width) {
                const QRect region = QRect(rx, ry, kind.width, kind.height) & QRect(0, 0, a.width, a.height);
                std::array<long, 3> sum{};
                for (int y = region.top(); y <= region.bottom(); ++y)
                    for (int x = region.left(); x <= region.right(); ++x)
                        for (int c = 0; c < 3; ++c)
                            sum[size_t(c)] += a.at(x, y, c) - e.at(x, y, c);
                const long pixels = long(region.width()) * region.height();
                for (int c = 0; c < 3; ++c) {
                    const int shift = int(std::abs(sum[size_t(c)]) / pixels);
                    // The region furthest beyond its tolerance is the one reported.
                    if (shift - kind.tolerance > d.regionShift - d.regionTolerance) {
                        d.regionShift = shift;
                        d.regionTolerance = kind.tolerance;
                        d.worstRegion = region;
                    }
                }
            }
    return d;
}

} // namespace plotvane::test
