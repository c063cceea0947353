#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

// The live page's address as phones on the same network reach it: "http://<the laptop's address>:<port>/".
class LiveAddress
{
public:
    struct Candidate
    {
        QString interfaceName;
        QHostAddress address;
    };

    // From the interfaces that are up and running.
    static QString of(quint16 port);
    // A private IPv4 address of a real interface first, then any other IPv4, then an IPv6 address that is
    // neither link-local nor loopback; the loopback when there is nothing else.
    static QString choose(const QList<Candidate>& candidates, quint16 port);
};
