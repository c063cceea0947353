#pragma once

#include "protocolcolumn.h"

#include <array>

// Column widths of the protocol grid for a client width; a hidden column has the width -1.
using ColumnWidths = std::array<int, ProtocolColumn::Count>;
ColumnWidths ProtocolColumnWidths(int clientWidth, int runCount);
