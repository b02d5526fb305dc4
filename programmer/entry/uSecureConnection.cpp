#include "uSecureConnection.h"

#include "uCrypt.h"
#include "uLoaderFrames.h"
#include "uMyComPort.h"
#include "uPacketScanner.h"
#include "uzrlArgs.h"
#include "uzrlReader.h"
#include "uzrlWriter.h"

#include <QElapsedTimer>
#include <QThread>

#include <exception>
#include <stdexcept>

namespace {

constexpr quint32 kCmdSession = 99;
constexpr quint32 kCmdEnter = 100;
constexpr qint32 kMaxPacket = 175;
constexpr qint32 kMaxInfoPacket = 122;
constexpr qsizetype kReadChunk = 200;
// The cipher takes no fewer bytes than one block.
constexpr qsizetype kCipherBlock = 8;

const QString kNoLink = QStringLiteral("Нет связи с устройством");
const QString kBadReply = QStringLiteral("Ошибка при разборе ответа");
const QString kSessionFailed = QStringLiteral("Ошибка при установлении защищенного соединения: ");
const QString kCryptFailed = QStringLiteral("Ошибка при шифровании пакета");
const QString kPacketFailed = QStringLiteral("Ошибка при формировании зашифрованного пакета");

IzrlWriterPtr broadcastWriter(TzrlAddressKind kind)
{
    IzrlWriterPtr w = TzrlWriter::Create({}, kMaxPacket);
    w->SetAddress(0, 1, kind);
    w->SetSync(true);
    return w;
}

// The slave sync as the device sent it: a number argument, low 32 bits kept.
quint32 syncOf(const QVariant &arg)
{
    bool ok = false;
    quint64 v = 0;
    if (arg.metaType() == QMetaType::fromType<qulonglong>())
        v = arg.toULongLong(&ok); // a reader's number beyond the signed range
    else if (zrlArgKind(arg) == akNumber)
        v = quint64(arg.toLongLong(&ok));
    if (!ok)
        throw std::runtime_error("синхропосылка устройства не является целым числом");
    return quint32(v & 0xFFFFFFFFu);
}

} // namespace

QByteArray PlainEnterCommand()
{
    IzrlWriterPtr w = broadcastWriter(addrBroadcastNoAnswer);
    w->WriteCommand(kCmdEnter);
    return w->GetBuf(true, true);
}

QByteArray EnterPayload()
{
    IzrlWriterPtr w = TzrlWriter::Create(toptInfoOnly, kMaxInfoPacket);
    w->WriteCommand(kCmdEnter);
    QByteArray payload = w->GetBuf(true, true); // 10 0D
    // Two bytes are too few for the cipher; the device reads the packet up to its first terminator,
    // so more terminator bytes lengthen it without changing what it says.
    if (payload.size() < kCipherBlock)
        payload.append(kCipherBlock - payload.size(), char(0xDD));
    return payload;
}

QString MakeEnterCommand(TMyComPort &Port, const QString &Password, QByteArray &Command)
{
    Command.clear();
    if (Password.isEmpty() || Password == QStringLiteral("0")) {
        try {
            Command = PlainEnterCommand();
            return {};
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
    }
    quint32 sync = 0;
    const QString err = OpenSession(Port, sync);
    if (!err.isEmpty())
        return err;
    return MakeCryptCommand(Password, sync, Command);
}

QString OpenSession(TMyComPort &Port, quint32 &SlaveSync)
{
    SlaveSync = 0;
    try {
        IzrlWriterPtr w = broadcastWriter(addrBroadcastAnswer);
        w->WriteCommand(kCmdSession);
        QByteArray reply;
        if (!SecureExchange(Port, w->GetBuf(true, true), reply))
            return kNoLink;
        const auto r = TzrlReader::CreateBin(reply, toptRaiseErrorsImmediately);
        for (qint32 i = 0; i < r->Count(); ++i) {
            QVariant error;
            if (r->GetCommand(i).HasProtoErrors(error))
                return zrlErrToStr(error);
        }
        for (qint32 i = 0; i < r->Count(); ++i)
            if (r->GetCommandCode(i) == qint32(kCmdSession)) {
                SlaveSync = syncOf(r->GetArg(i, 0));
                return {};
            }
        return kBadReply;
    } catch (const std::exception &e) {
        SlaveSync = 0;
        return kSessionFailed + QString::fromUtf8(e.what());
    }
}

bool SecureExchange(TMyComPort &Port, const QByteArray &Request, QByteArray &Reply)
{
    Reply.clear();
    Port.ClearBuffers();
    const uint32_t written = Port.WriteStr(Request);
    if (LoaderLogOn()) {
        LogFrame(Request, true);
        if (written < uint32_t(Request.size()))
            LogText(Port.LastErrorStr());
    }
    if (written < uint32_t(Request.size()))
        return false;

    QElapsedTimer since;
    since.start();
    QThread::msleep(kSessionPollMs);
    TPacketScanner scanner;
    while (since.elapsed() < kSessionWaitMs) {
        QByteArray chunk;
        if (Port.ReadStr(chunk, uint32_t(kReadChunk)) == 0 || chunk.isEmpty()) {
            QThread::msleep(kSessionPollMs);
            continue;
        }
        if (LoaderLogOn())
            LogFrame(chunk, false);
        for (const char b : std::as_const(chunk))
            if (scanner.Feed(b)) {
                Reply = scanner.Packet();
                return true;
            }
    }
    if (LoaderLogOn())
        LogText(kNoLink);
    return false;
}

QString MakeCryptCommand(const QString &Password, quint32 SlaveSync, QByteArray &Command)
{
    Command.clear();
    try {
        TCrypt crypt;
        crypt.SetSlaveSync(SlaveSync);
        crypt.SetKey(Password);
        IzrlWriterPtr outer = broadcastWriter(addrBroadcastAnswer);
        QByteArray cipher;
        if (!crypt.CryptBuffer(EnterPayload(), cipher))
            return kCryptFailed;
        if (!outer->WriteCommand(kCmdSession) || !outer->WriteArg(QVariant::fromValue(crypt.MasterSync()))
            || !outer->WriteArg(QVariant::fromValue(cipher)))
            return kPacketFailed;
        Command = outer->GetBuf(true, true);
        return {};
    } catch (const std::exception &e) {
        Command.clear();
        return QString::fromUtf8(e.what());
    }
}

QString SendSecureEntry(TMyComPort &Port, const QString &Password)
{
    QByteArray command;
    const QString err = MakeEnterCommand(Port, Password, command);
    if (!err.isEmpty())
        return err;
    const QString line = Port.ParamsAsString();
    if (!Port.SetParams(QLatin1String(kSecureEntryLine), true))
        return Port.LastErrorStr();
    const uint32_t sent = SendFrame(Port, command, true);
    if (!Port.SetParams(line, true))
        return Port.LastErrorStr();
    if (sent < uint32_t(command.size()))
        return QStringLiteral("Ошибка записи в COM-порт");
    return {};
}
