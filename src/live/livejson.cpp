/*
 * Appends JSON fragments to a byte array that already holds an object or array. The caller writes
 * the surrounding braces and commas. The text is escaped by AppendJsonText.
 */
#include "livejson.h"

#include "live/webtext.h"

namespace LiveJson {

void appendField(QByteArray& json, const char* key, QStringView text)
{
    json += '"';
    // The key is appended as given, so it must be a literal that needs no escaping.
    json += key;
    json += "\":";
    AppendJsonText(json, text);
}

void appendField(QByteArray& json, const char* key, qint64 number)
{
    json += '"';
    json += key;
    json += "\":";
    json += QByteArray::number(number);
}

void appendTexts(QByteArray& json, const QStringList& texts)
{
    json += '[';
    for (qsizetype index = 0; index < texts.size(); ++index) {
        if (index > 0)
            json += ',';
        AppendJsonText(json, texts[index]);
    }
    json += ']';
}

void appendRow(QByteArray& json, const LiveTable::Row& row)
{
    json += "{\"zellen\":";
    appendTexts(json, row.cells);
    // The flag is written as a JSON boolean literal, not as text.
    json += row.fallen ? ",\"gestuerzt\":true}" : ",\"gestuerzt\":false}";
}

} // namespace LiveJson
