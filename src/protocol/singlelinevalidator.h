#pragma once

#include <QValidator>

// For the fields whose text ends up in a protocol cell: every control character typed, pasted or set
// (a TAB or line end copied from a spreadsheet) becomes a blank, so a cell stays one field of one line.
class SingleLineValidator : public QValidator
{
    Q_OBJECT

public:
    using QValidator::QValidator;

    State validate(QString& input, int& position) const override;
    void fixup(QString& input) const override;
};
