#include "uCommonProtos.h"

#include "uComPlatform.h"

TProto::TProto(TCanal *ACanal) : fCanal(ACanal) {}

TProto::~TProto() = default;

void TProto::SetCanal(TCanal *ACanal)
{
    fCanal = ACanal;
    SetupCanal();
}

void TProto::SetupCanal()
{
    if (ComCanal())
        (void)SetupPort();
}

TErrCode TProto::WriteRead(const QByteArray &txBuf, QByteArray &rxBuf, const QString &Desc, const QByteArray &LogBuf)
{
    return WriteRead(txBuf, rxBuf, Desc, LogBuf, {});
}

TErrCode TProto::WriteRead(const QByteArray &txBuf, QByteArray &rxBuf, const QString &Desc, const QByteArray &LogBuf,
                           const TForeignTest &Foreign)
{
    rxBuf.clear();
    if (!fCanal)
        return TErrCode::Text(QStringLiteral("Не задан канал связи"));
    auto complete = [this, &Foreign](QByteArray &rx, ICommonLogger *log) {
        if (!IsReplyComplete(rx, log))
            return false;
        if (!Foreign || !Foreign(rx))
            return true;
        if (log) {
            log->AddStr(QStringLiteral("Ответ на другой запрос отброшен"), false, QStringLiteral("**"));
            log->AddHexData(rx, false);
        }
        rx.clear();
        return false;
    };
    return fCanal->WriteRead(txBuf, rxBuf, complete, Desc, LogBuf);
}

TErrCode TProto::WriteNoWait(const QByteArray &txBuf, const QString &Desc, const QByteArray &LogBuf)
{
    if (!fCanal)
        return TErrCode::Text(QStringLiteral("Не задан канал связи"));
    return fCanal->Write(txBuf, 0, Desc, LogBuf);
}

TErrCode TProto::ReadID(uint64_t &ID, const TProgressEvent &OnProgress)
{
    ID = 0;
    Report(OnProgress, QStringLiteral("Чтение ID-номера устройства"));
    return TErrCode::Code(TErrCode::errNotImplemented);
}

void TProto::Report(const TProgressEvent &OnProgress, const QString &Text, int32_t Progress)
{
    if (!OnProgress)
        return;
    bool abort = false;
    OnProgress(TProgressInfo{0, Progress, Text}, abort);
}

QString TProto::ErrToStrEx(const TErrCode &Err) const
{
    if (Err.fCode > 0) {
        // An error of the port itself: the user needs to know which one.
        QString text = Err.fCode == zplat::ERROR_ACCESS_DENIED ? QStringLiteral("COM-порт занят другим приложением")
                                                               : TMyComPort::ErrorStr(Err.fCode);
        const TComCanal *com = ComCanal();
        const QString port = !com ? QString() : !com->PortName().isEmpty() ? com->PortName() : com->Port().Port();
        if (!port.isEmpty())
            text += QStringLiteral(" (") + port + QLatin1Char(')');
        return text;
    }
    switch (Err.fCode) {
    case 0:
        return QStringLiteral("Нет ошибок");
    case TErrCode::errNoAnswer:
        return QStringLiteral("Устройство не отвечает");
    case TErrCode::errBadAnswer:
        return QStringLiteral("Некорректный ответ");
    case TErrCode::errText:
        return Err.fData.toString();
    case TErrCode::errRefused:
        return ErrToStr(Err.fData.toInt());
    case TErrCode::errParse:
        return QStringLiteral("Ошибка при разборе ответа");
    case TErrCode::errNotImplemented:
        return QStringLiteral("Функционал не реализован");
    case TErrCode::errAborted:
        return QStringLiteral("Прервано пользователем");
    default:
        return QStringLiteral("Ошибка с кодом") + QLatin1Char(' ') + QString::number(Err.fCode);
    }
}
