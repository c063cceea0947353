/*
 * A tool button that shows the live page's address as a small QR code; a click opens a larger
 * popup with a bigger code and the address as text. When the address reaches only the loopback, a
 * warning icon and a hint take the place of the code, both on the button and in the popup. The
 * button stays hidden until showAddress gives it a non-empty address, and showLarge builds its
 * popup from what that call stored.
 */
#include "livecodebutton.h"

#include "live/liveaddress.h"
#include "live/liveqrcode.h"

#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int LargeModulePixels = 8;
constexpr int LargeHintWidth = 320;

} // namespace

LiveCodeButton::LiveCodeButton(QWidget* parent)
    : QToolButton(parent)
{
    setObjectName(QStringLiteral("bLive"));
    setToolTip(QStringLiteral("Live-Seite für Handys"));
    setCursor(Qt::PointingHandCursor);
    setAutoRaise(true);
    setIconSize(QSize(32, 32));
    hide();
    connect(this, &QToolButton::clicked, this, &LiveCodeButton::showLarge);
}

void LiveCodeButton::showAddress(const QString& address, bool onlyLoopback)
{
    m_address = address;
    m_onlyLoopback = onlyLoopback;
    // An empty address hides the button and leaves its icon as it was.
    setVisible(!address.isEmpty());
    if (address.isEmpty())
        return;
    if (onlyLoopback) {
        setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
        setToolTip(LiveAddress::loopbackHint());
        return;
    }
    // Module size 2 for the small icon, against LargeModulePixels in the popup.
    setIcon(QPixmap::fromImage(LiveQrCode::of(address, 2)));
    setToolTip(QStringLiteral("Live-Seite für Handys: %1").arg(address));
}

void LiveCodeButton::showLarge()
{
    // A popup: any click or key closes it, and the race commands still act while it is open.
    auto* large = new QWidget(this, Qt::Popup);
    large->setObjectName(QStringLiteral("LiveCodeLarge"));
    // Deleted once closed, and a popup closes on any click outside it.
    large->setAttribute(Qt::WA_DeleteOnClose);
    large->setAutoFillBackground(true);
    QPalette palette = large->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    large->setPalette(palette);
    auto* layout = new QVBoxLayout(large);
    auto* code = new QLabel(large);
    code->setObjectName(QStringLiteral("ImageLiveCode"));
    code->setAlignment(Qt::AlignCenter);
    if (m_onlyLoopback) {
        // A code of the loopback would lead a phone to itself.
        code->setText(LiveAddress::loopbackHint());
        code->setWordWrap(true);
        code->setFixedWidth(LargeHintWidth);
    } else {
        code->setPixmap(QPixmap::fromImage(LiveQrCode::of(m_address, LargeModulePixels)));
    }
    auto* text = new QLabel(m_address, large);
    text->setObjectName(QStringLiteral("LabelLiveAddress"));
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(Qt::AlignCenter);
    QFont font = text->font();
    font.setPointSize(16);
    text->setFont(font);
    layout->addWidget(code);
    layout->addWidget(text);
    large->adjustSize();
    const QWidget* main = window();
    // Centred on the main window rather than placed at the button.
    large->move(main->geometry().center() - large->rect().center());
    m_large = large;
    // m_large is cleared only if it still points to this popup, so a newer popup opened meanwhile
    // stays tracked.
    connect(large, &QObject::destroyed, this, [this, large] {
        if (m_large == large)
            m_large = nullptr;
    });
    large->show();
}
