#pragma once

#include <QComboBox>

// The start number field: a plain text field of at most five typed characters until a start list is
// loaded, then an editable drop-down of the list's start numbers that opens by itself while the user
// types, highlighting (and completing to) the first entry that begins with the typed text.
class StartNumberBox : public QComboBox
{
    Q_OBJECT

public:
    static constexpr int TypedLength = 5;
    static constexpr int UnlimitedLength = 32767; // QLineEdit's default

    explicit StartNumberBox(QWidget* parent = nullptr);

    // Replaces the drop-down entries, the text staying; from the first entries on, the drop-down
    // button shows.
    void setStartNumbers(const QStringList& numbers);
    // A start number set by the program is shown whole, however long.
    void setStartNumber(const QString& number);
    // The typed number is the runner's: numberTyped() tells it, when it differs from the last one set or
    // told. Leaving the field does this too.
    void takeTypedNumber();

    void showPopup() override;

Q_SIGNALS:
    // The drop-down closed on the entry at index.
    void entryChosen(int index);
    // The operator typed this number and left the field (or gave a race command).
    void numberTyped(const QString& number);

private Q_SLOTS:
    void onItemSelected(const QModelIndex& index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // A plain field shows no drop-down button.
    void paintEvent(QPaintEvent* event) override;

private:
    void onTextEdited(const QString& text);

    void limitTyping();
    void setTypingLimit(int length);

    // Tab in the open drop-down closes it and moves on as Tab does.
    void leaveByTab(bool forward);

    bool m_plain = true;
    // The number last set by the program or told as typed.
    QString m_taken;
    // The last key deleted: the text is not completed then.
    bool m_deleting = false;
};
