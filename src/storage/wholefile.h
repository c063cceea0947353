#pragma once

#include <QByteArrayView>
#include <QString>
#include <functional>

class QIODevice;

// Writes a file whole or not at all: the bytes go to a temporary file beside the target, which replaces
// the target only when every byte was written and is on the disk; then the folder goes to the disk
// too. False when the file could not be written (no room, no right, an I/O error): an older file of
// that name is then left as it was, and nothing else is left behind.
bool WriteWholeFile(const QString& path, QByteArrayView bytes);
// The same for what write puts into the file, gathered in memory first.
bool WriteWholeFile(const QString& path, const std::function<void(QIODevice&)>& write);

// The target name in folder that no earlier export took: name.extension, else name-2.extension,
// name-3.extension …
QString UnusedFilePath(const QString& folder, const QString& name, const QString& extension);
