#pragma once

#include <QImage>
#include <QString>

// The live page's address as a QR code a phone's camera reads: black modules on white, with the quiet
// zone of four modules around them.
class LiveQrCode
{
public:
    // A null image when the text can't be encoded.
    static QImage of(const QString& text, int pixelsPerModule);
};
