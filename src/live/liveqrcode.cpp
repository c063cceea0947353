#include "liveqrcode.h"

#include <QPainter>
#include <memory>
#include <qrencode.h>

namespace {

constexpr int QuietZone = 4;

} // namespace

QImage LiveQrCode::of(const QString& text, int pixelsPerModule)
{
    const QByteArray bytes = text.toUtf8();
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(bytes.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code || pixelsPerModule < 1)
        return {};
    const int modules = code->width;
    const int side = (modules + 2 * QuietZone) * pixelsPerModule;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < modules; ++y) {
        for (int x = 0; x < modules; ++x) {
            // The lowest bit of each module's byte says whether it is dark.
            if (code->data[y * modules + x] & 1)
                painter.fillRect((x + QuietZone) * pixelsPerModule, (y + QuietZone) * pixelsPerModule,
                                 pixelsPerModule, pixelsPerModule, Qt::black);
        }
    }
    return image;
}
