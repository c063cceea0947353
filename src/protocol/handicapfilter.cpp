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
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Keys that type no character (arrows, Home, Delete) and the focus keys pass.
    if (key->text().isEmpty() || key->key() == Qt::Key_Delete || key->key() == Qt::Key_Tab ||
        key->key() == Qt::Key_Backtab || key->matches(QKeySequence::SelectAll) ||
        key->matches(QKeySequence::Copy))
        return false;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        eZeitExit();
        return true;
    }
    return eZeitKeyPress(key->text());
}

bool HandicapFilter::eZeitKeyPress(const QString& typed)
{
    const QString separator = QLocale().decimalPoint();
    // A point or a comma, typed or from the number pad's decimal key, is the user's separator.
    if (typed == u"." || typed == u",") {
        if (!m_eZeit->text().contains(separator) && decimalsAfterTyping(separator) <= MaxDecimals)
            m_eZeit->insert(separator);
        return true;
    }
    const bool digit = typed.size() == 1 && typed[0] >= u'0' && typed[0] <= u'9';
    if (typed == u"\b")
        return false;
    return !digit || decimalsAfterTyping(typed) > MaxDecimals;
}

qsizetype HandicapFilter::decimalsAfterTyping(const QString& typed) const
{
    QString text = m_eZeit->text();
    const int start = m_eZeit->hasSelectedText() ? m_eZeit->selectionStart() : m_eZeit->cursorPosition();
    text.replace(start, m_eZeit->selectedText().size(), typed);
    const qsizetype separator = text.indexOf(QLocale().decimalPoint());
    return separator < 0 ? 0 : text.size() - separator - 1;
}
