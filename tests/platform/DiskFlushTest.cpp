// Flushing a run's files to the disk: one flush a file system, missing files passed over, and a
// failure given with its reason and folder.
#include "platform/DiskFlush.h"

#include "support/TempDir.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>

using namespace plotvane;
using namespace Qt::StringLiterals;

namespace {

TEST(DiskFlushTest, FlushesEachFileSystemOnceAndPassesOverMissingFiles)
{
    test::TempDir dir;
    const QStringList files{dir.write(u"Book 1-1.jpg"_s, "a"), dir.file(u"gone.jpg"_s),
                            dir.write(u"Book 1-2.jpg"_s, "b")};
    int flushes = 0;
    QString folder;
    EXPECT_EQ(platform::flushToDisk(files, &folder,
                                    [&](int) {
                                        ++flushes;
                                        return 0;
                                    }),
              QString());
    EXPECT_EQ(flushes, 1);
    EXPECT_TRUE(folder.isEmpty());

    // The real system call, on this machine's temporary folder.
    EXPECT_EQ(platform::flushToDisk(files), QString());
}

TEST(DiskFlushTest, AFailureGivesTheSystemsReasonAndTheFolder)
{
    test::TempDir dir;
    const QString image = dir.write(u"Book 1-1.jpg"_s, "a");
    QString folder;
    EXPECT_EQ(platform::flushToDisk({image}, &folder,
                                    [](int) {
                                        errno = EIO;
                                        return -1;
                                    }),
              u"Input/output error"_s);
    EXPECT_EQ(folder, QFileInfo(image).absolutePath());
}

} // namespace
