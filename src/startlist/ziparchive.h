#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

class ZipMemberDevice;
struct zip;

// A zip file opened for reading with libzip: a workbook is one.
class ZipArchive
{
public:
    explicit ZipArchive(const QString& path);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    bool isOpen() const { return m_archive != nullptr; }
    bool contains(const QString& name) const;
    // The member unpacked, nothing when it is missing, broken or unpacks beyond maxBytes (tooLarge).
    std::optional<QByteArray> read(const QString& name, qint64 maxBytes);
    // The member as a device that unpacks while it is read and fails beyond maxBytes.
    std::unique_ptr<ZipMemberDevice> open(const QString& name, qint64 maxBytes);
    // A member was larger than the reader allowed.
    bool tooLarge() const { return m_tooLarge; }

private:
    zip* m_archive = nullptr;
    bool m_tooLarge = false;
};
