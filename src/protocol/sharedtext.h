#pragma once

#include <QString>
#include <QStringView>

// A text read from a file whose parts become strings of their own without a copy: they share its
// memory, as PackTexts' texts share theirs. The character behind each part taken (a separator or a line
// end, already read) is overwritten with a NUL, so that every part ends with one as any QString does.
// Parts must not overlap, and each is taken only once the text behind it has been read.
class SharedText
{
public:
    explicit SharedText(QString text);
    Q_DISABLE_COPY_MOVE(SharedText)

    QStringView text() const { return m_text; }
    // A part of text(), as a string sharing its memory.
    QString take(QStringView part);

private:
    QString m_text;
    // Written through for the NULs: once shared, the text's own data() would copy it.
    char16_t* m_data;
};
