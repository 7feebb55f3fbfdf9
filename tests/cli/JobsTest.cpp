// plotvane-export --jobs: workbooks exported side by side write the same files and report the
// same lines and records, in the same order, as one after another.
#include "TestWorkbooks.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using namespace plotvane;
using namespace Qt::StringLiterals;

namespace {

/// What one run of the command left: its output, and every image with the hash of its bytes.
struct Outcome
{
    int exitCode = -1;
    QString out;
    QString err;
    QMap<QString, QByteArray> images; ///< path under the test folder -> SHA-256

    friend bool operator==(const Outcome&, const Outcome&) = default;
};

class Jobs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto write = [&](const QString& name, const test::WorkbookShape& shape) {
            const QString path = folder.file(name);
            QDir().mkpath(QFileInfo(path).path());
            ASSERT_TRUE(test::writeChartWorkbook(path, shape));
            workbooks.append(path);
        };
        write(u"in/Two charts.xlsx"_s, {{2}, {}, 1, 5});
        // Two workbooks whose images have the same names: the later one's must win.
        write(u"in/first/Same.xlsx"_s, {{1}, {}, 0, 4});
        workbooks.append(folder.write(u"in/Broken.xlsx"_s, "not a workbook"));
        write(u"in/second/Same.xlsx"_s, {{1}, {}, 0, 9});
        for (int i = 1; i <= 4; ++i)
            write(u"in/Book %1.xlsx"_s.arg(i), {{1, 1}, {}, 0, 3 + i});
        out = folder.mkdir(u"out"_s);
    }

    Outcome run(const QStringList& options, const QStringList& which)
    {
        // Every run starts from no images at all, those beside the workbooks included.
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        for (QDirIterator it(folder.path(), {u"*.jpg"_s}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            QFile::remove(it.next());

        QProcess command;
        command.start(QStringLiteral(PLOTVANE_PROGRAM_DIR "/plotvane-export"),
                      QStringList{u"--out"_s, out, u"--json"_s, u"-"_s} + options + which);
        EXPECT_TRUE(command.waitForFinished(300000));
        Outcome outcome{command.exitCode(),
                        QString::fromUtf8(command.readAllStandardOutput()),
                        QString::fromUtf8(command.readAllStandardError()),
                        {}};
        for (QDirIterator it(folder.path(), {u"*.jpg"_s}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString path = it.next();
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            outcome.images.insert(path.mid(folder.path().size()),
                                  QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
        }
        return outcome;
    }

    test::TempDir folder;
    QStringList workbooks;
    QString out;
};

TEST_F(Jobs, SideBySideWritesAndReportsWhatOneAfterAnotherDoes)
{
    const Outcome one = run({u"--jobs"_s, u"1"_s}, workbooks);
    EXPECT_EQ(one.exitCode, 1);
    EXPECT_EQ(one.err.count(u'\n'), 1) << one.err.toStdString();
    EXPECT_TRUE(one.err.startsWith(u"plotvane-export: "_s + workbooks[2] + u": "_s)) << one.err.toStdString();
    // 3 images of the first workbook, 1 and 1 of the two of the same name (one file), 2 of each of
    // the last four; one JSON record each, and one for the error.
    EXPECT_EQ(one.images.size(), 3 + 1 + 4 * 2);
    EXPECT_EQ(one.out.count(u'\n'), 3 + 1 + 1 + 4 * 2 + 1);

    for (const char* jobs : {"2", "3"}) {
        const Outcome parallel = run({u"--jobs"_s, QString::fromLatin1(jobs)}, workbooks);
        EXPECT_EQ(parallel.exitCode, one.exitCode) << jobs;
        EXPECT_EQ(parallel.err, one.err) << jobs;
        EXPECT_EQ(parallel.out, one.out) << jobs;
        EXPECT_EQ(parallel.images, one.images) << jobs;
    }

    // The image of the same name is the later workbook's.
    const QString sameName = u"/out/Same 1-1.jpg"_s;
    const Outcome later = run({}, {workbooks[3]});
    ASSERT_TRUE(later.images.contains(sameName));
    EXPECT_EQ(one.images.value(sameName), later.images.value(sameName));
}

} // namespace
