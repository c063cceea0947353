/*
 * Explains a failed port opening to the operator. probe listens on the port once more and maps the
 * socket error to a cause, and reason turns that cause into a German message that suggests another
 * port.
 */
#include "livestartfailure.h"

#include <QTcpServer>

namespace {

constexpr quint16 SuggestedPort = 8080;
// Below it, a port is the system's (Linux, unless configured otherwise).
constexpr quint16 FirstFreePort = 1024;

} // namespace

LiveStartFailure::Cause LiveStartFailure::probe(quint16 port)
{
    QTcpServer socket;
    // If the port opens now, the earlier failure has no cause this probe can name.
    if (socket.listen(QHostAddress::Any, port))
        return Cause::Other;
    switch (socket.serverError()) {
    case QAbstractSocket::AddressInUseError:
        return Cause::PortTaken;
    case QAbstractSocket::SocketAccessError:
        // An access error counts as missing rights only below 1024; above that it stays
        // unexplained.
        return port < FirstFreePort ? Cause::NeedsRights : Cause::Other;
    default:
        return Cause::Other;
    }
}

QString LiveStartFailure::reason(Cause cause, quint16 port)
{
    switch (cause) {
    case Cause::PortTaken:
        return QStringLiteral("Port %1 ist schon belegt. Bitte einen anderen Port wählen.").arg(port);
    case Cause::NeedsRights:
        return QStringLiteral(
                   "Port %1 darf nur mit Administratorrechten geöffnet werden. Bitte einen Port ab "
                   "%2 wählen, z. B. %3.")
            .arg(port)
            .arg(FirstFreePort)
            .arg(SuggestedPort);
    case Cause::Other:
        break;
    }
    // Never suggests the port that failed: for 8080 it suggests 8081.
    const quint16 other = port == SuggestedPort ? SuggestedPort + 1 : SuggestedPort;
    return QStringLiteral("Port %1 lässt sich nicht öffnen. Bitte einen anderen Port wählen, z. B. %2.")
        .arg(port)
        .arg(other);
}
