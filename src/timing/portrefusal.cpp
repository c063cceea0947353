/*
 * Classifies why a barrier's serial port would not open and builds the operator's German messages
 * for it. of() reads the error text that the port layer produces and maps its error number to a
 * Kind. message() turns that Kind, with the port number, device and permitted group, into text
 * that names the remedy. sameDevice() words the separate case where both barriers point at one
 * device.
 */
#include "portrefusal.h"

#include <QFileInfo>
#include <cerrno>

PortRefusal::Kind PortRefusal::of(const QString& openError)
{
    static const QString prefix = QStringLiteral("Unable to open com port: ");
    // Any text without the exact prefix, including an empty string, is not a refusal the operator
    // can fix, so it yields None.
    if (!openError.startsWith(prefix))
        return Kind::None;
    bool isNumber = false;
    // toInt() must consume the whole rest of the text, so "…port: 13x" or "…port: " fails here and
    // also yields None.
    const int code = openError.mid(prefix.size()).toInt(&isNumber);
    if (!isNumber)
        return Kind::None;
    if (code == EACCES)
        return Kind::NoRight;
    // Both numbers mean another holder has the device, so they share one remedy.
    if (code == EBUSY || code == EAGAIN)
        return Kind::Busy;
    return Kind::None;
}

QString PortRefusal::message(Kind kind, int number, const QString& device, const QString& group)
{
    // The label that every message starts from, e.g. number 3 and device "ttyS0" give "COM3
    // (ttyS0)".
    const QString port = QStringLiteral("COM%1 (%2)").arg(number).arg(device);
    switch (kind) {
    case Kind::NoRight:
        // An empty group means no group grants access, so the text names the device's owner, read
        // from the file system, instead of a group to join.
        if (group.isEmpty())
            return QStringLiteral("Die Lichtschranke an ") + port +
                   QStringLiteral(" kann nicht geöffnet werden: die Rechte des Geräts verbieten es.\n\n"
                                  "Gerät: ") +
                   device + QStringLiteral(", Besitzer: ") + QFileInfo(device).owner() +
                   QStringLiteral(". Abhilfe: die Rechte des Geräts vom Systemverwalter ändern lassen.");
        // With a group, the remedy names it twice: once in the sentence and once inside the
        // adduser command.
        return QStringLiteral("Die Lichtschranke an ") + port +
               QStringLiteral(" kann nicht geöffnet werden: keine Berechtigung für das Gerät.\n\n"
                              "Abhilfe: den Benutzer in die Gruppe „") +
               group + QStringLiteral("“ aufnehmen (sudo adduser $USER ") + group +
               QStringLiteral(") und sich danach neu anmelden.");
    case Kind::Busy:
        return QStringLiteral("Die Lichtschranke an ") + port +
               QStringLiteral(" kann nicht geöffnet werden: das Gerät ist belegt.\n\n"
                              "Abhilfe: das Programm beenden, das die Schnittstelle benutzt, und die "
                              "Lichtschranke unter „Einstellungen“ neu wählen oder Quendrel neu starten.");
    // None has no message; the caller gets an empty string.
    case Kind::None:
        break;
    }
    return {};
}

QString PortRefusal::sameDevice(int startNumber, int stopNumber, const QString& device)
{
    // The arguments fill %1, %2, %3 in call order: start number, stop number, device.
    return QStringLiteral("Beide Lichtschranken nennen dasselbe Gerät: COM%1 und COM%2 sind %3.\n\n"
                          "Die Stopp-Lichtschranke bleibt aus. Abhilfe: unter „Einstellungen“ zwei "
                          "verschiedene Schnittstellen wählen.")
        .arg(startNumber)
        .arg(stopNumber)
        .arg(device);
}
