#pragma once

#include "protocol/protocoltable.h"

#include <QByteArray>
#include <QList>
#include <QString>

// A backup file as read at start-up: its rows, and its row lines as the file holds them. It may be
// read on another thread while the window is built.
struct BackupRead
{
    QString path;
    bool readable = false;
    QList<ProtocolTable::Row> rows;
    // The file's bytes, and where its lines after the header line begin.
    QByteArray bytes;
    qsizetype rowLinesFrom = 0;

    static BackupRead of(const QString& path);
    // The file's lines after its header line, as it holds them.
    QByteArrayView rowLines() const { return QByteArrayView(bytes).sliced(rowLinesFrom); }
};
