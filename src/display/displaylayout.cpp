/*
 * Computes the text sizes and rectangles of audience windows 1 to 3 from their client size. Window
 * 2 scales a fixed reference layout of the clock's digit row to the height left between its bands.
 * Window 3 divides its width into fixed fractions for the table columns.
 */
#include "displaylayout.h"

#include <cmath>

int nearestInteger(double value)
{
    return static_cast<int>(std::nearbyint(value)); // the default rounding mode: half to even
}

Monitor1Sizes Monitor1Layout(int height)
{
    // Example: height 1080 gives t 54, shadow nearest(3.6) = 4 and best-time size nearest(37.8) =
    // 38.
    const int t = height / 20;
    return {t, nearestInteger(t / 15.0), nearestInteger(t * 0.7)};
}

const std::array<ReferenceElement, ReferenceTimer::ElementCount>& ReferenceTimer::elements()
{
    // The entries follow the order of the Element enum.
    static const std::array<ReferenceElement, ElementCount> reference = {{
        {{8, 11, 45, 89}, 5},
        {{56, 11, 45, 89}, 5},
        {{112, 41, 25, 81}, 48},
        {{136, 11, 45, 89}, 5},
        {{184, 11, 45, 89}, 5},
        {{240, 41, 25, 81}, 48},
        {{264, 11, 45, 89}, 5},
        {{312, 11, 45, 89}, 5},
        {{36, 106, 39, 22}, 14},
        {{164, 106, 40, 22}, 14},
        {{286, 106, 49, 22}, 14},
    }};
    return reference;
}

bool ReferenceTimer::isDigit(int element)
{
    return element != LabMin && element != LabSec && element < Lab_Min;
}

Monitor2Layout LayoutMonitor2(int width, int height, double displayScale)
{
    Monitor2Layout layout{};
    // Example: DisplayScale 2 and height 1080 give B = nearest(50.25) = 50, f 25, M 980 and s =
    // 980 / 201.
    layout.band = nearestInteger(ReferenceTimer::Height * displayScale / 8);
    layout.textSize = layout.band / 2;
    layout.middleHeight = height - 2 * layout.band;
    const double s = static_cast<double>(layout.middleHeight) / ReferenceTimer::Height;
    layout.displayScale = s;
    // Keeps the reference aspect ratio in integer arithmetic: M 980 gives 360640 / 201 = 1794,
    // centred at x 63 in a 1920 width.
    const int timerWidth = layout.middleHeight * ReferenceTimer::Width / ReferenceTimer::Height;
    layout.panelTimer = QRect((width - timerWidth) / 2, 0, timerWidth, layout.middleHeight - layout.band);
    for (int element = 0; element < ReferenceTimer::ElementCount; ++element) {
        const ReferenceElement& reference = ReferenceTimer::elements()[static_cast<std::size_t>(element)];
        const QRect& r = reference.rect;
        const int left = nearestInteger(r.left() * s);
        const int top = nearestInteger(r.top() * s);
        // Edges are scaled rather than widths, so elements that meet in the reference still meet
        // after rounding.
        const int right = nearestInteger((r.left() + r.width()) * s);
        const int bottom = nearestInteger((r.top() + r.height()) * s);
        layout.elements[static_cast<std::size_t>(element)] = {QRect(left, top, right - left, bottom - top),
                                                              nearestInteger(reference.size * s)};
    }
    return layout;
}

Monitor3Layout LayoutMonitor3(int width, int height, int runCount)
{
    Monitor3Layout layout{};
    layout.band = height / 12;
    layout.tableTextSize = layout.band / 2;
    layout.bandTextSize = (layout.band / 3) * 2;
    layout.rowHeight = (height - 2 * layout.band) / 10;
    const int g = width;
    // Example at width 1920: place 128, run 1 320, run 2 and total 274 each, leaving 922 for the
    // runner. With one run the total is -1 and the runner gets 1197.
    const int total = runCount == 1 ? -1 : g / 7;
    const int place = g / 15;
    const int firstRun = g / 6;
    const int secondRun = g / 7;
    layout.columnWidths = {place, g - place - firstRun - secondRun - total - 2, firstRun, secondRun, total};
    return layout;
}
