#include "engine/reader/SheetGeometry.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace plotvane::engine::reader {

// The widest column and the highest row the spreadsheet lets a user set; larger figures in a
// file are damage, clamped before they become pixels.
constexpr double MaxColumnWidth = 255;
constexpr double MaxRowHeight = 409.5;

int columnWidthPixels(double width, int mdw)
{
    if (!(width > 0))
        return 0;
    width = std::min(width, MaxColumnWidth);
    return int(std::trunc(((256.0 * width + std::trunc(128.0 / mdw)) / 256.0) * mdw));
}

int defaultColumnWidthPixels(const SheetFormat& format, int mdw)
{
    if (format.defaultColWidth > 0)
        return columnWidthPixels(format.defaultColWidth, mdw);
    // Without an explicit width, the base width plus 5 px of padding and grid line, which Excel
    // rounds up to a multiple of 8 pixels.
    const double base = std::clamp(format.baseColWidth, 0.0, MaxColumnWidth);
    const int pixels = int(std::trunc(base * mdw)) + 5;
    return (pixels + 7) / 8 * 8;
}

int rowHeightPixels(double points)
{
    return points > 0 ? int(std::lround(std::min(points, MaxRowHeight) * 96.0 / 72.0)) : 0;
}

SheetGrid::SheetGrid(const WorksheetPart& sheet, int mdw)
    : m_columns(16384)
    , m_sheet(sheet)
{
    std::fill(m_columns.begin(), m_columns.end(), defaultColumnWidthPixels(sheet.format, mdw));
    for (const ColumnInfo& c : sheet.columns) {
        const int px = c.hidden       ? 0
                       : c.width >= 0 ? columnWidthPixels(c.width, mdw)
                                      : m_columns[std::size_t(c.min - 1)];
        for (int i = c.min; i <= c.max; ++i)
            m_columns[std::size_t(i - 1)] = px;
    }
    m_defaultRow = sheet.format.zeroHeight ? 0 : rowHeightPixels(sheet.format.defaultRowHeight);
}

int SheetGrid::columnPixels(int col) const
{
    return col >= 0 && col < int(m_columns.size()) ? m_columns[std::size_t(col)] : 0;
}

int SheetGrid::rowPixels(int row) const
{
    const auto it = m_sheet.rows.find(row + 1);
    if (it == m_sheet.rows.end())
        return m_defaultRow;
    if (it->second.hidden)
        return 0;
    return it->second.height >= 0 ? rowHeightPixels(it->second.height) : m_defaultRow;
}

double SheetGrid::columnsWidth(const AnchorMarker& from, const AnchorMarker& to) const
{
    double w = 0;
    for (int c = from.col; c < to.col; ++c)
        w += columnPixels(c);
    w += to.colOff / EmuPerPixel;
    w -= from.colOff / EmuPerPixel;
    return w;
}

double SheetGrid::rowsHeight(const AnchorMarker& from, const AnchorMarker& to) const
{
    double h = 0;
    // Only rows that differ from the default need a look-up; the rest count as default rows.
    const int span = std::max(0, to.row - from.row);
    h = double(span) * m_defaultRow;
    for (auto it = m_sheet.rows.lower_bound(from.row + 1); it != m_sheet.rows.end() && it->first <= to.row; ++it)
        h += rowPixels(it->first - 1) - m_defaultRow;
    h += to.rowOff / EmuPerPixel;
    h -= from.rowOff / EmuPerPixel;
    return h;
}

QSizeF SheetGrid::anchorSize(const DrawingAnchor& anchor) const
{
    switch (anchor.kind) {
    case DrawingAnchor::Kind::TwoCell:
        return QSizeF(columnsWidth(anchor.from, anchor.to), rowsHeight(anchor.from, anchor.to));
    case DrawingAnchor::Kind::CellFractions: {
        // A part of a cell is a part of the cell's size on this grid; more than the whole cell
        // counts as the whole of it.
        auto inPixels = [this](AnchorMarker m) {
            m.colOff = qint64(std::min<qint64>(m.colOff, 1024) / 1024.0 * columnPixels(m.col) * EmuPerPixel);
            m.rowOff = qint64(std::min<qint64>(m.rowOff, 256) / 256.0 * rowPixels(m.row) * EmuPerPixel);
            return m;
        };
        const AnchorMarker from = inPixels(anchor.from);
        const AnchorMarker to = inPixels(anchor.to);
        return QSizeF(columnsWidth(from, to), rowsHeight(from, to));
    }
    case DrawingAnchor::Kind::OneCell:
    case DrawingAnchor::Kind::Absolute:
        break;
    }
    return QSizeF(anchor.cx / EmuPerPixel, anchor.cy / EmuPerPixel);
}

} // namespace plotvane::engine::reader
