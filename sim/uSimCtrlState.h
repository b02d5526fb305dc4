#pragma once
// Everything a simulated dispenser controller remembers, loadable from and dumped to a small JSON
// file so a test can compare a device before and after an operation.

#include <QString>

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

struct TSimNozzle {
    int addr = 1;
    int mode = 1;
    std::map<int, QString> params; // supported codes: short ones 48..139, all others extended
    QString totalL = "000000000000";
    QString totalM = "000000000000";
    // Fuelling cycle: 0 idle, 1 dose set, 2 authorised, 3 fuelling, 4 done.
    int status = 0;
    QString dose;     // dose volume digits as sent (hundredths of a litre)
    int doseBranch = 0;
    int polls = 0;
    QString vol = "00000";
    int armedBranch = 0; // a finished fuelling arms the calibration of this branch (1: 75, 2: 673)
};

struct TSimCtrlState {
    QString proto = "2.0"; // "2.0" or "2N"
    uint64_t id = 1000;
    uint32_t adminPass = 0;
    uint32_t calibPass = 0;
    std::set<int> readOnly;
    std::set<int> calib;
    std::vector<std::pair<QString, QString>> hidden;
    std::vector<TSimNozzle> nozzles;

    bool Is2N() const { return proto == "2N"; }

    static TSimCtrlState Default(const QString &proto, uint64_t id, int nozzles);
    [[nodiscard]] QString Load(const QString &file);
    [[nodiscard]] QString Save(const QString &file) const;
};
