/*
 * Passes zip_fread output to QIODevice readers while counting the unpacked bytes against a limit.
 * Once a read goes over the limit or libzip reports an error, every further read fails.
 */
#include "zipmemberdevice.h"

#include <zip.h>

ZipMemberDevice::ZipMemberDevice(zip_file* file, qint64 maxBytes)
    : m_file(file)
    , m_maxBytes(maxBytes)
{
    open(QIODevice::ReadOnly);
}

ZipMemberDevice::~ZipMemberDevice()
{
    zip_fclose(m_file);
}

qint64 ZipMemberDevice::readData(char* data, qint64 maxSize)
{
    if (m_tooLarge || m_broken)
        return -1;
    // One byte more than allowed shows a member that goes beyond the limit.
    const qint64 wanted = std::min(maxSize, m_maxBytes + 1 - m_unpacked);
    const zip_int64_t read = zip_fread(m_file, data, static_cast<zip_uint64_t>(wanted));
    if (read < 0) {
        m_broken = true;
        return -1;
    }
    m_unpacked += read;
    // For example, with a limit of 100: after 100 bytes at most one more is asked for, and getting
    // it sets tooLarge.
    if (m_unpacked > m_maxBytes) {
        m_tooLarge = true;
        return -1;
    }
    return read;
}
