#pragma once
// The password request of a write: the user interface attaches its dialog here and the loader asks
// through it, from whichever thread the write runs on. Without a dialog attached the request is
// simply not confirmed.

#include <QString>

#include <cstdint>
#include <functional>

// Runs the request and returns true when the user confirmed; Pass and IsAvar go in as the field's
// and the check box's starting values and come back as the answer.
using TPassRequestHook = std::function<bool(QString &Pass, bool &IsAvar)>;
void SetPassRequestHook(TPassRequestHook hook);

bool AskForPass(QString &Pass, bool &IsAvar);
// The same for a numeric password: 0 opens as an empty field and an empty answer gives 0.
bool AskForPass(uint32_t &Pass, bool &IsAvar);

// A whole number below 2^32, a negative one included; it stands for its low 32 bits.
bool IsPassText(const QString &Text);
uint32_t PassFromText(const QString &Text);
