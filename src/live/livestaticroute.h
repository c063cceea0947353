#pragma once

#include <QByteArray>

// A fixed file of the live page (its script, its style), served from memory.
struct LiveStaticRoute
{
    QByteArray body;
    QByteArray contentType;
};
