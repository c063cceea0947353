#pragma once

#include <QString>

// The name of the group whose members may read and write a device file: its owning group when that
// group has both rights and is not root's (no user is told to join root). Empty otherwise, or when it
// can't be told.
QString deviceGroup(const QString& path);
