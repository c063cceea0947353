#pragma once

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

// What a phone's camera reads from an image of a QR code: the text zbarimg decodes, or why it read none.
inline QString readQrCode(const QImage& image)
{
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbarimg.isEmpty())
        return QStringLiteral("(zbarimg of zbar-tools is not installed)");
    QTemporaryDir folder;
    const QString png = folder.filePath(QStringLiteral("code.png"));
    if (!image.save(png))
        return QStringLiteral("(the image could not be saved)");
    QProcess reader;
    reader.start(zbarimg, {QStringLiteral("--raw"), QStringLiteral("-q"), png});
    if (!reader.waitForFinished(30000))
        return QStringLiteral("(zbarimg did not finish)");
    return QString::fromUtf8(reader.readAllStandardOutput()).trimmed();
}
