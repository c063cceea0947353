#pragma once

#include <QByteArray>
#include <QStringView>

// Texts written straight into the live page's outputs as UTF-8, for snapshots of many thousand cells.

// As a JSON string, quotes included: quote, backslash and control characters escaped.
void AppendJsonText(QByteArray& out, QStringView text);
// As HTML text: &, <, > and " escaped.
void AppendHtmlText(QByteArray& out, QStringView text);
