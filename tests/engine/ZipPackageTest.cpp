// Streaming a part, inflated where it is read or on a thread of its own ahead of the reader: the
// same bytes in the same order, the same early stop, and the same errors when the part's data is
// damaged or passes a limit, with the chunks before the damage delivered first.
#include "engine/package/ZipPackage.h"

#include "ZipWriter.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace Qt::StringLiterals;
using namespace plotvane::engine::package;

namespace {

constexpr std::size_t Chunk = 4096;

// Rows of numbers that deflate to something long enough to damage in the middle.
QByteArray sheetBytes()
{
    QByteArray bytes;
    for (int r = 1; bytes.size() < 400 * 1024; ++r)
        bytes += "<row r=\"" + QByteArray::number(r) + "\"><c><v>" + QByteArray::number((r * 7919) % 100003)
                 + "</v></c></row>";
    return bytes;
}

// Writes a package holding sheetBytes() as "sheet.xml" to \a path, its deflated data overwritten
// in the middle when \a damaged.
bool writePackage(const QString& path, bool damaged)
{
    if (!plotvane::test::writeZip(path, {{u"sheet.xml"_s, sheetBytes()}}))
        return false;
    if (!damaged)
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray zip = file.readAll();
    // The data runs from the local header (30 bytes and the name) to the central directory.
    const qsizetype start = 30 + 9;
    const qsizetype end = zip.indexOf("PK\x01\x02");
    zip.replace((start + end) / 2, 64, QByteArray(64, '\xFF'));
    return file.seek(0) && file.write(zip) == zip.size();
}

// How a part is inflated: where it is read, or ahead of the reader on a second thread.
struct Inflating
{
    const char* name;
    std::int64_t readAhead;
};

class ZipStreamTest : public testing::TestWithParam<Inflating>
{
protected:
    std::unique_ptr<ZipPackage> open(bool damaged, ZipLimits limits = {})
    {
        limits.readAhead = GetParam().readAhead;
        const QString path = m_dir.file(u"book.xlsx"_s);
        EXPECT_TRUE(writePackage(path, damaged));
        QString error;
        auto package = ZipPackage::open(path, &error, limits);
        EXPECT_TRUE(package) << error.toStdString();
        return package;
    }

    plotvane::test::TempDir m_dir;
};

TEST_P(ZipStreamTest, deliversThePartInOrder)
{
    const auto package = open(false);
    ASSERT_TRUE(package);
    QByteArray streamed;
    int chunks = 0;
    QString error;
    EXPECT_TRUE(package->stream(
        u"sheet.xml"_s,
        [&](const char* data, std::size_t size) {
            streamed.append(data, qsizetype(size));
            ++chunks;
            return true;
        },
        &error, Chunk))
        << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(streamed, sheetBytes());
    EXPECT_EQ(chunks, (sheetBytes().size() + qsizetype(Chunk) - 1) / qsizetype(Chunk));
}

TEST_P(ZipStreamTest, stopsWhenTheReaderStops)
{
    // The inflating thread fills every chunk it may hold ahead and waits; stopping must still
    // end it, with no error.
    const auto package = open(false);
    ASSERT_TRUE(package);
    int chunks = 0;
    QString error;
    EXPECT_TRUE(package->stream(
        u"sheet.xml"_s, [&](const char*, std::size_t) { return ++chunks < 2; }, &error, Chunk));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(chunks, 2);
}

TEST_P(ZipStreamTest, damagedDataFailsAfterTheChunksBeforeIt)
{
    const auto package = open(true);
    ASSERT_TRUE(package);
    QByteArray streamed;
    QString error;
    EXPECT_FALSE(package->stream(
        u"sheet.xml"_s,
        [&](const char* data, std::size_t size) {
            streamed.append(data, qsizetype(size));
            return true;
        },
        &error, Chunk));
    EXPECT_TRUE(error.startsWith(u"part sheet.xml is corrupt: "_s)) << error.toStdString();
    ASSERT_GT(streamed.size(), 0);
    // The chunks before the damage (in the middle of the data) came first, in order.
    ASSERT_GE(streamed.size(), 64 * 1024);
    EXPECT_EQ(streamed.left(64 * 1024), sheetBytes().left(64 * 1024));

    // A reader that stops at the last chunk before the damage never hears of it, though the
    // thread inflating ahead met the damage while the reader held that chunk.
    const qsizetype sound = streamed.size();
    qsizetype read = 0;
    error.clear();
    EXPECT_TRUE(package->stream(
        u"sheet.xml"_s,
        [&](const char*, std::size_t size) {
            read += qsizetype(size);
            if (read < sound)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            return false;
        },
        &error, Chunk));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
}

TEST_P(ZipStreamTest, limitsCountWhatIsInflated)
{
    ZipLimits limits;
    limits.streamed = 100 * 1024;
    const auto package = open(false, limits);
    ASSERT_TRUE(package);
    qsizetype streamed = 0;
    QString error;
    EXPECT_FALSE(package->stream(
        u"sheet.xml"_s,
        [&](const char*, std::size_t size) {
            streamed += qsizetype(size);
            return true;
        },
        &error, Chunk));
    EXPECT_EQ(error, u"part sheet.xml is larger than 100 KB when inflated"_s);
    EXPECT_EQ(streamed, 100 * 1024);
}

INSTANTIATE_TEST_SUITE_P(Inflating, ZipStreamTest,
                         testing::Values(Inflating{"whereRead", std::int64_t(1) << 40}, Inflating{"ahead", 0}),
                         [](const testing::TestParamInfo<Inflating>& p) { return std::string(p.param.name); });

} // namespace
