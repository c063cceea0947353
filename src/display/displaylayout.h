#pragma once

#include <QRect>
#include <array>

// The arithmetic that sizes the audience windows to their monitor. Text sizes are in points.

// nearest(x): the nearest integer, a half to the even neighbour.
int nearestInteger(double value);

// Window 1: the sizes that depend only on the window's height.
struct Monitor1Sizes
{
    int titleTextSize;    // t = H div 20
    int titleShadow;      // nearest(t / 15)
    int timeBestTextSize; // nearest(t × 0.7)
};
Monitor1Sizes Monitor1Layout(int height);

// The upper digit row of the main window's clock panel, which window 2 shows scaled.
struct ReferenceElement
{
    QRect rect;
    int size; // segment thickness of a digit, text size of a label
};
namespace ReferenceTimer {
inline constexpr int Width = 368;
inline constexpr int Height = 201;
enum Element
{
    Digit3,
    Digit4,
    LabMin,
    Digit5,
    Digit6,
    LabSec,
    Digit7,
    Digit8,
    Lab_Min,
    Lab_sek,
    Lab_100,
    ElementCount
};
const std::array<ReferenceElement, ElementCount>& elements();
bool isDigit(int element);
} // namespace ReferenceTimer

// Window 2: bands of height B, the timer panel and its elements scaled by DisplayScale.
struct Monitor2Layout
{
    int band;         // B: title, best band, name band and logo band
    int textSize;     // f
    int middleHeight; // M: between title and logo band
    double displayScale;
    QRect panelTimer;
    std::array<ReferenceElement, ReferenceTimer::ElementCount> elements;
};
// From the window's client size and the DisplayScale in force.
Monitor2Layout LayoutMonitor2(int width, int height, double displayScale);

// Window 3: bands of height T and the top-ten table's rows and columns (-1: hidden).
struct Monitor3Layout
{
    int band;          // T
    int tableTextSize; // the window's text size
    int bandTextSize;  // title and "Top 10" band
    int rowHeight;
    std::array<int, 5> columnWidths;
};
Monitor3Layout LayoutMonitor3(int width, int height, int runCount);
