#include "handicapfilter.h"

#include "protocol/racetime.h"
#include "startlist/handicapcell.h"

#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

HandicapFilter::HandicapFilter(QLineEdit* eZeit)
    : QObject(eZeit)
    , m_eZeit(eZeit)
{
    eZeit->installEventFilter(this);
}

// A point or a comma reads as the decimal separator in every locale (pasted text, a drop); what can't be
// read that way keeps today's reading.
QString HandicapFilter::normalForm(const QString& text)
{
    const HandicapCell handicap = HandicapCell::read(text);
    return handicap.isValid() ? handicap.text() : NormaliseHandicap(text);
}

void HandicapFilter::eZeitExit()
{
    m_eZeit->setText(normalForm(m_eZeit->text()));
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
    if (key->matches(QKeySequence::Paste)) {
        eZeitPaste();
        return true;
    }
    if (isDecimalKey(*key)) {
        eZeitDecimal();
        return true;
    }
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

// A point or a comma typed, the user's separator, or the number pad's decimal key whatever the keyboard
// layout makes it type.
bool HandicapFilter::isDecimalKey(const QKeyEvent& key)
{
    const QString typed = key.text();
    if (typed == u"." || typed == u"," || (!typed.isEmpty() && typed == QLocale().decimalPoint()))
        return true;
    return key.modifiers().testFlag(Qt::KeypadModifier) &&
           (key.key() == Qt::Key_Period || key.key() == Qt::Key_Comma);
}

void HandicapFilter::eZeitDecimal()
{
    const QString separator = QLocale().decimalPoint();
    if (!m_eZeit->text().contains(separator) && decimalsAfterTyping(separator) <= MaxDecimals)
        m_eZeit->insert(separator);
}

// A handicap on the clipboard replaces the field's text by its normal form; anything else is refused.
void HandicapFilter::eZeitPaste()
{
    const HandicapCell handicap = HandicapCell::read(QGuiApplication::clipboard()->text());
    if (handicap.isValid())
        m_eZeit->setText(handicap.text());
}

bool HandicapFilter::eZeitKeyPress(const QString& typed)
{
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
