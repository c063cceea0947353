/*
 * Wraps a POSIX descriptor opened for appending. Each append is one write; a partial write is cut
 * back by truncating to the earlier size, and the data is synced before success is reported.
 */
#include "appendfile.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

AppendFile::~AppendFile()
{
    close();
}

bool AppendFile::open(const QString& path)
{
    // Reopening closes the earlier descriptor first, so it does not leak.
    close();
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return false;
    m_handle = descriptor;
    m_path = path;
    return true;
}

void AppendFile::close()
{
    if (isOpen())
        ::close(static_cast<int>(m_handle));
    m_handle = NoHandle;
    m_path.clear();
}

bool AppendFile::append(const QByteArray& bytes)
{
    if (!isOpen())
        return false;
    const int descriptor = static_cast<int>(m_handle);
    struct stat before
    {
    };
    // The size before the write is where a torn append is cut back to.
    if (::fstat(descriptor, &before) != 0)
        return false;
    ssize_t written = -1;
    do
        written = ::write(descriptor, bytes.constData(), static_cast<size_t>(bytes.size()));
    while (written < 0 && errno == EINTR);
    // A short write (a full disk) is cut off again, so what follows never lands behind a torn part.
    if (written != bytes.size()) {
        if (written > 0 && ::ftruncate(descriptor, before.st_size) != 0)
            return false;
        return false;
    }
    // Written bytes still report false until fdatasync succeeds.
    return ::fdatasync(descriptor) == 0;
}
