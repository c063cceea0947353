#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Zip files for the sheet tests, written with libzip: workbooks made by hand, and bombs.
class ZipTestFiles
{
public:
    using Members = QList<QPair<QString, QByteArray>>;

    static bool write(const QString& path, const Members& members);
    // The members and one more of zeroBytes zeros, made while compressing, never held whole.
    static bool writeWithZeros(const QString& path, const Members& members, const QString& zerosName,
                               qint64 zeroBytes);
    // Makes the headers of the named member claim claimedSize unpacked bytes.
    static bool claimSize(const QString& path, const QString& member, quint32 claimedSize);
};
