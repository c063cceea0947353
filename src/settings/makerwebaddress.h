#pragma once

#include <QString>

// The maker's web site: the wordmark opens it, the web page links to it.
inline const QString MakerWebAddress = QStringLiteral("https://quendrel.example.org/");
