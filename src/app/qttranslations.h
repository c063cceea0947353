#pragma once

#include <QLocale>

// Loads Qt's own texts (the standard dialogs and buttons) in the language of the locale, so the open,
// save and print dialogs speak the user's language. False when Qt has no texts for it.
bool installQtTranslations(const QLocale& locale = QLocale());
