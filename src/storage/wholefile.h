#pragma once

#include <QString>
#include <functional>

class QIODevice;

// Writes a file whole or not at all: the bytes go to a temporary file that replaces the target only
// when every byte was written. False when the file could not be written.
bool WriteWholeFile(const QString& path, const std::function<void(QIODevice&)>& write);

// The target name in folder that no earlier export took: name.extension, else name-2.extension,
// name-3.extension …
QString UnusedFilePath(const QString& folder, const QString& name, const QString& extension);
