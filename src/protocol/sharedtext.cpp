/*
 * Hands out parts of one text as strings sharing its memory, each ended by a written NUL.
 */
#include "sharedtext.h"

SharedText::SharedText(QString text)
    : m_text(std::move(text))
    , m_data(reinterpret_cast<char16_t*>(m_text.data()))
{
}

QString SharedText::take(QStringView part)
{
    // Where the part begins in the text, from its pointer.
    const qsizetype offset = part.utf16() - m_data;
    Q_ASSERT(offset >= 0 && offset + part.size() <= m_text.size());
    m_data[offset + part.size()] = u'\0';
    QString::DataPointer share = m_text.data_ptr();
    share.setBegin(share.data() + offset);
    share.size = part.size();
    return QString(std::move(share));
}
