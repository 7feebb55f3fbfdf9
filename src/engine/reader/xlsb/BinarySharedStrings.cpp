#include "engine/reader/xlsb/BinarySharedStrings.h"

#include "engine/reader/xlsb/RecordReader.h"
#include "engine/reader/xlsb/RecordTypes.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace plotvane::engine::reader::xlsb {

using namespace plotvane::engine::package;

bool readSharedStrings(ZipPackage& package, const QString& partName, const std::vector<int>& wanted,
                       QHash<int, QString>* strings, QString* error)
{
    if (wanted.empty())
        return true;
    int index = -1;
    // The counts of BrtBeginSst are not trusted to size anything: the list grows by the items
    // actually read, which the part's size bounds.
    const PartShape shape{rt::BeginSst, rt::EndSst, "shared strings", "its list of strings"};
    return readPart(
        package, partName, shape,
        [&](const Record& r, QString* problem) {
            if (r.type != rt::SstItem)
                return true;
            ++index;
            if (!std::binary_search(wanted.begin(), wanted.end(), index))
                return index < wanted.back();
            // BrtSSTItem holds a RichStr: flags, then the text; runs and phonetic text follow.
            Fields f(r.data);
            f.u8();
            const QString text = f.wideString();
            if (!f.ok()) {
                *problem = shortRecord(partName, u"shared string"_s, r);
                return false;
            }
            strings->insert(index, text);
            return index < wanted.back();
        },
        error);
}

} // namespace plotvane::engine::reader::xlsb
