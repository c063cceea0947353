#pragma once

#include <QString>
#include <functional>

class QObject;

// Hands a file to the program the desktop has for its type (xdg-open), which tells only by its exit
// status whether there was one. Nobody waits for that answer: the window goes on at once (a race may be
// on), and the answer comes when the opener ends.
class SystemOpener
{
public:
    // False when there is no opener here: the caller uses the platform's own way. Otherwise noProgram
    // runs once the opener ended without a program for the file (unless context is gone by then).
    static bool open(const QString& path, QObject* context, std::function<void()> noProgram);
    // The opener run; "xdg-open", looked up on PATH. Tests name one that is missing, to reach the
    // platform's own way, where they intercept the file.
    static void setProgram(const QString& program);
};
