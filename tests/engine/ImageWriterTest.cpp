// Writing pictures: every format, the scale, and a file write that never leaves a partial file
// nor reports success for one, whatever step of it fails.
#include "engine/output/ImageWriter.h"
#include "engine/output/AtomicFile.h"

#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace plotvane::engine;
using namespace plotvane::engine::output;

namespace {

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

/// The system calls with one of them failing with \a code.
FileCalls failing(const char* step, int code)
{
    FileCalls calls = FileCalls::system();
    const auto fail = [code] {
        errno = code;
        return -1;
    };
    const std::string which = step;
    if (which == "open")
        calls.open = [fail](const char*, int, mode_t) { return fail(); };
    if (which == "write")
        calls.write = [fail](int, const void*, size_t) { return ssize_t(fail()); };
    if (which == "close")
        calls.close = [fail](int fd) {
            ::close(fd);
            return fail();
        };
    if (which == "rename")
        calls.rename = [fail](const char*, const char*) { return fail(); };
    return calls;
}

struct FailedStep
{
    const char* step;
    int code;
    QString reason;
};

void PrintTo(const FailedStep& c, std::ostream* os)
{
    *os << c.step << " " << c.code;
}

class FailingWrite : public testing::TestWithParam<FailedStep>
{
protected:
    plotvane::test::TempDir dir;
};

TEST_P(FailingWrite, keepsTheOldFileLeavesNothingElseAndGivesTheReason)
{
    const QString path = dir.write(u"Book 1-1.jpg"_s, "the image of the last run");
    QString error;
    EXPECT_FALSE(writeFileAtomically(path, QByteArray(100000, 'x'), &error, failing(GetParam().step, GetParam().code)));
    EXPECT_EQ(error, GetParam().reason);
    EXPECT_EQ(contentOf(path), "the image of the last run");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"Book 1-1.jpg"_s});
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(EveryStep, FailingWrite, testing::Values(
    FailedStep{"open",   EACCES, u"Permission denied"_s},
    FailedStep{"open",   EROFS,  u"Read-only file system"_s},
    FailedStep{"write",  ENOSPC, u"No space left on device"_s},
    FailedStep{"write",  EDQUOT, u"Disk quota exceeded"_s},
    FailedStep{"close",  ENOSPC, u"No space left on device"_s},
    FailedStep{"rename", EACCES, u"Permission denied"_s}),
    [](const auto& testInfo) { return std::string(testInfo.param.step) + std::to_string(testInfo.index); });
// clang-format on

TEST(AtomicFileTest, aFullDiskIsReportedAsSuch)
{
    // /dev/full takes no byte: every write fails as on a full disk.
    plotvane::test::TempDir dir;
    FileCalls calls = FileCalls::system();
    calls.open = [](const char*, int, mode_t) { return ::open("/dev/full", O_WRONLY | O_CLOEXEC); };
    const QString path = dir.file(u"chart.png"_s);
    QString error;
    EXPECT_FALSE(writeFileAtomically(path, "a small image", &error, calls));
    EXPECT_EQ(error, u"No space left on device"_s);
    EXPECT_FALSE(QFile::exists(path));
}

TEST(AtomicFileTest, aWriteCutShortByTheFileSizeLimitLeavesNothing)
{
    // The limit lets the first bytes through and refuses the rest, as a disk that fills up
    // half-way does. It applies to this process only and is lifted again at once.
    plotvane::test::TempDir dir;
    const QString path = dir.file(u"chart.jpg"_s);
    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = previous;
    limited.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    QString error;
    const bool written = writeFileAtomically(path, QByteArray(64 * 1024, 'x'), &error);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(error, u"File too large"_s);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST(AtomicFileTest, aReadOnlyFolderIsRefusedWithItsReason)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permission bits do not stop root from writing into a folder";
    plotvane::test::TempDir dir;
    const QString folder = dir.mkdir(u"locked"_s);
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    QString error;
    const bool written = writeFileAtomically(folder + u"/chart.jpg"_s, "image", &error);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(written);
    EXPECT_EQ(error, u"Permission denied"_s);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST(AtomicFileTest, replacesAFileKeepingItsPermissions)
{
    plotvane::test::TempDir dir;
    const QString path = dir.write(u"chart.jpg"_s, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    QString error;
    ASSERT_TRUE(writeFileAtomically(path, "new", &error)) << error.toStdString();
    EXPECT_EQ(contentOf(path), "new");
    struct stat info;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"chart.jpg"_s});
}

/// A picture with a few shapes and a word, for the format tests.
void paintSample(QPainter* painter, const QRectF& rect)
{
    painter->fillRect(rect.adjusted(10, 10, -rect.width() / 2, -10), QColor(200, 30, 40));
    painter->setFont(QFont(u"Carlito"_s, 12));
    painter->drawText(rect.adjusted(rect.width() / 2 + 10, 10, 0, 0), u"Sales"_s);
}

struct FormatCase
{
    ImageFormat format;
    double scale;
    QByteArray start;   ///< how the file begins
    QByteArray content; ///< something it holds: for vectors, the text as text
    QSize written;
};

void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << imageExtension(c.format).toStdString() << " x" << c.scale;
}

class PictureFormats : public testing::TestWithParam<FormatCase>
{};

TEST_P(PictureFormats, areWrittenAtTheirScale)
{
    plotvane::test::TempDir dir;
    const QString path = dir.file(u"picture."_s + imageExtension(GetParam().format));
    ImageSettings settings;
    settings.scale = GetParam().scale;
    QSize written;
    QString error;
    ASSERT_TRUE(writePicture(QSize(200, 100), paintSample, GetParam().format, settings, {}, path, &written, &error))
        << error.toStdString();
    EXPECT_EQ(written, GetParam().written);
    const QByteArray bytes = contentOf(path);
    EXPECT_TRUE(bytes.startsWith(GetParam().start)) << bytes.left(16).toStdString();
    EXPECT_TRUE(bytes.contains(GetParam().content));
    if (GetParam().format == ImageFormat::Jpeg || GetParam().format == ImageFormat::Png) {
        EXPECT_EQ(QImageReader(path).size(), written);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, PictureFormats, testing::Values(
    FormatCase{ImageFormat::Jpeg, 1.0, "\xFF\xD8\xFF", "JFIF",              {200, 100}},
    FormatCase{ImageFormat::Jpeg, 2.0, "\xFF\xD8\xFF", "JFIF",              {400, 200}},
    FormatCase{ImageFormat::Png,  1.5, "\x89PNG",      "IDAT",              {300, 150}},
    FormatCase{ImageFormat::Svg,  2.0, "<?xml",        ">Sales</text>",     {400, 200}},
    FormatCase{ImageFormat::Pdf,  1.0, "%PDF-",        "/FontFile2",        {200, 100}}),
    [](const auto& testInfo) { return imageExtension(testInfo.param.format).toStdString() + std::to_string(testInfo.index); });
// clang-format on

TEST(PictureFormatsTest, pngIsLosslessAndScaledImagesRecordTheirResolution)
{
    plotvane::test::TempDir dir;
    const QString path = dir.file(u"picture.png"_s);
    ImageSettings settings;
    settings.scale = 2;
    QString error;
    ASSERT_TRUE(writePicture(QSize(120, 80), paintSample, ImageFormat::Png, settings, {}, path, nullptr, &error))
        << error.toStdString();
    const QImage read(path);
    const QImage painted = paintImage(QSize(120, 80), 2, paintSample);
    EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), painted);
    EXPECT_NEAR(read.dotsPerMeterX() * 0.0254, 192, 0.5);
}

TEST(PictureFormatsTest, filterNamesAreReadInAnyCase)
{
    EXPECT_EQ(imageFormatNamed(u"jpeg"_s), ImageFormat::Jpeg);
    EXPECT_EQ(imageFormatNamed(u"Png"_s), ImageFormat::Png);
    EXPECT_EQ(imageFormatNamed(u"SVG"_s), ImageFormat::Svg);
    EXPECT_EQ(imageFormatNamed(u"pdf"_s), ImageFormat::Pdf);
    EXPECT_EQ(imageFormatNamed(u"GIF"_s), std::nullopt);
}

} // namespace
