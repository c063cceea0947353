#pragma once

#include <QString>
#include <QStringView>
#include <span>

// Texts that share one block of memory: many short texts read from a file (a tape line's fields) cost
// one allocation instead of one each. Every text is a QString of its own (changing one copies it out)
// and ends with a NUL as any QString does. out[i] becomes texts[i]; out is no longer than texts.
void PackTexts(std::span<const QStringView> texts, std::span<QString> out);
