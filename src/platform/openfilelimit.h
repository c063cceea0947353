#pragma once

// The process's limit of open files (descriptors, sockets included): the live server may take only what
// the program's own files, windows and ports leave of it.
class OpenFileLimit
{
public:
    // Raises the soft limit to the hard one: a desktop's usual soft limit of 1,024 is far below what the
    // system allows the program. Returns the soft limit in force afterwards.
    static unsigned long raiseToHard();
    static unsigned long soft();
};
