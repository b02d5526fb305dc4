#pragma once
// The records every channel, protocol, device and action of the backup utility passes around.

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <array>
#include <cstdint>
#include <functional>

// Result of every operation: 0 success; > 0 an operating-system error of the port; -1 no answer;
// -2 bad answer; -3 failure with its text in fData; -4 refusal, the device code in fData;
// -5 reply not parsable; -6 not implemented; -7 aborted by the user.
struct [[nodiscard]] TErrCode
{
    int32_t fCode = 0;
    QVariant fData;

    bool IsOk() const { return fCode == 0; }
    // The device code of a refusal (0 for anything that is not one).
    int32_t DevCode() const { return fCode == errRefused ? fData.toInt() : 0; }
    bool IsRefusal(int32_t devCode) const { return fCode == errRefused && fData.toInt() == devCode; }

    static TErrCode Ok() { return {}; }
    static TErrCode Text(const QString &text) { return {errText, text}; }
    static TErrCode Refusal(int32_t devCode) { return {errRefused, devCode}; }
    static TErrCode Code(int32_t code) { return {code, {}}; }

    static constexpr int32_t errNoAnswer = -1;
    static constexpr int32_t errBadAnswer = -2;
    static constexpr int32_t errText = -3;
    static constexpr int32_t errRefused = -4;
    static constexpr int32_t errParse = -5;
    static constexpr int32_t errNotImplemented = -6;
    static constexpr int32_t errAborted = -7;
};

// One progress report: overall percentage, a step percentage (or -1 error line, -2 warning line), text.
struct TProgressInfo
{
    int32_t Total = 0;
    int32_t Progress = 0;
    QString Text;
};

// Receives a report; setting Abort asks the running operation to stop.
using TProgressEvent = std::function<void(const TProgressInfo &Info, bool &Abort)>;

// Administrator (index 0) and calibration (index 1) passwords; 0 = not set.
struct TPassRec
{
    std::array<uint32_t, 2> Pass{0, 0};

    uint32_t Admin() const { return Pass[0]; }
    uint32_t Calib() const { return Pass[1]; }
};

// A parameter value: the first element is the value itself.
using TValueEx = QVariantList;

struct TStatusInfo
{
    uint8_t FValue = 0;    // the status digit; with status 4, bit 7 is the error flag
    uint16_t FErrCode = 0;
    std::array<uint8_t, 3> FFlags{0, 0, 0};
};

struct TDataInfo
{
    QString Vol;
    QString Sum;
    QString Price;
    QString Mass;
};

struct TDoseInfo
{
    int32_t edIzm = 0;   // 2 = money
    int32_t Console = 0;
    int32_t KEM = 0;
    int32_t gv = 0;      // hydraulic branch of the nozzle: 1 or 2; 0 = not given
    bool FullTank = false;
    QString Value;
};
