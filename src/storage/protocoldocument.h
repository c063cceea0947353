#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class ProtocolTable;

// The results as a word-processor document (.docx): a copy of the template whose body begins with the
// title line, an empty line and a table of the visible columns, header row first. The template is
// only read.
enum class DocumentWritten
{
    Written,
    TemplateUnreadable, // missing, or not a document with a body
    WriteFailed         // the target could not be written; an earlier file of that name is left as it was
};
DocumentWritten WriteProtocolDocument(const ProtocolTable& table, int runCount, const QString& titleLine,
                                      const QString& templatePath, const QString& path);

// The body's new beginning in WordprocessingML, every text escaped.
QByteArray ProtocolDocumentBody(const QList<QStringList>& rows, const QList<int>& columns,
                                const QString& titleLine);
