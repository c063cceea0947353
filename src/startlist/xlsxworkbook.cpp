#include "xlsxworkbook.h"

#include "sheetlimits.h"
#include "xlsxmembers.h"
#include "ziparchive.h"

namespace {

// A relation's target as a member name: relative to xl/, or from the archive's root with a leading "/".
QString memberPath(const QString& target)
{
    return target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
}

std::optional<QString> readFirstSheetPath(ZipArchive& archive)
{
    const auto workbook = archive.read(QStringLiteral("xl/workbook.xml"), SheetLimits::MaxBytes);
    const auto rels = archive.read(QStringLiteral("xl/_rels/workbook.xml.rels"), SheetLimits::MaxBytes);
    if (!workbook || !rels)
        return std::nullopt;
    const auto id = XlsxMembers::firstSheetId(*workbook);
    const auto targets = XlsxMembers::relationTargets(*rels);
    if (!id || !targets || !targets->contains(*id))
        return std::nullopt;
    return memberPath(targets->value(*id));
}

// An optional member: empty when the workbook has none, nothing when it is broken or too large.
template <typename Parse>
auto optionalMember(ZipArchive& archive, const QString& path, Parse parse) -> decltype(parse(QByteArray()))
{
    if (!archive.contains(path))
        return parse(QByteArray("<empty/>"));
    const auto bytes = archive.read(path, SheetLimits::MaxBytes);
    if (!bytes)
        return std::nullopt;
    return parse(*bytes);
}

} // namespace

std::optional<XlsxWorkbook> XlsxWorkbook::read(ZipArchive& archive)
{
    const auto sheetPath = readFirstSheetPath(archive);
    if (!sheetPath || !archive.contains(*sheetPath))
        return std::nullopt;
    const auto strings =
        optionalMember(archive, QStringLiteral("xl/sharedStrings.xml"), XlsxMembers::sharedStrings);
    if (!strings)
        return std::nullopt;
    const auto styles = optionalMember(archive, QStringLiteral("xl/styles.xml"), XlsxMembers::timeStyles);
    if (!styles)
        return std::nullopt;
    return XlsxWorkbook{*sheetPath, *strings, *styles};
}
