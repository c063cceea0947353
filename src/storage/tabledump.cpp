/*
 * Turns the table's rows, all columns, into semicolon-joined Windows-1252 lines, onto a given
 * device or into one whole file.
 */
#include "tabledump.h"

#include "exportrows.h"
#include "wholefile.h"
#include "windows1252.h"

#include <QIODevice>

void WriteTableDump(const ProtocolTable& table, QIODevice& device)
{
    for (const QStringList& cells : ExportRows(table, AllColumns()))
        device.write(EncodeWindows1252(cells.join(u';')) + "\r\n");
}

bool WriteTableDump(const ProtocolTable& table, const QString& path)
{
    // The device form writes into WriteWholeFile's memory buffer first.
    return WriteWholeFile(path, [&](QIODevice& device) { WriteTableDump(table, device); });
}
