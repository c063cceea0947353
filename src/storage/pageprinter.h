#pragma once

#include <QByteArray>

class QPrinter;
struct PrintedPage;

// Prints the results page (Windows-1252 bytes) as a browser shows it: its heading, then its table with
// columns as wide as their texts, a row never cut between two sheets (unless taller than a sheet) and
// the header row on top of every sheet; only the sheets the print dialog asked for. Printed into a file,
// it is written whole or not at all (PrintWholePdf). False when the printer could not be started or the
// file could not be written whole.
bool PrintProtocolPage(const QByteArray& page, QPrinter& printer);
// The same for what the page shows, read or made without it.
bool PrintProtocolPage(const PrintedPage& content, QPrinter& printer);
