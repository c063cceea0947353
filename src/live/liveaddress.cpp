/*
 * Picks the host that phones on the same network should use to reach the laptop. It lists the
 * addresses of interfaces that are up and running, then ranks each one by family, by whether it is
 * private and by whether its interface looks virtual. It turns the best address into URL host
 * text. When no address qualifies, it falls back to the loopback address.
 */
#include "liveaddress.h"

#include <QNetworkInterface>
#include <algorithm>

namespace {

// Bridges of containers and virtual machines are not the network the phones are on.
bool isVirtual(const QString& interfaceName)
{
    // Matching is by name prefix only, so "veth" also matches any interface whose name starts with
    // it.
    static const QStringList Prefixes{
        QStringLiteral("docker"), QStringLiteral("veth"), QStringLiteral("br-"), QStringLiteral("virbr"),
        QStringLiteral("vmnet"),  QStringLiteral("tun"),  QStringLiteral("tap")};
    return std::any_of(Prefixes.begin(), Prefixes.end(),
                       [&](const QString& prefix) { return interfaceName.startsWith(prefix); });
}

bool isPrivate(const QHostAddress& address)
{
    // These are the three private IPv4 ranges. This is only reached for IPv4 addresses.
    return address.isInSubnet(QHostAddress(QStringLiteral("10.0.0.0")), 8) ||
           address.isInSubnet(QHostAddress(QStringLiteral("172.16.0.0")), 12) ||
           address.isInSubnet(QHostAddress(QStringLiteral("192.168.0.0")), 16);
}

// Lower is better; -1: not to be shown at all.
int rank(const LiveAddress::Candidate& candidate)
{
    // Ranks: 0 for a private IPv4 address, 1 for another IPv4 address and 2 for IPv6. A virtual
    // interface adds 3, so a public IPv6 address on a real interface (2) still beats a private
    // IPv4 address on a bridge (3).
    const QHostAddress& address = candidate.address;
    if (address.isLoopback() || address.isNull() || address.isLinkLocal())
        return -1;
    const bool ipv4 = address.protocol() == QAbstractSocket::IPv4Protocol;
    const int kind = ipv4 ? (isPrivate(address) ? 0 : 1) : 2;
    return kind + (isVirtual(candidate.interfaceName) ? 3 : 0);
}

QString hostText(const QHostAddress& address)
{
    QHostAddress plain = address;
    // The scope suffix of an IPv6 address cannot stand in a URL host, so it is dropped.
    plain.setScopeId({});
    // An IPv6 literal needs brackets in a URL so that its colons are not read as the port
    // separator.
    return address.protocol() == QAbstractSocket::IPv6Protocol ? u'[' + plain.toString() + u']'
                                                               : plain.toString();
}

} // namespace

QList<LiveAddress::Candidate> LiveAddress::interfaces()
{
    QList<Candidate> candidates;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning))
            continue;
        for (const QNetworkAddressEntry& entry : interface.addressEntries())
            candidates.append({interface.name(), entry.ip()});
    }
    return candidates;
}

QString LiveAddress::host(const QList<Candidate>& candidates)
{
    const Candidate* best = nullptr;
    for (const Candidate& candidate : candidates) {
        const int candidateRank = rank(candidate);
        // The strict comparison keeps the first of equal ranks, so the order from interfaces()
        // breaks ties.
        if (candidateRank >= 0 && (!best || candidateRank < rank(*best)))
            best = &candidate;
    }
    // When every candidate is ranked -1, or the list is empty, the loopback address is shown.
    return best ? hostText(best->address) : Loopback.toString();
}

QString LiveAddress::url(const QString& host, quint16 port)
{
    // The host must already carry brackets if it is IPv6, as host() gives it.
    return QStringLiteral("http://%1:%2/").arg(host).arg(port);
}

QString LiveAddress::loopbackHint()
{
    return QStringLiteral("Nur %1 – Handys erreichen die Seite erst, wenn der Laptop im WLAN ist.")
        .arg(Loopback);
}
