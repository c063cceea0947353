#pragma once

#include "live/livetable.h"

#include <QByteArray>
#include <QStringView>

// The pieces of the live page's JSON, written compactly and without a line end, so that a whole
// object is one data line of an event.
namespace LiveJson {

// "key":"text" or "key":number
void appendField(QByteArray& json, const char* key, QStringView text);
void appendField(QByteArray& json, const char* key, qint64 number);
// ["a","b"]
void appendTexts(QByteArray& json, const QStringList& texts);
// {"zellen":[…],"gestuerzt":false}
void appendRow(QByteArray& json, const LiveTable::Row& row);

} // namespace LiveJson
