#pragma once

#include "engine/reader/DrawingPart.h"
#include "engine/reader/SheetCells.h"
#include "engine/reader/WorksheetPart.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace plotvane::engine::reader::xls {

/// OfficeArtClientAnchorSheet: a drawing's corners as cells and fractions of them (columns in
/// 1/1024, rows in 1/256 of the cell).
struct ClientAnchor
{
    int colLeft = 0, dxLeft = 0, rowTop = 0, dyTop = 0;
    int colRight = 0, dxRight = 0, rowBottom = 0, dyBottom = 0;
};

/// A chart embedded in a worksheet: where its drawing puts it and where its substream starts.
struct EmbeddedChart
{
    ClientAnchor anchor;
    qint64 offset = 0; ///< Of the chart substream's BOF record.
};

/// The page a chart sheet prints on (SETUP and the margin records), in inches.
struct PageSetup
{
    int paperSize = 1;
    bool portrait = false;
    double left = 0.75, right = 0.75, top = 1.0, bottom = 1.0;
};

/// What a sheet substream holds besides its cells: the grid's sizes, the charts on it and its
/// page setup.
struct SheetContent
{
    WorksheetPart layout; ///< Column widths, row heights and default sizes.
    QList<EmbeddedChart> charts;
    PageSetup page;
};

/// Reads the sheet substream starting at \a offset. Returns false and sets \a error (a phrase)
/// when it does not start with a BOF record or ends before its EOF.
bool readSheetStream(const QByteArray& stream, qint64 offset, SheetContent* sheet, QString* error);

/// Returns \a anchor as a drawing anchor of the sheet's grid (DrawingAnchor::Kind::CellFractions).
DrawingAnchor drawingAnchor(const ClientAnchor& anchor);

/// Reads the cells \a cells wants from the worksheet substream at \a offset, in one pass over
/// it, as the other formats' worksheet readers do: numbers (NUMBER, RK, MULRK, a FORMULA's
/// number) with their XF as style, shared strings (LABELSST) as indexes into the workbook's
/// list, LABEL and a formula's STRING as text, logical values as TRUE or FALSE and errors as
/// their text ("#N/A"). Returns false and sets \a error (a phrase) when a cell record is shorter
/// than its fields or the substream ends before its EOF.
bool scanCells(const QByteArray& stream, qint64 offset, SheetCells* cells, QString* error);

} // namespace plotvane::engine::reader::xls
