// Every workbook of the shared corpus (real files saved by Excel), exported as the command does,
// writes exactly the images listed in expected.json, each a JPEG of the listed size.
#include "cli/ExportCommand.h"
#include "host/InProcessSpreadsheetHost.h"

#include "CorpusExpectations.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <gtest/gtest.h>

using namespace plotvane;
using namespace Qt::StringLiterals;

namespace {

QStringList imagesIn(const QString& folder)
{
    QStringList names = QDir(folder).entryList({u"*.jpg"_s}, QDir::Files, QDir::Name);
    names.sort();
    return names;
}

TEST(CorpusExport, EveryWorkbookWritesTheExpectedImages)
{
    if (!test::corpusPresent())
        GTEST_SKIP() << test::corpusAbsence();
    const QMap<QString, test::ExpectedExport> corpus = test::corpusExpectations();
    ASSERT_FALSE(corpus.isEmpty()) << "expected.json lists no workbook";

    // In-process hosts: the same engine as plotvane-host, without a process per workbook.
    host::InProcessHostFactory hosts;
    test::TempDir dir;
    int index = 0;
    for (auto it = corpus.begin(); it != corpus.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        // A copy of its own, since chart sheet images land beside the workbook.
        const QString folder = dir.mkdir(QString::number(++index));
        const QString out = dir.mkdir(QString::number(index) + u"/out"_s);
        const QString workbook = folder + u'/' + QFileInfo(it.key()).fileName();
        ASSERT_TRUE(QFile::copy(test::corpusFolder() + u'/' + it.key(), workbook));

        QString outText, errText;
        QTextStream outStream(&outText), errStream(&errText);
        cli::ExportCommand({outStream, errStream}, hosts).execute({u"--out"_s, out, workbook});

        EXPECT_EQ(imagesIn(out), test::namesOf(it->embedded)) << errText.toStdString();
        QStringList beside = imagesIn(folder);
        EXPECT_EQ(beside, test::namesOf(it->chartSheets)) << errText.toStdString();
        for (const test::ExpectedImage& image : it->embedded) {
            QSize size;
            if (!QFile::exists(out + u'/' + image.name))
                continue; // already counted as a wrong name
            EXPECT_TRUE(test::isValidJpeg(out + u'/' + image.name, &size)) << image.name.toStdString();
            if (image.size.isValid()) {
                EXPECT_TRUE(test::closeInSize(size, image.size, it->widthsCertain))
                    << image.name.toStdString() << ": " << size.width() << "x" << size.height() << ", expected "
                    << image.size.width() << "x" << image.size.height();
            }
        }
        for (const QString& name : beside) {
            QSize size;
            EXPECT_TRUE(test::isValidJpeg(folder + u'/' + name, &size)) << name.toStdString();
        }
        QDir(folder).removeRecursively(); // keeps the temporary folder small
    }
}

} // namespace
