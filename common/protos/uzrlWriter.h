#pragma once
#include "uzrlErrors.h"
#include "uzrlTypes.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

class TzrlWriter;

// Builds one command packet piece by piece and hands it out as nibble text or bytes. Write
// operations return true on success; under toptNotRaise they return false instead of raising, and
// after the first failure refuse everything until Init.
class IzrlWriter {
public:
    virtual ~IzrlWriter() = default;

    // (Re)starts an empty packet; a maxPacketLength below 5 bytes (1 with toptInfoOnly) raises.
    virtual void Init(TzrlOptions Opt, qint32 maxPacketLength) = 0;
    virtual TzrlOptions Options() const = 0;
    // True while no error is stored.
    virtual bool WriteResult() const = 0;
    // Raises a copy of the stored error, if there is one; the error stays stored.
    virtual void RaiseWriteException() const = 0;
    virtual bool SetAddress(const TzrlAddress &Addr) = 0;
    virtual bool SetAddress(qint64 Addr, qint32 DevInd, TzrlAddressKind Kind) = 0;
    virtual bool SetSync(bool s) = 0;
    virtual bool WriteCommand(quint32 cmd) = 0;
    virtual bool WriteCommand(quint32 cmd, const QVariantList &args) = 0;
    // An argument of the last command; see zrlArgKind for what a variant may hold.
    virtual bool WriteArg(const QVariant &arg) = 0;
    virtual bool WriteArgs(const QVariantList &args) = 0;
    // Appends ready nibble text, unchecked, as one more command.
    virtual bool WriteRowCommands(const QByteArray &buf) = 0;
    virtual void RemoveLastCommand() = 0;
    virtual qint32 Count() const = 0;
    // Length of the finished packet in bytes.
    virtual qint32 BytesLength() const = 0;
    // The finished packet: bytes with length header and CRC, or text with "0000" for the CRC.
    // An information-only packet gets its terminator only withDD.
    [[nodiscard]] virtual QByteArray GetBuf(bool bin, bool withDD) const = 0;
    virtual TzrlWriter *Writer() = 0;
    virtual QString GetErrorPrefix() const = 0;
    virtual void SetErrorPrefix(const QString &prefix) = 0;
    virtual qint32 MaxPacketLength() const = 0;
};

using IzrlWriterPtr = std::shared_ptr<IzrlWriter>;

class TzrlWriter : public IzrlWriter {
public:
    TzrlWriter();
    TzrlWriter(TzrlOptions Opt, qint32 maxPacketLength);
    static IzrlWriterPtr Create(TzrlOptions Opt, qint32 maxPacketLength)
    {
        return std::make_shared<TzrlWriter>(Opt, maxPacketLength);
    }

    void Init(TzrlOptions Opt, qint32 maxPacketLength) override;
    TzrlOptions Options() const override { return Opt; }
    bool WriteResult() const override { return !FLastException; }
    void RaiseWriteException() const override;
    bool SetAddress(const TzrlAddress &Addr) override;
    bool SetAddress(qint64 Addr, qint32 DevInd, TzrlAddressKind Kind) override;
    bool SetSync(bool s) override;
    bool WriteCommand(quint32 cmd) override;
    bool WriteCommand(quint32 cmd, const QVariantList &args) override;
    bool WriteArg(const QVariant &arg) override;
    bool WriteArgs(const QVariantList &args) override;
    bool WriteRowCommands(const QByteArray &buf) override;
    void RemoveLastCommand() override;
    qint32 Count() const override { return qint32(Data.size() - 2); }
    qint32 BytesLength() const override { return (CurLength + 1) / 2; }
    QByteArray GetBuf(bool bin, bool withDD) const override;
    TzrlWriter *Writer() override { return this; }
    QString GetErrorPrefix() const override { return FExcPrefix; }
    void SetErrorPrefix(const QString &prefix) override { FExcPrefix = prefix; }
    qint32 MaxPacketLength() const override { return MaxLength; }

    // Running length of the finished packet in nibbles, overhead included; always even.
    qint32 CurrentLength() const { return CurLength; }
    // Skipped arguments waiting for the next argument of the current command.
    qint32 PendingSkips() const { return SkipCnt; }

private:
    template <class F>
    bool guarded(F &&op);
    qint64 recountBody() const;
    qint64 finishedLength(qint64 body) const;
    void store(qsizetype index, const QByteArray &part);

    QList<QByteArray> Data; // [0] address, [1] sync, then one part per command
    TzrlOptions Opt;
    qint32 MaxLength = 0;
    qint32 CurLength = 0;
    qint32 SkipCnt = 0;
    QString FExcPrefix;
    std::unique_ptr<EzrlError> FLastException;
    qint64 fBodyLen = 0; // nibbles of the parts and their "C0" separators, kept running
};
