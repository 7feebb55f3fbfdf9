// Workbooks damaged in many small ways, each read and exported: whatever the damage, the engine
// answers with a result or an error and never crashes (run it under the sanitizers).
#include "engine/Workbook.h"

#include "ZipWriter.h"
#include "support/TempDir.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace plotvane::engine;
using namespace plotvane::engine::model;
using namespace plotvane::engine::package;

namespace {

// One random edit of \a bytes: cut it short, repeat a slice, drop a slice, or put an extreme
// number or stray markup in place of a few bytes.
QByteArray mutated(QByteArray bytes, QRandomGenerator& random)
{
    if (bytes.isEmpty())
        return bytes;
    const qsizetype at = random.bounded(bytes.size());
    const qsizetype length = std::min<qsizetype>(bytes.size() - at, random.bounded(1, 64));
    static const QByteArray inserts[] = {
        "-1", "99999999999",           "1e308",      "NaN", "<", "&amp;", "\"", "<c:pt idx=\"2147483647\">",
        "</", "<mc:AlternateContent>", "<xdr:grpSp>"};
    switch (random.bounded(4)) {
    case 0:
        return bytes.left(at);
    case 1:
        return bytes.insert(at, bytes.mid(at, length));
    case 2:
        return bytes.remove(at, length);
    default:
        return bytes.replace(at, std::min<qsizetype>(length, 4), inserts[random.bounded(int(std::size(inserts)))]);
    }
}

TEST(MutationTest, damagedWorkbooksNeverCrashTheEngine)
{
    QRandomGenerator random(20240611);
    const auto original = plotvane::test::minimalWorkbook(plotvane::test::columnChartXml({1, 5, 3, 4}), 2);
    plotvane::test::TempDir dir;
    int opened = 0;
    int exported = 0;
    for (int i = 0; i < 300; ++i) {
        auto parts = original;
        const int edits = random.bounded(1, 4);
        for (int e = 0; e < edits; ++e) {
            auto& part = parts[random.bounded(int(parts.size()))];
            part.second = mutated(part.second, random);
        }
        const QString path = dir.file(u"book%1.xlsx"_s.arg(i));
        ASSERT_TRUE(plotvane::test::writeZip(path, parts));
        QString error;
        auto workbook = Workbook::open(path, &error);
        if (!workbook) {
            EXPECT_TRUE(error.startsWith(u"\"book%1.xlsx\""_s.arg(i))) << error.toStdString();
            continue;
        }
        ++opened;
        for (int w = 1; w <= workbook->worksheetCount(); ++w) {
            const int count = workbook->chartObjectCount(w, &error);
            for (int c = 1; c <= count; ++c) {
                Issues issues;
                exported += workbook->exportChartObject(w, c, dir.file(u"image.jpg"_s), u"JPEG"_s, &error, &issues);
            }
        }
    }
    // The damage must leave enough workbooks readable for the export paths to be exercised.
    EXPECT_GT(opened, 100);
    EXPECT_GT(exported, 50);
}

} // namespace
