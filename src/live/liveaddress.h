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

    // The host shown when the laptop is on no network.
    static constexpr QStringView Loopback = u"127.0.0.1";

    // The addresses of the interfaces that are up and running.
    static QList<Candidate> interfaces();
    // A private IPv4 address of a real interface first, then any other IPv4, then an IPv6 address that is
    // neither link-local nor loopback (in brackets); the loopback when there is nothing else.
    static QString host(const QList<Candidate>& candidates);
    static QString url(const QString& host, quint16 port);
    // What the operator is told while phones can't reach the laptop.
    static QString loopbackHint();
};
