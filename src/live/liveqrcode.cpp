/*
 * Encodes text as a QR code with libqrencode and keeps only its module grid as one byte per
 * module. The image is then drawn from that grid at any scale, with a white quiet zone around it.
 * The encoding first finds the smallest version, then tries stronger correction at that same
 * version.
 */
#include "liveqrcode.h"

#include <QPainter>
#include <memory>
#include <qrencode.h>

namespace {

using Code = std::unique_ptr<QRcode, decltype(&QRcode_free)>;

Code encode(const QByteArray& bytes, int version, QRecLevel level)
{
    // Version 0 lets the library choose the smallest version that holds the bytes. A null result
    // means the text cannot be encoded.
    return Code(QRcode_encodeString8bit(bytes.constData(), version, level), &QRcode_free);
}

// The lowest correction picks the smallest version; the stronger levels are taken where that version
// still holds the text.
Code smallestStrongest(const QByteArray& bytes)
{
    Code smallest = encode(bytes, 0, QR_ECLEVEL_L);
    if (!smallest)
        return smallest;
    // The levels are tried from strongest down, so the first one that fits is the strongest.
    for (const QRecLevel level : {QR_ECLEVEL_H, QR_ECLEVEL_Q, QR_ECLEVEL_M}) {
        Code stronger = encode(bytes, smallest->version, level);
        // The library moves to a larger version when the text does not fit, so the version must be
        // compared.
        if (stronger && stronger->version == smallest->version)
            return stronger;
    }
    return smallest;
}

} // namespace

LiveQrCode::LiveQrCode(const QString& text)
{
    const Code code = smallestStrongest(text.toUtf8());
    if (!code)
        return;
    m_modules = code->width;
    m_dark.resize(qsizetype(m_modules) * m_modules);
    for (qsizetype module = 0; module < m_dark.size(); ++module)
        m_dark[module] = static_cast<char>(code->data[module] & 1); // the lowest bit: dark
}

int LiveQrCode::pixelsFitting(int side, int quietModules) const
{
    const int span = m_modules + 2 * quietModules;
    // For example, 25 modules with 4 quiet modules give a span of 33, so a side of 200 pixels fits
    // 6 pixels per module.
    return m_modules > 0 && side > 0 ? side / span : 0;
}

QImage LiveQrCode::image(int pixelsPerModule, int quietModules) const
{
    if (isNull() || pixelsPerModule < 1)
        return {};
    // The quiet zone is left as the white fill, and only dark modules are painted.
    const int side = (m_modules + 2 * quietModules) * pixelsPerModule;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < m_modules; ++y) {
        for (int x = 0; x < m_modules; ++x) {
            if (m_dark[qsizetype(y) * m_modules + x])
                painter.fillRect((x + quietModules) * pixelsPerModule, (y + quietModules) * pixelsPerModule,
                                 pixelsPerModule, pixelsPerModule, Qt::black);
        }
    }
    return image;
}

QImage LiveQrCode::of(const QString& text, int pixelsPerModule)
{
    return LiveQrCode(text).image(pixelsPerModule);
}
