// Loads the files the build put beside the program the way Qt will, and says what it found:
//   plotvane_resources_check PROGRAM-FOLDER
// Exit code 0 when every file loads with the expected images, 1 otherwise.

#include "Artwork.h"
#include "resources/ApplicationIcon.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QSet>

#include <cstdio>

using namespace plotvane::resources;

namespace {

struct Check
{
    bool ok = true;

    void expect(bool condition, const char* what)
    {
        std::printf("  %s %s\n", condition ? "ok  " : "FAIL", what);
        ok = ok && condition;
    }
};

// Qt reads .cur files as images but does not report the hot spot, so take it from the first
// directory entry: bytes 10-11 hold x, bytes 12-13 y.
QPoint cursorHotSpot(const QByteArray& file)
{
    if (file.size() < 22)
        return {-1, -1};
    auto uint16At = [&](int i) { return int(quint8(file.at(i))) | int(quint8(file.at(i + 1))) << 8; };
    return {uint16At(10), uint16At(12)};
}

void checkHandPointer(Check& check, const QString& path)
{
    std::printf("%s\n", qPrintable(path));
    QFile file(path);
    check.expect(file.open(QIODevice::ReadOnly), "opens");
    const QByteArray bytes = file.readAll();
    check.expect(bytes.size() > 6 && bytes.at(2) == 2, "cursor type 2");

    const QByteArray format = QImageReader::imageFormat(path);
    std::printf("  format %s\n", format.constData());
    check.expect(format == "cur" || format == "ico", "read by the ico plugin");
    const QImage image = QImageReader(path).read();
    check.expect(image.size() == QSize(32, 32), "32 x 32");

    const QPoint hotSpot = cursorHotSpot(bytes);
    std::printf("  hot spot (%d, %d)\n", hotSpot.x(), hotSpot.y());
    check.expect(hotSpot == HandPointerHotSpot, "hot spot as drawn");
    check.expect(image.rect().contains(hotSpot) && qAlpha(image.pixel(hotSpot)) == 255, "hot spot on the outline");
    check.expect(image.rect().contains(hotSpot) && hotSpot.y() == 0, "nothing above the fingertip");

    const QPixmap pixmap(path);
    const QCursor cursor(pixmap, hotSpot.x(), hotSpot.y());
    check.expect(!pixmap.isNull() && cursor.hotSpot() == hotSpot, "QPixmap and QCursor take it");
}

void checkDragIcon(Check& check, const QString& path)
{
    std::printf("%s\n", qPrintable(path));
    QImageReader reader(path);
    const QImage image = reader.read();
    check.expect(image.size() == QSize(32, 32), "32 x 32");
    check.expect(image.hasAlphaChannel() && qAlpha(image.pixel(0, 0)) == 0, "transparent corner");
    check.expect(qAlpha(image.pixel(16, 16)) == 255, "opaque centre");
    check.expect(!QPixmap(path).isNull(), "QPixmap loads it");
}

void checkApplicationIcon(Check& check, const QString& path)
{
    std::printf("%s\n", qPrintable(path));
    QImageReader reader(path);
    check.expect(reader.imageCount() == 4, "four images");
    QSet<int> sides;
    for (int i = 0; i < reader.imageCount(); ++i) {
        check.expect(reader.jumpToImage(i), "jumps to the image");
        const QImage image = reader.read();
        std::printf("  image %d: %dx%d, stored at %s bits, alpha %s\n", i, image.width(), image.height(),
                    qPrintable(image.text(QStringLiteral("_q_icoOrigDepth"))), image.hasAlphaChannel() ? "yes" : "no");
        check.expect(!image.isNull() && image.width() == image.height(), "square image");
        sides.insert(image.width());
    }
    check.expect(sides == QSet<int>{32, 48, 128, 256}, "sizes 32, 48, 128 and 256");

    const QIcon icon(applicationIconPath());
    const QList<QSize> sizes = icon.availableSizes();
    std::printf("  %s: %d sizes\n", qPrintable(applicationIconPath()), int(sizes.size()));
    check.expect(sizes.size() == 4, "the embedded icon offers all four sizes");
    check.expect(icon.pixmap(QSize(256, 256)).size() == QSize(256, 256), "256 x 256 pixmap");
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "Usage: %s PROGRAM-FOLDER\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    Check check;
    checkHandPointer(check, folder.filePath(QStringLiteral("HAND-M.CUR")));
    checkDragIcon(check, folder.filePath(QStringLiteral("drag.ico")));
    checkApplicationIcon(check, folder.filePath(QStringLiteral("plotvane.ico")));
    check.expect(QFile::exists(folder.filePath(QStringLiteral("x/o.cjs"))), "x/o.cjs beside the program");
    return check.ok ? 0 : 1;
}
