#pragma once

#include <QString>

// Cells are single lines: the protocol file separates them by TAB and CR LF, so a control character
// (TAB, CR, LF …) in a typed or pasted text becomes a blank.
QString BlankControlCharacters(QString text);
bool HasControlCharacter(QStringView text);

// A character XML 1.0 does not allow (U+FFFE, U+FFFF, half a surrogate pair, a control other than TAB,
// LF and CR) is left out: one of them makes an office program refuse the whole workbook or document,
// or cut it there. For every text that goes into the exports' markup.
QString DropNonXmlCharacters(const QString& text);

// At most ShownCellLength characters of a cell go on screen, the cut marked by "…"; the cell itself
// keeps its whole text.
constexpr qsizetype ShownCellLength = 200;
QString ShownCellText(const QString& text);
