#include "platform/appendfile.h"

#include <windows.h>

namespace {

HANDLE handleOf(qintptr handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

} // namespace

AppendFile::~AppendFile()
{
    close();
}

bool AppendFile::open(const QString& path)
{
    close();
    // Others may read the tape meanwhile (a viewer, a copy to a stick); every write goes to its end.
    const HANDLE file = ::CreateFileW(reinterpret_cast<LPCWSTR>(path.utf16()), FILE_APPEND_DATA,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    m_handle = reinterpret_cast<qintptr>(file);
    m_path = path;
    return true;
}

void AppendFile::close()
{
    if (isOpen())
        ::CloseHandle(handleOf(m_handle));
    m_handle = NoHandle;
    m_path.clear();
}

bool AppendFile::append(const QByteArray& bytes)
{
    if (!isOpen())
        return false;
    const HANDLE file = handleOf(m_handle);
    LARGE_INTEGER before{};
    if (!::GetFileSizeEx(file, &before))
        return false;
    DWORD written = 0;
    const bool whole =
        ::WriteFile(file, bytes.constData(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
        written == static_cast<DWORD>(bytes.size());
    // A short write (a full disk) is cut off again, so what follows never lands behind a torn part.
    if (!whole) {
        if (written > 0) {
            FILE_END_OF_FILE_INFO end{before};
            ::SetFileInformationByHandle(file, FileEndOfFileInfo, &end, sizeof end);
        }
        return false;
    }
    return ::FlushFileBuffers(file) != 0;
}
