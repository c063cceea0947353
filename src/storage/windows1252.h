#pragma once

#include <QByteArray>
#include <QString>

// The program's 8-bit text encoding. Characters it can't hold become '?'.
QByteArray EncodeWindows1252(QStringView text);
QString DecodeWindows1252(QByteArrayView bytes);
