#pragma once

#include <QToolButton>

// The live page's QR code in the main window's header, small; a click shows it large with the address
// for phones to scan. Hidden while the page is off. While the laptop has only the loopback, phones
// can't reach the page: the button shows a warning instead, and says why.
class LiveCodeButton : public QToolButton
{
    Q_OBJECT

public:
    explicit LiveCodeButton(QWidget* parent = nullptr);

    // An empty address hides the button.
    void showAddress(const QString& address, bool onlyLoopback = false);
    const QString& address() const { return m_address; }
    bool onlyLoopback() const { return m_onlyLoopback; }
    // The large code, open after a click; null while closed.
    QWidget* largeCode() const { return m_large; }

private:
    void showLarge();

    QString m_address;
    bool m_onlyLoopback = false;
    QWidget* m_large = nullptr;
};
