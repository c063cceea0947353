#pragma once

// What one client and all clients together may take of the live server.
struct LiveServerLimits
{
    unsigned idleTimeoutSeconds = 30;    // a connection without traffic is closed
    unsigned requestTimeoutSeconds = 30; // a request not complete by then is closed
    unsigned keepAliveMilliseconds = 15000;
    unsigned maxConnections = 1000;
    // A hotspot or router that puts its phones behind one address still serves a crowd: each phone
    // holds one event stream and now and then one request more. 0: no limit per address.
    unsigned maxConnectionsPerAddress = 200;
    // Connections beyond a limit are still taken, up to this many more, to be told 503 and closed;
    // beyond that they are closed unanswered.
    unsigned overLimitMargin = 100;
    unsigned maxHeaderBytes = 8192; // request line plus headers

    // Descriptors kept for the program itself (its files, windows, sound, ports and the server's own
    // sockets), whatever the crowd does.
    static constexpr unsigned long ReservedForTheProgram = 256;
    // The limits that fit a process allowed openFiles descriptors: the connections and the margin
    // together take at most what the reserve leaves, in the proportions of the defaults.
    static LiveServerLimits fitting(unsigned long openFiles);
};
