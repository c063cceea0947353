#pragma once

#include <QObject>

class QKeyEvent;
class QLineEdit;

// The handicap field's rules: only digits (at most two decimals), one decimal separator of the user's
// locale (typed as a point or a comma, or the number pad's decimal key) and Backspace may be typed, Ctrl+A
// and Ctrl+C work, a readable handicap can be pasted ("45.5" gives "45,50"); Enter and leaving the field
// bring the text into its normal form ("12,5" gives "12,50").
class HandicapFilter : public QObject
{
    Q_OBJECT

public:
    explicit HandicapFilter(QLineEdit* eZeit);

    void eZeitExit();
    // The field's text in its normal form, a point or a comma taken as the decimal separator.
    static QString normalForm(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static bool isDecimalKey(const QKeyEvent& key);
    void eZeitDecimal();
    void eZeitPaste();
    // True when the typed text is dropped.
    bool eZeitKeyPress(const QString& typed);
    // The decimals the field would hold with typed put in at the cursor.
    qsizetype decimalsAfterTyping(const QString& typed) const;

    static constexpr qsizetype MaxDecimals = 2;

    QLineEdit* m_eZeit;
};
