#include "liveaddress.h"

#include <QNetworkInterface>
#include <algorithm>

namespace {

// Bridges of containers and virtual machines are not the network the phones are on.
bool isVirtual(const QString& interfaceName)
{
    static const QStringList Prefixes{
        QStringLiteral("docker"), QStringLiteral("veth"), QStringLiteral("br-"), QStringLiteral("virbr"),
        QStringLiteral("vmnet"),  QStringLiteral("tun"),  QStringLiteral("tap")};
    return std::any_of(Prefixes.begin(), Prefixes.end(),
                       [&](const QString& prefix) { return interfaceName.startsWith(prefix); });
}

bool isPrivate(const QHostAddress& address)
{
    return address.isInSubnet(QHostAddress(QStringLiteral("10.0.0.0")), 8) ||
           address.isInSubnet(QHostAddress(QStringLiteral("172.16.0.0")), 12) ||
           address.isInSubnet(QHostAddress(QStringLiteral("192.168.0.0")), 16);
}

// Lower is better; -1: not to be shown at all.
int rank(const LiveAddress::Candidate& candidate)
{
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
    plain.setScopeId({});
    return address.protocol() == QAbstractSocket::IPv6Protocol ? u'[' + plain.toString() + u']'
                                                               : plain.toString();
}

} // namespace

QString LiveAddress::of(quint16 port)
{
    QList<Candidate> candidates;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning))
            continue;
        for (const QNetworkAddressEntry& entry : interface.addressEntries())
            candidates.append({interface.name(), entry.ip()});
    }
    return choose(candidates, port);
}

QString LiveAddress::choose(const QList<Candidate>& candidates, quint16 port)
{
    const Candidate* best = nullptr;
    for (const Candidate& candidate : candidates) {
        const int candidateRank = rank(candidate);
        if (candidateRank >= 0 && (!best || candidateRank < rank(*best)))
            best = &candidate;
    }
    const QString host = best ? hostText(best->address) : QStringLiteral("127.0.0.1");
    return QStringLiteral("http://%1:%2/").arg(host).arg(port);
}
