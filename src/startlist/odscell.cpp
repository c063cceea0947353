/*
 * Reads one spreadsheet cell from the XML stream into a SheetCell. read takes the attributes
 * first, because reading the children moves the reader off the cell's start element. It gathers
 * paragraph text through appendParagraph and then picks the kind from office:value-type.
 * durationSeconds turns a time value into seconds.
 */
#include "odscell.h"

#include <QRegularExpression>
#include <QXmlStreamReader>
#include <optional>

SheetCell OdsCell::read(QXmlStreamReader& reader, qsizetype maxChars)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    const QStringView type = attributes.value(QLatin1StringView("office:value-type"));
    QString text;
    bool firstParagraph = true;
    // The children are read even for a number cell, so the reader ends at the cell's end element
    // and the row loop goes on with the next cell.
    while (reader.readNextStartElement()) {
        if (reader.name() != u"p") {
            reader.skipCurrentElement();
            continue;
        }
        if (!std::exchange(firstParagraph, false))
            text.append(u' ');
        appendParagraph(reader, text, maxChars);
    }
    if (type == u"float" || type == u"percentage" || type == u"currency") {
        const QString value = attributes.value(QLatin1StringView("office:value")).toString();
        return SheetCell{SheetCell::Kind::Number, value, value.toDouble()};
    }
    if (type == u"time") {
        const QString value = attributes.value(QLatin1StringView("office:time-value")).toString();
        // A time value that is not a duration falls through, and the cell is read as its text.
        if (const auto seconds = durationSeconds(value))
            return SheetCell{SheetCell::Kind::Time, value, *seconds};
    }
    return SheetCell{SheetCell::Kind::Text, text, 0};
}

// The paragraph's text with its spans and links; <text:s text:c="n"/> n blanks, a tab or line break a
// blank.
void OdsCell::appendParagraph(QXmlStreamReader& reader, QString& text, qsizetype maxChars)
{
    // Depth starts at the paragraph's own element, and each nested start and end moves it by one,
    // so the loop stops at the paragraph's end.
    int depth = 1;
    while (depth > 0 && !reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
            continue;
        }
        if (token == QXmlStreamReader::Characters)
            text.append(reader.text().left(maxChars + 1 - text.size()));
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        if (reader.name() == u"s") {
            const qsizetype count =
                std::max(1LL, reader.attributes().value(QLatin1StringView("text:c")).toLongLong());
            text.append(QString(std::min(count, maxChars + 1 - text.size()), u' '));
        } else if (reader.name() == u"tab" || reader.name() == u"line-break") {
            text.append(u' ');
        }
    }
    // One character beyond the limit is kept, so the collector can tell that the cell is too
    // large.
    text.truncate(maxChars + 1);
}

std::optional<double> OdsCell::durationSeconds(const QString& duration)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(-)?P(?:(\d+)D)?T?(?:(\d+)H)?(?:(\d+)M)?(?:(\d+(?:[.,]\d*)?)S)?$)"));
    const QRegularExpressionMatch match = pattern.match(duration);
    // The length check refuses "P" and "PT", which the pattern matches with every part missing.
    // For example, "PT0H1M2.3S" gives 60 + 2.3 = 62.3 seconds.
    if (!match.hasMatch() || duration.size() < 3)
        return std::nullopt;
    const double seconds = match.capturedView(2).toDouble() * 86'400 +
                           match.capturedView(3).toDouble() * 3'600 + match.capturedView(4).toDouble() * 60 +
                           match.captured(5).replace(u',', u'.').toDouble();
    return match.capturedView(1).isEmpty() ? seconds : -seconds;
}
