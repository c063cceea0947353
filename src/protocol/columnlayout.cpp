#include "columnlayout.h"

#include <numeric>

using namespace ProtocolColumn;

ColumnWidths ProtocolColumnWidths(int clientWidth, int runCount)
{
    const int runWidth = runCount > 1 ? 78 : -1;
    ColumnWidths widths{44, 42, 0, 52, 92, runWidth, runWidth, 78, 86};
    const int others = std::accumulate(widths.begin(), widths.end(), 0);
    widths[Laeufer] = clientWidth - others - 5;
    // Name and club share their room 6 : 4 once there is enough of it.
    const int nameAndClub = widths[Laeufer] + widths[Ort];
    if (nameAndClub > 150) {
        widths[Laeufer] = nameAndClub / 10 * 6;
        widths[Ort] = nameAndClub - widths[Laeufer];
    }
    return widths;
}
