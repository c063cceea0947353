#pragma once

#include <QStringView>

// Text order after lowering A–Z: negative, zero or positive like strcmp.
int CompareText(QStringView a, QStringView b);

// Order of place, seconds and time texts: shorter first, "-" and "AUS" after every value.
int CompareMeasure(QStringView a, QStringView b);
