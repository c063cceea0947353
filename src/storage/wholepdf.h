#pragma once

#include <QByteArray>
#include <functional>

class QPrinter;

// Prints into the printer's output file whole or not at all. Qt's PDF engine writes straight into the
// file it is given and says nothing when a write fails, so a full disk would leave a file cut short in
// place of an earlier one: print renders into a temporary file beside it instead, which replaces the
// output file (through WriteWholeFile) only when it is a whole PDF. False when print failed or the file
// could not be written whole; the earlier file is then left as it was. The printer keeps its output
// file name.
bool PrintWholePdf(QPrinter& printer, const std::function<bool()>& print);

// Whether the bytes are a whole PDF: they begin as one, end with its end mark, and the offset before
// that mark points at the cross-reference table, so nothing is missing in between either.
bool IsWholePdf(const QByteArray& pdf);
