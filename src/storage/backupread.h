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
    // The file's bytes after its header line.
    QByteArray rowLines;

    static BackupRead of(const QString& path);
};
