/*
 * An event filter on the handicap line edit. It drops typed characters other than digits,
 * Backspace and a first decimal separator of the locale. It brings the text into its normal form
 * on Enter and when the field loses focus. As the field's child, it is deleted with the field.
 */
#include "handicapfilter.h"

#include "protocol/racetime.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

HandicapFilter::HandicapFilter(QLineEdit* eZeit)
    : QObject(eZeit)
    , m_eZeit(eZeit)
{
    eZeit->installEventFilter(this);
}

void HandicapFilter::eZeitExit()
{
    m_eZeit->setText(NormaliseHandicap(m_eZeit->text()));
}

bool HandicapFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_eZeit)
        return false;
    if (event->type() == QEvent::FocusOut) {
        // A context menu of the field is no leaving.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            eZeitExit();
        // Returning false lets the field still handle its own loss of focus.
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Keys that type no character (arrows, Home, Delete) and the focus keys pass.
    if (key->text().isEmpty() || key->key() == Qt::Key_Delete || key->key() == Qt::Key_Tab ||
        key->key() == Qt::Key_Backtab)
        return false;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        eZeitExit();
        // Enter is consumed after the text is normalised, so the field never sees it.
        return true;
    }
    return eZeitKeyPress(key->text());
}

bool HandicapFilter::eZeitKeyPress(const QString& typed)
{
    const QString separator = QLocale().decimalPoint();
    // A second separator is dropped; the first one passes.
    if (typed == separator)
        return m_eZeit->text().contains(separator);
    const bool digit = typed.size() == 1 && typed[0] >= u'0' && typed[0] <= u'9';
    return !(digit || typed == u"\b");
}
