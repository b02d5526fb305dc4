#include "uzrlReader.h"

#include "uzrlArgs.h"
#include "uzrlNibbles.h"
#include "uzrlParser.h"

std::shared_ptr<TzrlReader> TzrlReader::Create()
{
    return std::make_shared<TzrlReader>(TPass{});
}

std::shared_ptr<TzrlReader> TzrlReader::CreateBin(const QByteArray &buf, TzrlOptions opt)
{
    auto r = Create();
    r->InitBin(buf, opt);
    return r;
}

void TzrlReader::InitChar(const QByteArray &buf, TzrlOptions opt)
{
    if (opt.testFlag(toptRaiseErrorsImmediately) && opt.testFlag(toptNotRaise))
        throw EzrlInvalidOperation(
            FExcPrefix,
            QStringLiteral("TzrlReader: Опции toptRaiseErrorsImmediately и toptReaderNotRaise несовместимы"));
    FErrors.clear();
    FBuf = buf;
    FOpt = opt;
    FHasProtoErrors = false;
    // Nothing of an earlier packet may show through a packet that ends before its commands.
    FAddress = TzrlAddress{0, 1, addrMissed};
    FSync = true;
    Cmds.clear();
    TzrlParser(*this).Run();
}

void TzrlReader::InitBin(const QByteArray &binBuf, TzrlOptions opt)
{
    InitChar(zrlBinToChar(binBuf), opt);
}

void TzrlReader::record(qint64 key, const EzrlError &e)
{
    if (FOpt.testFlag(toptRaiseErrorsImmediately))
        e.Raise();
    FErrors[key] = e.Clone();
}

const EzrlError *TzrlReader::RecordedError(qint64 key) const
{
    const auto it = FErrors.find(key);
    return it == FErrors.end() ? nullptr : it->second.get();
}

bool TzrlReader::failed(qint64 key) const
{
    const EzrlError *e = RecordedError(key);
    if (!e)
        return false;
    if (!FOpt.testFlag(toptNotRaise))
        e->Raise();
    return true;
}

bool TzrlReader::commandFailed(qint32 i) const
{
    return failed(ErrorKey(0, kSlotSync)) || failed(ErrorKey(i, kSlotCode));
}

TzrlAddress TzrlReader::Address() const
{
    if (failed(ErrorKey(0, kSlotAddress)))
        return TzrlAddress{0, 0, addrUnknown};
    return FAddress;
}

bool TzrlReader::Sync() const
{
    if (failed(ErrorKey(0, kSlotSync)))
        return true;
    return FSync;
}

TzrlCommand TzrlReader::GetCommand(qint32 i)
{
    (void)commandFailed(i);
    return TzrlCommand{shared_from_this(), i};
}

qint32 TzrlReader::GetCommandCode(qint32 i) const
{
    if (commandFailed(i))
        return -2;
    if (!inRange(i))
        return -1;
    return Cmds[i].Code;
}

QVariant TzrlReader::GetArg(qint32 cmd, qint32 param) const
{
    if (commandFailed(cmd) || failed(ErrorKey(cmd, param)))
        return QVariant();
    if (!inRange(cmd) || param < 0 || param >= Cmds[cmd].Args.size())
        return zrlNull();
    return Cmds[cmd].Args[param];
}

qint32 TzrlReader::GetArgsCount(qint32 cmd) const
{
    if (commandFailed(cmd) || !inRange(cmd))
        return 0;
    return qint32(Cmds[cmd].Args.size());
}

bool TzrlReader::HasParsingErrors(qint32 cmd) const
{
    return inRange(cmd) && Cmds[cmd].HasParsingErrors;
}

bool TzrlReader::HasProtoErrors(qint32 cmd) const
{
    return inRange(cmd) && Cmds[cmd].HasProtoErrors;
}

qint32 TzrlCommand::Code() const
{
    return Reader->GetCommandCode(Index);
}

qint32 TzrlCommand::Count() const
{
    return Reader->GetArgsCount(Index);
}

QVariant TzrlCommand::GetArg(qint32 i) const
{
    return Reader->GetArg(Index, i);
}

bool TzrlCommand::HasProtoErrors() const
{
    return Reader->HasProtoErrors(Index);
}

bool TzrlCommand::HasProtoErrors(QVariant &Error) const
{
    Error = QVariant();
    if (Reader->HasProtoErrors(Index)) {
        for (qint32 i = Reader->GetArgsCount(Index) - 1; i >= 0; --i) {
            QVariant arg;
            try {
                arg = Reader->GetArg(Index, i);
            } catch (const EzrlError &) {
                continue; // a damaged slot never holds the error argument
            }
            if (zrlArgKind(arg) == akError) {
                Error = arg;
                return true;
            }
        }
    }
    Error = QVariant::fromValue(quint8(1));
    return false;
}
