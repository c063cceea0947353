#pragma once

#include <QByteArray>
#include <QString>

// A file that only grows: every append is one write at its end, on the disk before it returns, so a
// crash leaves whole appends only and the file is never behind what the program showed.
class AppendFile
{
public:
    AppendFile() = default;
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    // Opens (creating) the file at path for appending; an open file elsewhere is closed first.
    bool open(const QString& path);
    void close();
    bool isOpen() const { return m_handle != NoHandle; }
    const QString& path() const { return m_path; }
    // Writes bytes at the end in one write and waits until they are on the disk.
    bool append(const QByteArray& bytes);

private:
    // The system's handle of the open file: a descriptor, or a Windows HANDLE.
    static constexpr qintptr NoHandle = -1;
    qintptr m_handle = NoHandle;
    QString m_path;
};
