#pragma once

// The nine columns of the protocol, in order.
namespace ProtocolColumn {
enum : int
{
    Platz,
    Nr,
    Laeufer,
    Ort,
    Vorgabezeit,
    Lauf1,
    Lauf2,
    Zeit,
    Differenz,
    Count
};
} // namespace ProtocolColumn
