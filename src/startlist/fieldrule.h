#pragma once

#include <QString>
#include <QStringList>

// The fields of a start list line. By the field rule every TAB and blank before a field is skipped and
// the field runs to the next TAB: blanks inside and at the end stay, and an empty field moves the
// following ones up. By position every TAB ends a cell, and a cell of blanks is an empty field.
struct FieldRule
{
    // The first count fields of the line; missing ones are empty.
    static QStringList fields(QStringView line, int count);
    static QStringList cells(QStringView line, int count);
};
