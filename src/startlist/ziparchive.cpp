/*
 * Wraps a libzip handle that stays open read-only for the object's lifetime. A failed open leaves
 * the handle null, and every lookup then finds nothing. read goes through open, so both apply the
 * per-member limit. An oversized member sets the tooLarge flag, which stays set and lets callers
 * tell size apart from damage.
 */
#include "ziparchive.h"

#include "zipmemberdevice.h"

#include <QFile>
#include <zip.h>

ZipArchive::ZipArchive(const QString& path)
{
    int error = 0;
    // The error code is not kept; isOpen gives the outcome.
    m_archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
}

ZipArchive::~ZipArchive()
{
    // zip_discard closes the archive without writing any changes back.
    if (m_archive)
        zip_discard(m_archive);
}

bool ZipArchive::contains(const QString& name) const
{
    return m_archive && zip_name_locate(m_archive, name.toUtf8().constData(), 0) >= 0;
}

std::optional<QByteArray> ZipArchive::read(const QString& name, qint64 maxBytes)
{
    const auto member = open(name, maxBytes);
    if (!member)
        return std::nullopt;
    QByteArray bytes = member->readAll();
    m_tooLarge = m_tooLarge || member->tooLarge();
    // On a failure, the bytes already read are dropped rather than returned in part.
    if (member->tooLarge() || member->broken())
        return std::nullopt;
    return bytes;
}

std::unique_ptr<ZipMemberDevice> ZipArchive::open(const QString& name, qint64 maxBytes)
{
    if (!m_archive)
        return nullptr;
    const QByteArray utf8 = name.toUtf8();
    zip_stat_t stat;
    zip_stat_init(&stat);
    // A header that owns up to too large a member is believed; one that claims less is checked on reading.
    if (zip_stat(m_archive, utf8.constData(), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) &&
        stat.size > static_cast<zip_uint64_t>(maxBytes)) {
        m_tooLarge = true;
        return nullptr;
    }
    zip_file_t* file = zip_fopen(m_archive, utf8.constData(), 0);
    if (!file)
        return nullptr;
    return std::make_unique<ZipMemberDevice>(file, maxBytes);
}
