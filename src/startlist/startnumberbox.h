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

    void showPopup() override;

Q_SIGNALS:
    // The drop-down closed on the entry at index.
    void entryChosen(int index);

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

    bool m_plain = true;
    // The last key deleted: the text is not completed then.
    bool m_deleting = false;
};
