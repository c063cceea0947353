#pragma once

#include <QString>

// Why a barrier port could not be opened, told to the operator where the remedy is theirs: no right
// to the device, or another program holding it. Other failures stay silent (the LED stays hidden).
struct PortRefusal
{
    enum class Kind
    {
        None,
        NoRight, // EACCES
        Busy     // EBUSY, EAGAIN
    };

    // The kind from the open error "Unable to open com port: " and its error number.
    static Kind of(const QString& openError);
    // The German message naming the port, its device and the remedy; group is the group that may use the
    // device (empty: none may, the device's rights forbid it).
    static QString message(Kind kind, int number, const QString& device, const QString& group);
    // Both barriers' ports name one device: the stop barrier stays off.
    static QString sameDevice(int startNumber, int stopNumber, const QString& device);
};
