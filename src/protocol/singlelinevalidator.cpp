#include "singlelinevalidator.h"

#include "celltext.h"

QValidator::State SingleLineValidator::validate(QString& input, int& /*position*/) const
{
    fixup(input); // blanks keep every position where it was
    return Acceptable;
}

void SingleLineValidator::fixup(QString& input) const
{
    input = BlankControlCharacters(std::move(input));
}
