#pragma once

#include <QDir>
#include <QImage>
#include <QString>

// Where the look tests leave their pictures: the build folder (CTest sets MARKORA_BUILD_DIR).
inline QString snapshotPath(const QString& fileName)
{
    QString dir = qEnvironmentVariable("MARKORA_BUILD_DIR");
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir(dir).mkpath(QStringLiteral("snapshots"));
    return dir + QStringLiteral("/snapshots/") + fileName;
}

// A dark, slightly varied backdrop, so glass and faint borders show as they would on a desktop.
inline QImage snapshotBackdrop(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(
                x, y, qRgb(40 + (x * 50) / std::max(1, size.width()), 60, 80 + (y * 60) / std::max(1, size.height())));
    return image;
}
