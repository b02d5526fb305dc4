#pragma once
#include "uzrlErrors.h"
#include "uzrlTypes.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <map>
#include <memory>

class IzrlReader;
class TzrlReader;

struct TzrlCommandData {
    qint32 Code = -1; // -1 until parsed
    QVariantList Args; // one slot per argument; a skip of n fills n slots with Null
    bool HasParsingErrors = false;
    bool HasProtoErrors = false;
};

// A view of one parsed command.
struct TzrlCommand {
    std::shared_ptr<IzrlReader> Reader;
    qint32 Index = 0;

    qint32 Code() const;
    qint32 Count() const;
    QVariant GetArg(qint32 i) const;
    bool HasProtoErrors() const;
    // With a protocol error: Error = the command's last error argument, true. Otherwise Error =
    // the byte 1, false.
    bool HasProtoErrors(QVariant &Error) const;
};

// Parses one command packet. Parsing errors are recorded per field (or raised at once with
// toptRaiseErrorsImmediately); a question about a damaged field raises a copy of its error, or
// gets a neutral answer under toptNotRaise: -2 / Empty / 0 / addrUnknown / true.
class IzrlReader {
public:
    virtual ~IzrlReader() = default;

    virtual void InitChar(const QByteArray &buf, TzrlOptions opt) = 0;
    virtual void InitBin(const QByteArray &binBuf, TzrlOptions opt) = 0;
    virtual TzrlOptions Options() const = 0;
    virtual QByteArray Buf() const = 0;
    virtual bool HasParsingErrors() const = 0;
    virtual bool HasProtoErrors() const = 0;
    virtual TzrlAddress Address() const = 0;
    virtual bool Sync() const = 0;
    virtual qint32 Count() const = 0;
    virtual TzrlCommand GetCommand(qint32 i) = 0;
    // -2 for a damaged command, -1 past the end.
    virtual qint32 GetCommandCode(qint32 i) const = 0;
    // Empty for a damaged command or argument, Null past the end.
    virtual QVariant GetArg(qint32 cmd, qint32 param) const = 0;
    virtual qint32 GetArgsCount(qint32 cmd) const = 0;
    virtual bool HasParsingErrors(qint32 cmd) const = 0;
    virtual bool HasProtoErrors(qint32 cmd) const = 0;
    virtual TzrlReader *Reader() = 0;
    virtual QString GetErrorPrefix() const = 0;
    virtual void SetErrorPrefix(const QString &prefix) = 0;
};

using IzrlReaderPtr = std::shared_ptr<IzrlReader>;

class TzrlReader : public IzrlReader, public std::enable_shared_from_this<TzrlReader> {
public:
    // Keys of the recorded errors: command index x 10000 + slot.
    static constexpr qint32 kSlotAddress = -10;
    static constexpr qint32 kSlotSync = -11;
    static constexpr qint32 kSlotCode = -1;
    static constexpr qint64 ErrorKey(qint32 cmd, qint32 slot) { return qint64(cmd) * 10000 + slot; }

    // A reader must be owned by a shared pointer: its command views hold it.
    static std::shared_ptr<TzrlReader> Create();
    static std::shared_ptr<TzrlReader> CreateBin(const QByteArray &buf, TzrlOptions opt);

    void InitChar(const QByteArray &buf, TzrlOptions opt) override;
    void InitBin(const QByteArray &binBuf, TzrlOptions opt) override;
    TzrlOptions Options() const override { return FOpt; }
    QByteArray Buf() const override { return FBuf; }
    bool HasParsingErrors() const override { return !FErrors.empty(); }
    bool HasProtoErrors() const override { return FHasProtoErrors; }
    TzrlAddress Address() const override;
    bool Sync() const override;
    qint32 Count() const override { return qint32(Cmds.size()); }
    TzrlCommand GetCommand(qint32 i) override;
    qint32 GetCommandCode(qint32 i) const override;
    QVariant GetArg(qint32 cmd, qint32 param) const override;
    qint32 GetArgsCount(qint32 cmd) const override;
    bool HasParsingErrors(qint32 cmd) const override;
    bool HasProtoErrors(qint32 cmd) const override;
    TzrlReader *Reader() override { return this; }
    QString GetErrorPrefix() const override { return FExcPrefix; }
    void SetErrorPrefix(const QString &prefix) override { FExcPrefix = prefix; }

    // The error recorded under a key, or nullptr.
    const EzrlError *RecordedError(qint64 key) const;

private:
    struct TPass {
        explicit TPass() = default;
    };

public:
    explicit TzrlReader(TPass) {}

private:
    friend class TzrlParser;
    void record(qint64 key, const EzrlError &e);
    // True when an error is recorded under the key and toptNotRaise asks for a neutral answer;
    // raises a copy of it otherwise.
    bool failed(qint64 key) const;
    bool commandFailed(qint32 i) const;
    bool inRange(qint32 cmd) const { return cmd >= 0 && cmd < Cmds.size(); }

    TzrlAddress FAddress;
    bool FSync = true;
    std::map<qint64, std::unique_ptr<EzrlError>> FErrors;
    TzrlOptions FOpt;
    QByteArray FBuf;
    QString FExcPrefix;
    bool FHasProtoErrors = false;
    QList<TzrlCommandData> Cmds;
};
