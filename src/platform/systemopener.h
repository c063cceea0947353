#pragma once

#include <QString>

// Hands a file to the program the desktop has for its type (xdg-open) and waits for its answer:
// xdg-open starts whether or not there is such a program, and tells only by its exit status.
class SystemOpener
{
public:
    enum class Result
    {
        Opened,
        NoProgram, // the opener ran and found no program for the file, or the program failed
        NoOpener   // there is no opener on this system: the caller uses the platform's own way
    };

    static Result open(const QString& path);
    // The opener run; "xdg-open", looked up on PATH. Tests name one that is missing, to reach the
    // platform's own way, where they intercept the file.
    static void setProgram(const QString& program);
};
