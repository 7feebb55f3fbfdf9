// Draws the pointer and icon files that Plotvane reads beside its executable and writes them
// into the folder named on the command line:
//   HAND-M.CUR    the hand pointer shown over the main window's buttons
//   drag.ico      the pointer of the workbook list while an entry is carried
//   plotvane.ico  the application icon, 32 x 32 (24-bit), 256 x 256 (PNG), 128 x 128, 48 x 48
// It paints into QImage only, so it needs no display.

#include "Artwork.h"
#include "IconFile.h"

#include <QDir>
#include <QString>

#include <cstdio>

using namespace plotvane::resources;

namespace {

bool save(const IconFile& file, const QDir& folder, const QString& name)
{
    QString error;
    if (file.save(folder.filePath(name), &error))
        return true;
    std::fprintf(stderr, "Cannot write %s: %s\n", qPrintable(folder.filePath(name)), qPrintable(error));
    return false;
}

IconFile handPointer()
{
    IconFile file(IconFile::Type::Cursor);
    file.addImage(drawHandPointer(), IconFile::Encoding::Bmp32, HandPointerHotSpot);
    return file;
}

IconFile dragIcon()
{
    IconFile file(IconFile::Type::Icon);
    file.addImage(drawDragIcon(), IconFile::Encoding::Bmp32);
    return file;
}

IconFile applicationIcon()
{
    IconFile file(IconFile::Type::Icon);
    file.addImage(drawApplicationIcon(32), IconFile::Encoding::Bmp24);
    file.addImage(drawApplicationIcon(256), IconFile::Encoding::Png);
    file.addImage(drawApplicationIcon(128), IconFile::Encoding::Bmp32);
    file.addImage(drawApplicationIcon(48), IconFile::Encoding::Bmp32);
    return file;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "Usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "Cannot create the folder %s\n", argv[1]);
        return 1;
    }
    const bool ok = save(handPointer(), folder, QStringLiteral("HAND-M.CUR"))
                    && save(dragIcon(), folder, QStringLiteral("drag.ico"))
                    && save(applicationIcon(), folder, QStringLiteral("plotvane.ico"));
    return ok ? 0 : 1;
}
