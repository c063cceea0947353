#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// The live page's address as a QR code a phone's camera reads: black modules on white. The code takes the
// fewest modules the text allows, with the strongest error correction that fits in them, so that it can
// be drawn as large as possible.
class LiveQrCode
{
public:
    // The four modules of white a reader wants around the code.
    static constexpr int QuietZone = 4;

    explicit LiveQrCode(const QString& text);

    // True when the text can't be encoded.
    bool isNull() const { return m_modules == 0; }
    // Modules along one side, without the quiet zone.
    int modules() const { return m_modules; }
    // The most whole pixels per module that fit a side with quietModules of white on each side; 0 if
    // none do.
    int pixelsFitting(int side, int quietModules = QuietZone) const;
    // The code with quietModules of white around it; a null image for a null code or no pixels.
    QImage image(int pixelsPerModule, int quietModules = QuietZone) const;

    // The code with its quiet zone, in one step.
    static QImage of(const QString& text, int pixelsPerModule);

private:
    int m_modules = 0;
    QByteArray m_dark; // one byte per module, row by row: 1 dark, 0 light
};
