#pragma once

#include "printedpage.h"

#include <QByteArray>
#include <QString>

class ProtocolTable;
class QIODevice;

// The results as a web page: Windows-1252 bytes declared as iso-8859-1, CR LF after every line, the
// title line as its heading and one table row per protocol row in the visible columns. Every text
// from the protocol or the title line is escaped, so a name can't change the page's markup, and holds
// no character XML does not allow; a letter the code page lacks is a numeric character reference.
QByteArray ProtocolHtml(const ProtocolTable& table, int runCount, const QString& titleLine);
void WriteProtocolHtml(const ProtocolTable& table, int runCount, const QString& titleLine, QIODevice& device);
// What that page shows (PrintedPage::read of it), made straight from the table: the print takes it
// without writing the markup of 10,000 rows and reading it back.
PrintedPage ProtocolHtmlShown(const ProtocolTable& table, int runCount, const QString& titleLine);
// False when the page could not be written whole; an earlier page of that name is then left as it was.
bool WriteProtocolHtml(const QByteArray& page, const QString& path);
