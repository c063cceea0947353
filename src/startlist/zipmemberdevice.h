#pragma once

#include <QIODevice>

struct zip_file;

// One member of a zip file, unpacked while it is read. Sizes are counted as the bytes come, never taken
// from the archive's header alone: beyond maxBytes the device reports an error and tooLarge(), so a
// member that unpacks to gigabytes takes no more memory than a read.
class ZipMemberDevice : public QIODevice
{
public:
    ZipMemberDevice(zip_file* file, qint64 maxBytes);
    ~ZipMemberDevice() override;

    bool isSequential() const override { return true; }
    bool tooLarge() const { return m_tooLarge; }
    bool broken() const { return m_broken; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    zip_file* m_file;
    qint64 m_maxBytes;
    qint64 m_unpacked = 0;
    bool m_tooLarge = false;
    bool m_broken = false;
};
