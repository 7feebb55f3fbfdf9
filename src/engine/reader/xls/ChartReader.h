#pragma once

// The reader of a chart substream, record by record, shared by the files that read its kinds
// of records: groups and axes, formats, texts, series extras, and the assembly of the model.

#include "engine/model/ChartModel.h"
#include "engine/reader/xls/BiffRecords.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <array>
#include <map>
#include <optional>

namespace plotvane::engine::reader::xls {
struct Globals;
}

namespace plotvane::engine::reader::xls::chartstream {

using namespace plotvane::engine::model;

// A FRAME block after PLOTAREA holds the plot area's formats rather than its owner's.
constexpr quint16 PlotAreaFrame = 0xF001;
constexpr quint16 NoPoint = 0xFFFF;
// A chart's series, points and caches are bounded by what a sheet can hold.
constexpr int MaxPoints = 65536;
constexpr int MaxSeries = 4096;

// Chart positions (SPRC) count 4000ths of the chart's width or height.
constexpr double SprcPerChart = 4000;

// OBJECTLINK targets.
enum Link { ChartTitle = 1, ValueAxisTitle = 2, CategoryAxisTitle = 3, DataLabel = 4, SeriesAxisTitle = 7 };

/// Reads an RGB colour and its reserved byte from \a f.
std::optional<QColor> rgb(Fields& f);

// One block of BEGIN ... END and the record that opened it.
struct Block
{
    quint16 opener = 0;
    int index = -1;
};

// What a TEXT block says, applied when the block ends.
struct TextBlock
{
    quint16 parent = 0;
    int parentIndex = -1;
    int defaultText = -1;
    TextStyle style;
    QString text;
    bool hasText = false;
    int link = 0, series = -1, point = -1;
    bool deleted = false; // fDeleted: a title or label the user removed
    bool ownFont = false; // a FONTX or ALRUNS gives its font; else the chart's default text's
    int rotation = 0;     // trot, applied to titles and labels (the chart's default text keeps none)
    ShapeStyle frame;
    ManualLayout layout;              // CRTLAYOUT12
    bool layoutGiven = false;         // a CRTLAYOUT12, automatic or not, which the POS gives way to
    QRectF lastPlace;                 // TEXT's rectangle as Excel last laid it out, in fractions of the chart
    bool moved = false;               // its POS moves it from its automatic place
    std::optional<QString> format;    // an unlinked number format of a data label (BRAI ifmt)
    std::optional<QString> separator; // DATALABEXTCONTENTS
};

// Where a LEGEND block puts the legend when it is not docked automatically.
struct LegendPlace
{
    bool automatic = true;    // fAutoPosition
    bool ofDataTable = false; // the series keys of a data table (in DAT), not a legend
    QRectF rect;              // LEGEND's rectangle as Excel last laid it out, in fractions of the chart
    bool positioned = false;  // its POS places it (MDCHART)
    bool sized = false;       // and sizes it (MDABS)
    bool layoutGiven = false;
    bool framed = false; // a FRAME gives its border and fill
};

// What a series that belongs to another (SERPARENT) adds to it: a trendline or one side of
// its error bars.
struct AuxSeries
{
    int parent = -1;
    std::optional<Trendline> trendline;
    int errorSide = 0; // SERAUXERRBAR sertm: 1 x plus, 2 x minus, 3 y plus, 4 y minus
    ErrorBars errorBars;
};

struct GroupEntry
{
    int order = 0; // icrt: the group's drawing order, which SERTOCRT names
    int axisParent = 0;
    bool threeD = false;
    int elevation = 30;
    int rotation = 0;
    int distance = 30;         // pcDist: the perspective's field of view
    bool perspective = false;  // fPerspective; without it the axes are at right angles
    std::optional<int> height; // pcHeight unless f3DScaling fits the height to the plot
    int depth = 100, gap = 150;
    ChartGroup group;
    // The DATAFORMAT for all series of the group (iss 0xFFFD): what a series that sets
    // no line or fill of its own takes before the automatic formats.
    ShapeStyle seriesDefault;
};

// DATAFORMAT's iss that stands for every series of its chart group.
constexpr quint16 AllSeriesOfGroup = 0xFFFD;

struct AxisEntry
{
    int parent = 0;
    int type = 0; // 0 category (or x values), 1 values, 2 series
    Axis axis;
    // Where the other axis of its parent crosses this one: at its maximum, at a value (or a
    // category number), else automatically.
    bool crossesMax = false;
    std::optional<double> crossValue;
    bool betweenCategories = true;
    bool hasTick = false;  // a secondary category axis without TICK is not shown
    bool dateAxis = false; // AXCEXT: a date axis whatever its categories hold
};

class ChartReader
{
public:
    ChartReader(const Globals& globals, Chart* chart)
        : m_globals(globals)
        , m_chart(chart)
    {}

    void record(const Record& r);
    void finish();

private:
    const Block* top(int depth = 0) const
    {
        return m_stack.size() > depth ? &m_stack[m_stack.size() - 1 - depth] : nullptr;
    }
    quint16 topOpener(int depth = 0) const { return top(depth) ? top(depth)->opener : 0; }
    int inSeries() const;

    void begin();
    void end();
    void series(const Record& r);
    void reference(const Record& r);
    void chartFormat(const Record& r);
    void groupType(const Record& r);
    void axis(const Record& r);
    void valueRange(const Record& r);
    void categoryRange(const Record& r);
    void dateRange(const Record& r);
    void tick(const Record& r);
    void lineFormat(const Record& r);
    void areaFormat(const Record& r);
    void markerFormat(const Record& r);
    void gelFrame(const Record& r);
    void attachedLabel(const Record& r);
    void legend(const Record& r);
    void position(const Record& r);
    void finishLegend();
    void finishPlotArea();
    void text(const Record& r);
    void finishText(const TextBlock& t);
    void cache(const Record& r);
    void chart3d(const Record& r, GroupEntry* entry);
    void barShape(const Record& r);
    void layout12(const Record& r);
    void plotLayout(const Record& r);
    void richRuns(const Record& r);
    void trendline(const Record& r);
    void errorBar(const Record& r);
    void labelContents(const Record& r);
    void attachAuxSeries();
    TextStyle fontStyle(int index) const;
    ShapeStyle* formatTarget();
    void fillData(int seriesIndex, Series* s);

    const Globals& m_globals;
    Chart* m_chart;
    QList<Block> m_stack;
    quint16 m_last = 0;
    bool m_plotAreaNext = false;
    int m_axisParent = 0;
    int m_axisLine = -1;
    int m_chartLine = -1;
    int m_defaultText = -1;
    int m_dataFormatSeries = -1;
    int m_dataFormatPoint = -1;
    bool m_dataFormatOfGroup = false; // a DATAFORMAT for all series of the current group
    int m_cacheKind = 0;
    QList<Series> m_series;
    QList<AuxSeries> m_aux; // parallel to m_series
    QList<int> m_seriesGroup;
    QList<std::array<int, 2>> m_seriesCounts; // categories, values as SERIES gives them
    QList<bool> m_numericCategories;
    QList<GroupEntry> m_groups;
    QList<AxisEntry> m_axes;
    std::optional<TextBlock> m_text;
    LegendPlace m_legendPlace;
    bool m_manualPlotArea = false;    // SHTPROPS: the plot area stands where its POS says
    std::optional<QRectF> m_plotArea; // that POS: the primary axes' box with their labels, in fractions
    bool m_plotLayoutGiven = false;   // a CRTLAYOUT12A, automatic or not, which wins over the POS
    ShapeStyle m_scratch;             // formats of blocks this reader does not model
    // Cached points: kind (1 values, 2 categories, 3 bubble sizes) -> series -> point -> value.
    std::map<int, std::map<int, std::map<int, std::pair<std::optional<double>, QString>>>> m_cache;
    std::map<std::pair<int, int>, int> m_cacheFormats; // (kind, series) -> XF of its first number
};

} // namespace plotvane::engine::reader::xls::chartstream
