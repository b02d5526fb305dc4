#pragma once
// Finding a loader that an earlier connection left at a negotiated rate. A run that ends without
// leaving programming mode (a lone ID request, a refused password, Ctrl+C, a lost cable) leaves the
// device listening above the nominal rate, where the next connection at the nominal rate hears
// nothing; the device would look dead until it is power-cycled.

#include "uProtocol.h"

// The device's ID as GetID reads it. When the nominal rate stays silent, the rates a negotiation may
// have left the loader at (those above the nominal one, highest first) are tried once each; FoundAt
// is the rate that answered, and the connection then stays there as after its own negotiation.
[[nodiscard]] QString FindLoaderID(TProg &Prog, uint32_t &ID, uint32_t &FoundAt);
