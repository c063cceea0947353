/*
 * Copies the texts, each followed by a NUL, into one block, then gives each output a share of it
 * starting at its text: for "ab" and "c", out[0] starts at 0 with size 2, out[1] at 3 with size 1.
 */
#include "packedtexts.h"

#include <algorithm>

void PackTexts(std::span<const QStringView> texts, std::span<QString> out)
{
    qsizetype length = 0;
    // Only out.size() texts are counted and copied.
    for (std::size_t i = 0; i < out.size(); ++i)
        length += texts[i].size() + 1;
    QString block(length, Qt::Uninitialized);
    QChar* at = block.data();
    for (std::size_t i = 0; i < out.size(); ++i) {
        at = std::copy(texts[i].begin(), texts[i].end(), at);
        *at++ = u'\0';
    }
    qsizetype offset = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // A share of the block that sees only this text.
        QString::DataPointer share = block.data_ptr();
        share.setBegin(share.data() + offset);
        share.size = texts[i].size();
        out[i] = QString(std::move(share));
        offset += texts[i].size() + 1;
    }
}
