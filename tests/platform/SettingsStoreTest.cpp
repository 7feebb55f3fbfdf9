#include "platform/SettingsStore.h"
#include "platform/Error.h"

#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace plotvane;
using platform::FileSettingsStore;

TEST(SettingsStore, MissingKeyGivesTheDefault)
{
    test::TempDir dir;
    FileSettingsStore store(dir.file(QStringLiteral("Tarnhollow.conf")));
    EXPECT_EQ(store.get(QStringLiteral("Extension"), QStringLiteral("xl*")), QStringLiteral("xl*"));
    EXPECT_EQ(store.get(QStringLiteral("Snapshot"), QStringLiteral("False")), QStringLiteral("False"));
}

TEST(SettingsStore, WrittenValueIsOnDiskAtOnceAndReadBackExactly)
{
    test::TempDir dir;
    const QString file = dir.file(QStringLiteral("Tarnhollow.conf"));
    const QString odd = QStringLiteral("/data/Q1 – €, naïve 数据/;=[x] \"q\"\\") + QChar(0x01) + QChar(0xFF);
    {
        FileSettingsStore store(file);
        store.put(QStringLiteral("Text1"), odd);
        store.put(QStringLiteral("Empty"), QString());
    }
    ASSERT_TRUE(QFile::exists(file));
    FileSettingsStore other(file); // as a second copy of the program would read it
    EXPECT_EQ(other.get(QStringLiteral("Text1"), QString()), odd);
    // An empty text is a value, not an absent key.
    EXPECT_EQ(other.get(QStringLiteral("Empty"), QStringLiteral("default")), QString());
}

TEST(SettingsStore, KeysLiveInTheProgramsSection)
{
    test::TempDir dir;
    const QString file = dir.file(QStringLiteral("Tarnhollow.conf"));
    FileSettingsStore store(file);
    store.put(QStringLiteral("LastFolder"), QStringLiteral("/srv/data"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray content = f.readAll();
    EXPECT_TRUE(content.contains("[Plotvane]")) << content.constData();
    EXPECT_TRUE(content.contains("LastFolder=/srv/data")) << content.constData();
}

TEST(SettingsStore, DefaultFileIsTarnhollowConfInTheConfigurationFolder)
{
    EXPECT_EQ(FileSettingsStore::defaultFilePath(),
              QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                  + QStringLiteral("/Tarnhollow.conf"));
    // Tests run with a private configuration folder, never the user's own.
    EXPECT_TRUE(FileSettingsStore::defaultFilePath().contains(QStringLiteral("plotvane-test-home")));
}

TEST(SettingsStore, UnwritableStoreFailsWithItsPath)
{
    test::TempDir dir;
    // A folder where the file should be cannot be written, even by root.
    const QString file = dir.mkdir(QStringLiteral("Tarnhollow.conf"));
    FileSettingsStore store(file);
    try {
        store.put(QStringLiteral("Text1"), QStringLiteral("/out/"));
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("Text1"))) << e.what();
        EXPECT_TRUE(e.description().contains(file)) << e.what();
    }
}
