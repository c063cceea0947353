#pragma once

#include <QString>

// The name of the group that owns a device file; empty when it can't be told.
QString deviceGroup(const QString& path);
