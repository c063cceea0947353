#pragma once

#include <QByteArray>
#include <QtGlobal>

// Raw loopback connections to the live server, as many phones would open them.

// Lifts the limit of open files to the hard limit: each client and each served connection take one.
void raiseOpenFileLimit();
// A port nothing listens on just now.
quint16 freeLoopbackPort();
// A blocking TCP connection to 127.0.0.1:port from the loopback address numbered `source` (127.1.x.y):
// each phone has an address of its own, so the server's limit per address holds as on a real network.
// -1 if it fails.
int connectLoopback(quint16 port, int source);
// The whole answer to a GET of `path` over a fresh connection the server closes afterwards; empty on failure.
QByteArray fetchWhole(quint16 port, const QByteArray& path);
