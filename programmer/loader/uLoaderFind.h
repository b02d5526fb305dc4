#pragma once
// Finding a loader that an earlier connection left at a negotiated rate. A run that ends without
// leaving programming mode (a lone ID request, a refused password, Ctrl+C, a lost cable) leaves the
// device listening above the nominal rate, where the next connection at the nominal rate hears
// nothing; the device would look dead until it is power-cycled.

#include "uProtocol.h"

// What to do when no rate answered the single requests.
enum class TFindEnd {
    Retry,  // GetID's own retries at the nominal rate tell what is wrong
    GiveUp, // the caller's own request follows at the nominal rate and tells that itself
};

// The device's ID as GetID reads it. When one request at the nominal rate goes unanswered, the rates a
// negotiation may have left the loader at (those above the nominal one, highest first) are tried once
// each, then (TFindEnd::Retry) GetID's own retries at the nominal rate. FoundAt is the rate that
// answered; at a higher one the connection stays there as after its own negotiation.
[[nodiscard]] QString FindLoaderID(TProg &Prog, uint32_t &ID, uint32_t &FoundAt, TFindEnd End = TFindEnd::Retry);
