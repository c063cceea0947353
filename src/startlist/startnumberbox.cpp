#include "startnumberbox.h"

#include "protocol/singlelinevalidator.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStylePainter>

StartNumberBox::StartNumberBox(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(10);
    setValidator(new SingleLineValidator(this));
    // The completion is the drop-down's own, in list order.
    setCompleter(nullptr);
    connect(lineEdit(), &QLineEdit::textEdited, this, &StartNumberBox::onTextEdited);
    // The drop-down's choice, not "activated": that comes too when a typed text that matches an entry
    // is left, and typing alone takes no runner.
    if (!connect(view()->parentWidget(), SIGNAL(itemSelected(QModelIndex)), this,
                 SLOT(onItemSelected(QModelIndex))))
        qWarning("The start number drop-down reports no choice: choosing from it takes no runner.");
    // Typed keys go on to the field while the drop-down is open.
    view()->installEventFilter(this);
    lineEdit()->installEventFilter(this);
}

void StartNumberBox::setStartNumbers(const QStringList& numbers)
{
    const QString text = currentText();
    clear();
    addItems(numbers);
    setStartNumber(text);
    if (!numbers.isEmpty()) {
        m_plain = false;
        update();
    }
}

void StartNumberBox::setStartNumber(const QString& number)
{
    m_taken = number;
    setTypingLimit(UnlimitedLength);
    setCurrentText(number);
    if (lineEdit()->hasFocus())
        limitTyping();
}

void StartNumberBox::takeTypedNumber()
{
    const QString typed = currentText();
    if (typed == m_taken)
        return;
    m_taken = typed;
    Q_EMIT numberTyped(typed);
}

void StartNumberBox::showPopup()
{
    if (count() > 0)
        QComboBox::showPopup();
}

bool StartNumberBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        m_deleting = key == Qt::Key_Backspace || key == Qt::Key_Delete;
    }
    if (watched == view() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter with nothing highlighted (the typed number begins no entry) takes no runner: the typed
        // number stays and the list closes.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !view()->currentIndex().isValid()) {
            hidePopup();
            return true;
        }
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            leaveByTab(key->key() == Qt::Key_Tab);
            return true;
        }
        const bool editing = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete ||
                             key->key() == Qt::Key_Left || key->key() == Qt::Key_Right ||
                             (!key->text().isEmpty() && key->text().front().isPrint());
        if (editing) {
            QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text());
            QCoreApplication::sendEvent(lineEdit(), &copy);
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

// The limit holds while the user types: a text set by the program is never cut.
void StartNumberBox::focusInEvent(QFocusEvent* event)
{
    limitTyping();
    QComboBox::focusInEvent(event);
}

void StartNumberBox::focusOutEvent(QFocusEvent* event)
{
    if (event->reason() != Qt::PopupFocusReason) {
        setTypingLimit(UnlimitedLength);
        // While the drop-down is open the operator is still typing.
        if (!view()->isVisible())
            takeTypedNumber();
    }
    QComboBox::focusOutEvent(event);
}

void StartNumberBox::leaveByTab(bool forward)
{
    hidePopup();
    takeTypedNumber();
    focusNextPrevChild(forward);
}

void StartNumberBox::onTextEdited(const QString& text)
{
    limitTyping();
    if (count() == 0 || text.isEmpty())
        return;
    if (!view()->isVisible())
        showPopup();
    const int match = findText(text, Qt::MatchStartsWith);
    if (match < 0) {
        // No entry begins so: none is highlighted, so Enter takes nobody.
        view()->setCurrentIndex(QModelIndex());
        return;
    }
    view()->setCurrentIndex(model()->index(match, modelColumn(), rootModelIndex()));
    // Deleting leaves the text as it is; typing on completes it, the completed part selected.
    if (!m_deleting) {
        const QString entry = itemText(match);
        setTypingLimit(UnlimitedLength);
        lineEdit()->setText(entry);
        lineEdit()->setSelection(static_cast<int>(entry.size()),
                                 static_cast<int>(text.size() - entry.size()));
        limitTyping();
    }
}

void StartNumberBox::onItemSelected(const QModelIndex& index)
{
    if (index.isValid())
        Q_EMIT entryChosen(index.row());
}

void StartNumberBox::limitTyping()
{
    // A longer number shown can be shortened, not lengthened.
    setTypingLimit(std::max(TypedLength, static_cast<int>(lineEdit()->text().size())));
}

void StartNumberBox::setTypingLimit(int length)
{
    QLineEdit* edit = lineEdit();
    if (edit->maxLength() == length)
        return;
    // Setting the limit sets the text again, which would lose the cursor and the selection.
    const int cursor = edit->cursorPosition();
    const int selectionStart = edit->selectionStart();
    const int selectionLength = edit->selectionLength();
    edit->setMaxLength(length);
    if (selectionStart >= 0)
        edit->setSelection(selectionStart, selectionLength);
    else
        edit->setCursorPosition(cursor);
}

void StartNumberBox::paintEvent(QPaintEvent* /*event*/)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    if (m_plain) {
        option.subControls &= ~QStyle::SC_ComboBoxArrow;
        // The style keeps painted boxes by their state and active parts, not by the parts drawn: a box
        // without the button must not stand in for one with it once the list is loaded.
        option.activeSubControls |= QStyle::SC_ComboBoxEditField;
    }
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
