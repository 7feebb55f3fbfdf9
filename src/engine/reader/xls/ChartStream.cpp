#include "engine/reader/xls/ChartStream.h"

#include "engine/reader/xls/BiffRecords.h"
#include "engine/reader/xls/ChartReader.h"

using namespace Qt::StringLiterals;

namespace plotvane::engine::reader::xls {

using namespace plotvane::engine::model;

using chartstream::ChartReader;

bool readChartStream(const QByteArray& stream, qint64 offset, const Globals& globals, Chart* chart, QString* error)
{
    RecordReader reader(stream, offset);
    Record r;
    if (!reader.next(&r) || r.type != rt::Bof) {
        *error = u"its chart does not start with a BOF record"_s;
        return false;
    }
    ChartReader chartReader(globals, chart);
    int depth = 1;
    while (reader.next(&r)) {
        if (r.type == rt::Bof) {
            ++depth;
            continue;
        }
        if (r.type == rt::Eof) {
            if (--depth == 0) {
                chartReader.finish();
                return true;
            }
            continue;
        }
        // An OBJ in the chart's own substream is a shape drawn over it (a text box, a line),
        // which the image leaves out and says so.
        if (depth == 1 && r.type == rt::Obj)
            chart->userShapes = true;
        if (depth == 1)
            chartReader.record(r);
    }
    *error = reader.damaged() ? u"its chart has a record that runs past the end of the workbook stream"_s
                              : u"its chart ends before its EOF record"_s;
    return false;
}

} // namespace plotvane::engine::reader::xls
