#pragma once
// What a devsim dispenser remembers, as a test compares it before and after an update: every nozzle's
// parameters, calibration factors and totalizers.
#include <QJsonArray>
#include <QString>
#include <QStringList>

class TDevsim;

// The nozzles of the device's state ("dump FILE" on devsim's control channel); empty when it did not dump.
// 323 shows the litre totalizer as a decimal and is left out: totalL holds it.
QJsonArray DispenserNozzles(TDevsim &sim, const QString &dir);
// The values of `after` that differ from `before`, one "nozzle k code: before -> after" line each.
QStringList NozzleDifferences(const QJsonArray &before, const QJsonArray &after);
// Values of the device's own (0x35 = 135, 0x37 = 15 on device 100600), set by the utility's command
// line while the device runs its working program; a failed run fails the test.
void SetNonFactoryValues(TDevsim &sim, const QString &logs);

// The options of a devsim dispenser as the tests run it: ID, two nozzles, the class "ОУ и БУ" whose
// series switches it into its loader, and the passwords a device leaves the factory with (the
// programmer hands none to the utility, which then uses these).
QStringList DispenserArgs(const QString &id);
inline constexpr char kDispenserApass[] = "740219";
inline constexpr char kDispenserUpass[] = "5803";

// The utility asks for the "Юстировка" switch; this device has none: while this lives, the dialog seam
// answers "Отмена" in every process started from here.
struct TNoSwitchAnswer {
    TNoSwitchAnswer();
    ~TNoSwitchAnswer();
    TNoSwitchAnswer(const TNoSwitchAnswer &) = delete;
    TNoSwitchAnswer &operator=(const TNoSwitchAnswer &) = delete;
};
