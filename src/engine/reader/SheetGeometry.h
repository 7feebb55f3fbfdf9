#pragma once

#include "engine/reader/DrawingPart.h"
#include "engine/reader/WorksheetPart.h"

#include <QSize>
#include <QString>

#include <vector>

namespace plotvane::engine::reader {

/// EMU per pixel at 96 DPI.
constexpr double EmuPerPixel = 9525.0;

/// Returns the pixel width of a column \a width characters wide (the <col width> value) for a
/// maximum digit width of \a mdw pixels, as Excel lays it out.
int columnWidthPixels(double width, int mdw);

/// Returns the pixel width of a column that has no width of its own.
int defaultColumnWidthPixels(const SheetFormat& format, int mdw);

/// Returns the pixel height of a row \a points high, at whole pixels.
int rowHeightPixels(double points);

/// The pixel grid of one worksheet: column widths and row heights at 96 DPI.
class SheetGrid
{
public:
    SheetGrid(const WorksheetPart& sheet, int mdw);

    /// Pixel width of the 0-based column \a col (0 when hidden).
    int columnPixels(int col) const;
    /// Pixel height of the 0-based row \a row (0 when hidden).
    int rowPixels(int row) const;

    /// Returns the size in pixels of a chart placed by \a anchor. Cell offsets count in full,
    /// even where one reaches past its cell.
    QSizeF anchorSize(const DrawingAnchor& anchor) const;

private:
    double columnsWidth(const AnchorMarker& from, const AnchorMarker& to) const;
    double rowsHeight(const AnchorMarker& from, const AnchorMarker& to) const;

    std::vector<int> m_columns; // 16384 entries
    const WorksheetPart& m_sheet;
    int m_defaultRow = 20;
};

} // namespace plotvane::engine::reader
