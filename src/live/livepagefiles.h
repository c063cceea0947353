#pragma once

#include <QByteArray>
#include <QList>

// The live page's script and style, compiled into the program: the only files the live server hands
// out besides the results.
struct LivePageFile
{
    QByteArray path;
    QByteArray contentType;
    QByteArray bytes;

    static QList<LivePageFile> all();
};
