#pragma once

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace plotvane::engine::reader::xls {

/// A sheet as the workbook globals list it (BoundSheet8), with its kind as its substream says.
struct SheetInfo
{
    enum class Kind { Worksheet, ChartSheet, Other };
    QString name;
    Kind kind = Kind::Other;
    int visibility = 0; ///< 0 visible, 1 hidden, 2 very hidden
    qint64 offset = 0;  ///< Of the sheet's BOF record in the workbook stream.
};

/// A FONT record.
struct Font
{
    QString name = QStringLiteral("Arial");
    double points = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false; ///< Any underline (single, double, accounting)
    bool strike = false;
    int color = 0x7FFF; ///< Palette index; 0x7FFF is the window text colour.
};

/// The workbook globals substream: what every sheet and chart shares.
struct Globals
{
    QList<SheetInfo> sheets;
    QStringList sharedStrings;
    QList<Font> fonts; ///< As stored; FONTX and XF indexes skip 4 (see font()).
    QHash<int, QString> formats;
    QList<int> xfFormats;  ///< Number format id of each XF.
    QList<int> xfFonts;    ///< Font index of each XF.
    QList<QColor> palette; ///< Colours 8 to 63, the default palette unless PALETTE replaces it.
    bool date1904 = false;
    /// The version of Excel that saved the workbook last (BOF verLastXLSaved): 0 Excel 97,
    /// 1 2000, 2 2002, 3 2003, 4 2007, 5 2010, 6 2013 and later.
    int savedBy = 0;
    /// EXTERNSHEET: the sheet index each reference entry names, -1 for other workbooks.
    QList<int> externSheets;

    /// Returns the font of index \a index as records refer to it, or nullptr.
    const Font* font(int index) const;
    /// Returns the Normal style's font (that of XF 0), which sets the unit of column widths, or
    /// nullptr.
    const Font* normalFont() const;
    /// Returns the format code of the cell format \a xf ("General" when unknown).
    QString cellFormat(int xf) const;
    /// Returns the colour of palette index \a icv; unset for the automatic colours.
    std::optional<QColor> color(int icv) const;
};

/// How a workbook stream failed to read: the facade words the message.
enum class StreamProblem { None, Encrypted, TooOld, Damaged };

/// Reads the globals substream that starts the stream \a stream. Returns false, sets \a problem
/// and \a error (a phrase) when the stream is encrypted, older than BIFF8 or damaged.
bool readGlobals(const QByteArray& stream, Globals* globals, StreamProblem* problem, QString* error);

} // namespace plotvane::engine::reader::xls
