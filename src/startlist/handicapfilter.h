#pragma once

#include <QObject>

class QLineEdit;

// The handicap field's rules: only digits, one decimal separator of the user's locale and Backspace
// may be typed; Enter and leaving the field bring the text into its normal form ("12,5" gives "12,50").
class HandicapFilter : public QObject
{
    Q_OBJECT

public:
    explicit HandicapFilter(QLineEdit* eZeit);

    void eZeitExit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // True when the typed text is dropped.
    bool eZeitKeyPress(const QString& typed);

    QLineEdit* m_eZeit;
};
