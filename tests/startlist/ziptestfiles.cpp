/*
 * Builds zip archives for tests with libzip. write stores members from in-memory byte arrays.
 * writeWithZeros also adds a member whose zeros are produced on demand by a callback source, so
 * that member is never held in memory. claimSize then edits the file's raw bytes so that the local
 * and central headers of a named member claim a different uncompressed size.
 */
#include "ziptestfiles.h"

#include <QFile>
#include <cstring>
#include <zip.h>

namespace {

struct Zeros
{
    // size is the member's total length, and given counts the zeros produced since the source was
    // last opened.
    zip_uint64_t size = 0;
    zip_uint64_t given = 0;
};

// A libzip source of zeros that holds none of them.
zip_int64_t zerosSource(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    // The Zeros object belongs to the source and is deleted on ZIP_SOURCE_FREE.
    auto* zeros = static_cast<Zeros*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        // Resetting on open lets libzip read the member again from the start.
        zeros->given = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        // Reads stop at size: with size 10 and length 8, the reads return 8, then 2, then 0, which
        // ends the data.
        const zip_uint64_t count = std::min(length, zeros->size - zeros->given);
        std::memset(data, 0, count);
        zeros->given += count;
        return static_cast<zip_int64_t>(count);
    }
    case ZIP_SOURCE_STAT: {
        auto* stat = static_cast<zip_stat_t*>(data);
        zip_stat_init(stat);
        stat->size = zeros->size;
        stat->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_FREE:
        delete zeros;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // Lists the commands this callback handles; -1 ends the list.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        return 0;
    }
}

bool addBuffer(zip_t* archive, const QString& name, const QByteArray& bytes)
{
    zip_source_t* source = zip_source_buffer(archive, bytes.constData(), bytes.size(), 0);
    if (zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_OVERWRITE) >= 0)
        return true;
    // When zip_file_add fails the source still belongs to the caller, so it is freed here.
    zip_source_free(source);
    return false;
}

// Replaces the 32-bit little-endian size at offset in every header of the member.
void patchHeaders(QByteArray& zip, const QByteArray& signature, qsizetype nameOffset, qsizetype sizeOffset,
                  const QByteArray& name, quint32 size)
{
    // The search resumes four bytes past each signature, so every header of the named member is
    // patched, not just the first.
    for (qsizetype at = zip.indexOf(signature); at >= 0; at = zip.indexOf(signature, at + 4)) {
        // Headers of other members are skipped by comparing the bytes at the name offset.
        if (zip.mid(at + nameOffset, name.size()) != name)
            continue;
        for (int i = 0; i < 4; ++i)
            zip[at + sizeOffset + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    }
}

} // namespace

bool ZipTestFiles::write(const QString& path, const Members& members)
{
    // An empty zerosName means no zero member is added.
    return writeWithZeros(path, members, QString(), 0);
}

bool ZipTestFiles::writeWithZeros(const QString& path, const Members& members, const QString& zerosName,
                                  qint64 zeroBytes)
{
    int error = 0;
    // ZIP_TRUNCATE replaces any existing file at path.
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    bool added = true;
    for (const auto& [name, bytes] : members)
        added = added && addBuffer(archive, name, bytes);
    if (!zerosName.isEmpty()) {
        zip_source_t* source =
            zip_source_function(archive, zerosSource, new Zeros{zip_uint64_t(zeroBytes), 0});
        added = added && zip_file_add(archive, zerosName.toUtf8().constData(), source, 0) >= 0;
    }
    // The buffers must live until the archive is written: zip_close reads them.
    if (!added) {
        // zip_discard drops the archive without writing it.
        zip_discard(archive);
        return false;
    }
    return zip_close(archive) == 0;
}

bool ZipTestFiles::claimSize(const QString& path, const QString& member, quint32 claimedSize)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray zip = file.readAll();
    const QByteArray name = member.toUtf8();
    // In local file headers the name starts at byte 30 and the uncompressed size at byte 22.
    patchHeaders(zip, QByteArrayLiteral("PK\x03\x04"), 30, 22, name, claimedSize);
    // In central directory headers the name starts at byte 46 and the uncompressed size at byte
    // 24.
    patchHeaders(zip, QByteArrayLiteral("PK\x01\x02"), 46, 24, name, claimedSize);
    // The patched bytes have the same length as the file, so overwriting from the start needs no
    // truncation.
    file.seek(0);
    return file.write(zip) == zip.size();
}
