#pragma once
// Protocol "2.0" of the dispenser controllers, and its large-dose variant: parameters, passwords,
// status, fuelling data, dose, totalizers, addresses and hidden information.

#include "uCommonProtos.h"
#include "uProto20Tables.h"

#include <QList>

class TProto20 : public TProto
{
public:
    explicit TProto20(TCanal *ACanal = nullptr);

    bool IsReplyComplete(const QByteArray &rxBuf, ICommonLogger *Log) override;
    [[nodiscard]] bool SetupPort() override;

    [[nodiscard]] TErrCode ReadID(uint64_t &ID, const TProgressEvent &OnProgress) override;
    using TProto::ReadParam;
    using TProto::WriteParam;
    [[nodiscard]] TErrCode ReadParam(const TzrlAddress &Addr, const TValueEx &Reg, TValueEx &Value,
                                     const TProgressEvent &OnProgress) override;
    [[nodiscard]] TErrCode ReadParam(TDevID ID, int32_t Code, QString &Value,
                                     const TProgressEvent &OnProgress = {}) override;
    [[nodiscard]] TErrCode ReadParam(int32_t Addr, int32_t Code, QString &Value,
                                     const TProgressEvent &OnProgress = {}) override;
    [[nodiscard]] TErrCode WriteParam(const TzrlAddress &Addr, const TValueEx &Reg, const TValueEx &AValue,
                                      const TProgressEvent &OnProgress) override;
    [[nodiscard]] TErrCode WriteParam(TDevID ID, int32_t Code, const QString &Value,
                                      const TProgressEvent &OnProgress = {}) override;
    [[nodiscard]] TErrCode WriteParam(int32_t Addr, int32_t Code, const QString &Value,
                                      const TProgressEvent &OnProgress = {}) override;

    static QString ClassName() { return QStringLiteral("Протокол \"2.0\""); }
    QString Name() const override { return ClassName(); }
    QString Code() const override { return QStringLiteral("2.0"); }
    QString ErrToStr(int32_t DevCode) const override;

    // Empty when the value is not a dose this protocol can send.
    virtual QByteArray Build_Dose(const TDoseInfo &Dose) const;
    virtual TDoseInfo DefaultDose() const;
    [[nodiscard]] virtual TErrCode ReadFullDataRaw(int32_t Addr, QByteArray &Data, uint64_t ID = 0);
    virtual int32_t ParLen(int32_t Code) const;
    virtual QByteArray Build_RawTotalizer(bool IsLit, const QString &Value) const;
    virtual bool IsUParam(int32_t Code) const;
    virtual bool IsReadOnlyParam(int32_t Code) const;
    [[nodiscard]] virtual TErrCode WriteSpecParamWithConfirm(int32_t Addr, int32_t Code, const QString &Value);
    [[nodiscard]] virtual TErrCode ReadHiddenInfo(uint64_t ID, int32_t Index, int32_t &Addr, int32_t &Mode,
                                                  QString &AName, QString &AValue);
    [[nodiscard]] virtual TErrCode ReadHiddenInfo(uint64_t ID, int32_t Index, QByteArray &RawData);
    // The reply's first half is litres, the second money.
    [[nodiscard]] virtual TErrCode GetRawTotalizers(int32_t Addr, QString &Lit, QString &Money, uint64_t ID = 0);
    [[nodiscard]] virtual TErrCode Sanc(int32_t Addr, uint64_t ID = 0);
    [[nodiscard]] virtual TErrCode GetStatus(int32_t Addr, TStatusInfo &Info, bool ClearError = false,
                                             uint64_t ID = 0);
    [[nodiscard]] virtual TErrCode GetFullData(int32_t Addr, TDataInfo &Info, uint64_t ID = 0);

    static uint8_t CalcCRC(const QByteArray &Frame);
    static QString ParCodeToStr(int32_t Code);
    static QByteArray FinalizePacket(const QByteArray &RawData, int32_t Addr, uint64_t ID);
    static QByteArray Build_WriteParam(int32_t Code, const QString &Value);
    [[nodiscard]] static bool Build_WriteParamEx(int32_t Code, const QString &Value, QByteArray &Data);
    [[nodiscard]] static TErrCode Translate_ReadParamEx(const QByteArray &Data, int32_t &Code, QString &Value);
    static bool IsSuperExtParam(int32_t Code);

    // Like ReadParam; for an extended code Code becomes the code the reply names (asked with -k,
    // the device answers with its k-th extended parameter).
    [[nodiscard]] TErrCode ReadParamRel(int32_t Addr, int32_t &Code, QString &Value);
    [[nodiscard]] TErrCode SetAddr(uint64_t ID, int32_t NewAddr);
    [[nodiscard]] TErrCode ReadAddrMode(uint64_t ID, int32_t &Addr, int32_t &Mode);
    [[nodiscard]] TErrCode GetAllowedParams(int32_t Addr, QList<int32_t> &List, uint64_t ID = 0);
    [[nodiscard]] TErrCode SetRawTotalizer(int32_t Addr, const QString &Value, bool IsLit);
    [[nodiscard]] TErrCode SetDose(int32_t Addr, const TDoseInfo &Dose, uint64_t ID = 0);
    [[nodiscard]] TErrCode Reset(int32_t Addr, uint64_t ID = 0);
    [[nodiscard]] TErrCode Confirm(int32_t Addr, uint64_t ID = 0);
    [[nodiscard]] TErrCode PseudoFuel(int32_t Addr, int32_t gv);
    [[nodiscard]] TErrCode PseudoU(int32_t Addr, const QString &OldFactor, int32_t Tarirovka, int32_t gv);

    bool WideDose() const { return fWideDose; }
    void SetWideDose(bool v) { fWideDose = v; }
    uint32_t PassTick() const { return fPassTick; }

    static constexpr int32_t kAdminPassCode = 501;
    static constexpr int32_t kCalibPassCode = 74;

protected:
    // Where a command goes: ID form, address form, no address; NoAnswer sends without waiting.
    struct TTarget
    {
        int32_t Addr = 0;
        uint64_t ID = 0;
        bool NoAnswer = false;
    };
    static TTarget ToTarget(const TzrlAddress &a);

    // One command: frames `data`, exchanges it, decodes the reply into its data characters.
    // `shown`, when given, is the data text the log shows instead (passwords masked).
    TErrCode Exchange(const TTarget &t, const QByteArray &data, const QString &name, QByteArray &reply,
                      const QByteArray &shown = {});
    static QString Describe(const QString &name, const TTarget &t);

    TErrCode ReadParamAt(const TTarget &t, int32_t Code, QString &Value, int32_t *RelCode = nullptr);
    TErrCode WriteParamAt(const TTarget &t, int32_t Code, const QString &Value);
    // The write itself, with the password resends of the device's refusals.
    TErrCode WriteStep(const TTarget &t, int32_t Code, const QString &Value);
    TErrCode SendSetParam(const TTarget &t, int32_t Code, const QString &Value);
    TErrCode SendSetParamEx(const TTarget &t, int32_t Code, const QString &Value);
    TErrCode SendAdminPass(const TTarget &t);
    TErrCode EnsureAdminPass(const TTarget &t, uint32_t Validity);
    TErrCode WriteCalibPass(const TTarget &t);
    // The device's verdict on the last calibration operation, kept in parameter 74.
    TErrCode CalibResult(const TTarget &t);
    TErrCode Simple(const TTarget &t, const QByteArray &data, const QString &name, const QByteArray &shown = {});

    virtual TParTable Table() const { return TParTable::p20; }
    // The parameter whose value WriteSpecParamWithConfirm normalises to "200" or "001".
    virtual int32_t SpecConfirmCode() const { return 85; }
    // Inserts the decimal point of a volume, sum or price field.
    QString WithPoint(const QString &digits) const;

    uint32_t fPassTick = 0;
    bool fWideDose = false;
};

class TProto20bd : public TProto20
{
public:
    explicit TProto20bd(TCanal *ACanal = nullptr);
    QString Code() const override { return QStringLiteral("2.0bd"); }
};
