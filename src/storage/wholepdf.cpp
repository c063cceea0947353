/*
 * Renders the printout into a temporary file beside the target, and replaces the target through
 * WriteWholeFile only once the result reads as a whole PDF. IsWholePdf checks the header, the
 * closing end mark, and that the startxref offset lands on "xref".
 */
#include "wholepdf.h"

#include "wholefile.h"

#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryFile>

bool PrintWholePdf(QPrinter& printer, const std::function<bool()>& print)
{
    const QString target = printer.outputFileName();
    // Beside the target, on its disk; its name ends in no ".pdf", which would change the printer's
    // output format.
    QTemporaryFile rendered(QFileInfo(target).absoluteFilePath() + QStringLiteral(".XXXXXX"));
    if (!rendered.open())
        return false;
    printer.setOutputFileName(rendered.fileName());
    const bool printed = print();
    // The name is restored before the result is checked, so the printer keeps it on failure too.
    printer.setOutputFileName(target);
    if (!printed)
        return false;
    const QByteArray pdf = rendered.readAll();
    return IsWholePdf(pdf) && WriteWholeFile(target, pdf);
}

bool IsWholePdf(const QByteArray& pdf)
{
    constexpr QByteArrayView EndMark("%%EOF");
    constexpr QByteArrayView XrefOffset("startxref");
    const QByteArray end = pdf.trimmed();
    const qsizetype offsetLine = end.lastIndexOf(XrefOffset);
    if (!pdf.startsWith("%PDF-") || !end.endsWith(EndMark) || offsetLine < 0)
        return false;
    const qsizetype from = offsetLine + XrefOffset.size();
    bool isNumber = false;
    const qsizetype offset =
        end.mid(from, end.size() - EndMark.size() - from).trimmed().toLongLong(&isNumber);
    // Example: "startxref\n1234\n%%EOF" gives offset 1234, where the bytes must read "xref".
    return isNumber && offset >= 0 && pdf.mid(offset, 4) == "xref";
}
