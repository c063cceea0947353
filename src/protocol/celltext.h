#pragma once

#include <QString>

// Cells are single lines: the protocol file separates them by TAB and CR LF, so a control character
// (TAB, CR, LF …) in a typed or pasted text becomes a blank.
QString BlankControlCharacters(QString text);
bool HasControlCharacter(QStringView text);

// At most ShownCellLength characters of a cell go on screen, the cut marked by "…"; the cell itself
// keeps its whole text.
constexpr qsizetype ShownCellLength = 200;
QString ShownCellText(const QString& text);
