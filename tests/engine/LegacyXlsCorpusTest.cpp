// The Excel 97-2003 workbooks of the shared legacy corpus against the images LibreOffice finds in
// them (expected-libreoffice.json, in this program's naming as LibreOffice numbers sheets).
//
// LibreOffice keeps no chart sheets in .xls files: it turns each into a sheet holding one chart,
// so its "<sheet>-1" for a chart sheet is this program's "<chart sheet>-0", and its sheet
// numbers count chart sheets among the worksheets. It measures .xls columns in the font's exact
// digit width (about 7.4 px for 10 pt Arial) where Excel rounds it to whole pixels (7), as this
// program does for every workbook, so its widths run up to 6% wider (WithChart: 558 px, where
// its own reading of the workbook saved as .xlsb gives 540 and this program 538); widths are
// compared within that margin, heights within 12 px.
// Chart sheets are sized by their page, which LibreOffice does not do; only their names count.
#include "engine/Workbook.h"

#include "engine/reader/xls/XlsWorkbook.h"

#include "support/Corpus.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <iostream>

using namespace Qt::StringLiterals;
using namespace plotvane::engine;

namespace {

QString legacyDir()
{
    return plotvane::test::corpusFolder() + u"/legacy"_s;
}

// This program's name ("<worksheet>-<chart>" or "<chart sheet>-0") for LibreOffice's sheet
// \a sheet (1-based over worksheets and chart sheets in workbook order) and chart \a chart.
QString ourName(const reader::xls::Globals& globals, int sheet, int chart)
{
    int position = 0, worksheet = 0, chartSheet = 0;
    for (const reader::xls::SheetInfo& info : globals.sheets) {
        if (info.kind == reader::xls::SheetInfo::Kind::Other)
            continue;
        ++position;
        const bool isChartSheet = info.kind == reader::xls::SheetInfo::Kind::ChartSheet;
        (isChartSheet ? chartSheet : worksheet) += 1;
        if (position == sheet)
            return isChartSheet ? u"%1-0"_s.arg(chartSheet) : u"%1-%2"_s.arg(worksheet).arg(chart);
    }
    return {};
}

// The images this program writes for \a book, by name, with their sizes.
QHash<QString, QSize> ourImages(Workbook& book, QString* error)
{
    QHash<QString, QSize> images;
    for (int w = 1; w <= book.worksheetCount(); ++w) {
        const int count = book.chartObjectCount(w, error);
        for (int c = 1; c <= count; ++c) {
            LoadedChart chart;
            if (book.loadChartObject(w, c, &chart, error))
                images.insert(u"%1-%2"_s.arg(w).arg(c), chart.size);
        }
    }
    for (int k = 1; k <= book.chartSheetCount(); ++k) {
        LoadedChart chart;
        if (book.loadChartSheet(k, &chart, error))
            images.insert(u"%1-0"_s.arg(k), chart.size);
    }
    return images;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(LegacyXlsCorpus, workbooksGiveTheImagesLibreOfficeFinds)
{
    QFile file(legacyDir() + u"/expected-libreoffice.json"_s);
    if (!file.open(QIODevice::ReadOnly))
        GTEST_SKIP() << plotvane::test::corpusAbsence();
    const QJsonObject all = QJsonDocument::fromJson(file.readAll()).object();
    int expected = 0, matched = 0;
    QStringList misses;
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (!it.key().endsWith(u".xls"_s))
            continue;
        const QString path = legacyDir() + it.key().mid(int(qstrlen("legacy")));
        QString error;
        auto book = Workbook::open(path, &error);
        auto globals = reader::xls::XlsWorkbook::open(fileBytes(path), &error);
        ASSERT_TRUE(book && globals) << error.toStdString();
        const QHash<QString, QSize> ours = ourImages(*book, &error);
        const QString base = QFileInfo(path).completeBaseName();
        for (const QJsonValue& v : it.value().toArray()) {
            const QJsonObject image = v.toObject();
            const QStringList numbers =
                image.value(u"image"_s).toString().mid(int(base.size()) + 1).chopped(4).split(u'-');
            const QJsonArray size = image.value(u"size"_s).toArray();
            const QSize theirs(size.at(0).toInt(), size.at(1).toInt());
            const QString name = ourName(globals->globals(), numbers.value(0).toInt(), numbers.value(1).toInt());
            ++expected;
            const auto found = ours.constFind(name);
            const bool chartSheet = name.endsWith(u"-0"_s);
            const bool sized =
                found != ours.constEnd()
                && (chartSheet
                    || (std::abs(found->height() - theirs.height()) <= 12
                        && std::abs(found->width() - theirs.width()) <= std::max(12, theirs.width() * 6 / 100)));
            if (sized)
                ++matched;
            else
                misses.append(
                    u"%1 %2 (LibreOffice %3 x %4)"_s.arg(base, name).arg(theirs.width()).arg(theirs.height()));
        }
    }
    ASSERT_GT(expected, 0);
    // The goal for workbooks not seen: nine in ten of LibreOffice's images.
    EXPECT_GE(matched * 10, expected * 9) << "missed: " << misses.join(u"; "_s).toStdString();
    if (!misses.isEmpty())
        std::cout << "[ INFO     ] " << matched << " of " << expected
                  << " images; missed: " << misses.join(u"; "_s).toStdString() << std::endl;
}

// Workbooks LibreOffice shows no chart of still open or fail with their reason.
TEST(LegacyXlsCorpus, workbooksWithoutChartsOpenOrSayWhy)
{
    if (!QFileInfo::exists(legacyDir()))
        GTEST_SKIP() << plotvane::test::corpusAbsence();
    QString error;
    auto blank = Workbook::open(legacyDir() + u"/sheetjs/BlankSheetTypes.xls"_s, &error);
    ASSERT_TRUE(blank) << error.toStdString();
    // A worksheet, a chart sheet, a macro sheet and a dialog sheet.
    EXPECT_EQ(blank->worksheetCount(), 1);
    EXPECT_EQ(blank->chartSheetCount(), 1);
    EXPECT_FALSE(Workbook::open(legacyDir() + u"/sheetjs-biff5/pivot_table_test.xls"_s, &error));
    EXPECT_EQ(error, u"\"pivot_table_test.xls\" is an Excel 5.0/95 workbook, a format older than Excel 97 that cannot "
                     "be read; save it in Excel as .xlsx or as an Excel 97-2003 workbook"_s);
}

// Real workbooks changed at seeded places: every record kind Excel writes meets broken lengths,
// counts and offsets, and each workbook still opens, loads and draws or fails with an error.
TEST(LegacyXlsCorpus, mutatedWorkbooksFailCleanly)
{
    if (!QFileInfo::exists(legacyDir()))
        GTEST_SKIP() << plotvane::test::corpusAbsence();
    plotvane::test::TempDir dir;
    quint32 seed = 2024;
    for (const char* name :
         {"poi/WithThreeCharts.xls", "poi/45538_classic_Footer.xls", "phpspreadsheet/chartsheet.xls"}) {
        const QByteArray original = fileBytes(legacyDir() + u"/"_s + QString::fromUtf8(name));
        ASSERT_FALSE(original.isEmpty()) << name;
        for (int round = 0; round < 150; ++round) {
            QByteArray mutated = original;
            // A few bytes past the container's header, where the workbook stream lies.
            for (int k = 0; k < 4; ++k) {
                seed = seed * 1103515245u + 12345u;
                const qsizetype at = 512 + qsizetype(seed >> 8) % (mutated.size() - 512);
                mutated[at] = char(seed >> 24);
            }
            QString error;
            auto book = Workbook::open(dir.write(u"m.xls"_s, mutated), &error);
            if (!book)
                continue;
            for (int w = 1; w <= book->worksheetCount(); ++w)
                for (int c = 1; c <= book->chartObjectCount(w, &error); ++c)
                    book->exportChartObject(w, c, dir.file(u"m.jpg"_s), u"JPEG"_s, &error);
            for (int k = 1; k <= book->chartSheetCount(); ++k)
                book->exportChartSheet(k, dir.file(u"m.jpg"_s), u"JPEG"_s, &error);
        }
    }
}

} // namespace
