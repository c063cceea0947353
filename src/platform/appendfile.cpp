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
    close();
    m_descriptor =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (m_descriptor < 0)
        return false;
    m_path = path;
    return true;
}

void AppendFile::close()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
    m_path.clear();
}

bool AppendFile::append(const QByteArray& bytes)
{
    if (m_descriptor < 0)
        return false;
    struct stat before
    {
    };
    if (::fstat(m_descriptor, &before) != 0)
        return false;
    ssize_t written = -1;
    do
        written = ::write(m_descriptor, bytes.constData(), static_cast<size_t>(bytes.size()));
    while (written < 0 && errno == EINTR);
    // A short write (a full disk) is cut off again, so what follows never lands behind a torn part.
    if (written != bytes.size()) {
        if (written > 0 && ::ftruncate(m_descriptor, before.st_size) != 0)
            return false;
        return false;
    }
    return ::fdatasync(m_descriptor) == 0;
}
