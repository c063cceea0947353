#pragma once

#include <QByteArray>
#include <QString>

// The program's 8-bit text encoding. A character it can't hold is written as the nearest letter it
// holds (the base letter of an accented one, "L" for "Ł"); "?" only where there is none.
QByteArray EncodeWindows1252(QStringView text);
// The same for a web page: a character the code page can't hold is written as its numeric character
// reference ("&#321;" for "Ł", one reference for a character beyond the basic plane), so the page
// shows every letter.
QByteArray EncodeWindows1252Markup(QStringView text);
QString DecodeWindows1252(QByteArrayView bytes);
