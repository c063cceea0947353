#pragma once

#include <QToolButton>

// The live page's QR code in the main window's header, small; a click shows it large with the address
// for phones to scan. Hidden while the page is off.
class LiveCodeButton : public QToolButton
{
    Q_OBJECT

public:
    explicit LiveCodeButton(QWidget* parent = nullptr);

    // An empty address hides the button.
    void showAddress(const QString& address);
    const QString& address() const { return m_address; }
    // The large code, open after a click; null while closed.
    QWidget* largeCode() const { return m_large; }

private:
    void showLarge();

    QString m_address;
    QWidget* m_large = nullptr;
};
