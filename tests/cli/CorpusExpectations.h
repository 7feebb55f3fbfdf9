#pragma once
// The workbooks of the shared corpus and the images a correct export writes for each
// (expected.json beside them).

#include "support/Corpus.h"

#include <QFile>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSize>
#include <QString>
#include <QStringList>

namespace plotvane::test {

/// One expected image: its file name and, for embedded charts, its size (empty when unknown).
struct ExpectedImage
{
    QString name;
    QSize size;
};

struct ExpectedExport
{
    QList<ExpectedImage> embedded;
    QList<ExpectedImage> chartSheets;
    /// False when the listed widths rest on an assumed digit width (a normal font other than
    /// Calibri 11 or Arial 10); only the heights are certain then.
    bool widthsCertain = true;
};

/// Workbook path relative to the corpus folder -> its images. Empty when the corpus is absent.
inline QMap<QString, ExpectedExport> corpusExpectations()
{
    QMap<QString, ExpectedExport> all;
    QFile file(corpusFolder() + QStringLiteral("/expected.json"));
    if (!file.open(QIODevice::ReadOnly))
        return all;
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    const auto images = [](const QJsonArray& entries) {
        QList<ExpectedImage> list;
        for (const QJsonValue& e : entries) {
            const QJsonObject o = e.toObject();
            QSize size;
            if (o.contains(QStringLiteral("width_px")))
                size = QSize(o.value(QStringLiteral("width_px")).toInt(), o.value(QStringLiteral("height_px")).toInt());
            list.append({o.value(QStringLiteral("name")).toString(), size});
        }
        return list;
    };
    for (auto it = root.begin(); it != root.end(); ++it) {
        const QJsonObject o = it.value().toObject();
        bool widthsCertain = true;
        for (const QJsonValue& note : o.value(QStringLiteral("notes")).toArray())
            widthsCertain &= !note.toString().contains(QStringLiteral("maximum digit width assumed"));
        all.insert(it.key(), {images(o.value(QStringLiteral("embedded")).toArray()),
                              images(o.value(QStringLiteral("chartsheets")).toArray()), widthsCertain});
    }
    return all;
}

inline QStringList namesOf(const QList<ExpectedImage>& images)
{
    QStringList names;
    for (const ExpectedImage& image : images)
        names.append(image.name);
    names.sort();
    return names;
}

/// True when \a path is a JPEG file that decodes; sets \a size to its size.
inline bool isValidJpeg(const QString& path, QSize* size)
{
    QImageReader reader(path);
    if (reader.format() != "jpeg")
        return false;
    const QImage image = reader.read();
    *size = image.size();
    return !image.isNull();
}

/// True when \a actual is within 2 pixels of \a expected in height and, when \a checkWidth, in
/// width.
inline bool closeInSize(const QSize& actual, const QSize& expected, bool checkWidth)
{
    return (!checkWidth || qAbs(actual.width() - expected.width()) <= 2)
           && qAbs(actual.height() - expected.height()) <= 2;
}

} // namespace plotvane::test
