#pragma once

#include <QByteArray>

class QPrinter;

// Lays out the results page (Windows-1252 bytes) as a browser would print it, page after page, and
// prints it. False when the printer could not be started.
bool PrintProtocolPage(const QByteArray& page, QPrinter& printer);
