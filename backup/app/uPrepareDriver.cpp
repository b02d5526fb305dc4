#include "uPrepareDriver.h"

#include "uCommonDriver.h"
#include "uDefaultPass.h"
#include "uProto2N.h"

#include <limits>
#include <stdexcept>

namespace {

template <class T> bool fieldNumber(const QString &Text, T Default, T &Value)
{
    if (Text.isEmpty()) {
        Value = Default;
        return true;
    }
    bool ok = false;
    const qulonglong v = Text.toULongLong(&ok, 10);
    if (!ok || v > std::numeric_limits<T>::max())
        return false;
    Value = T(v);
    return true;
}

// The type table's channel factory, the one backup-cli uses too.
std::unique_ptr<TCanal> makeCanal(const TDriverSetup &S)
{
    QString error;
    auto canal = CreateCanalOfKind(S.Canal, S.PortName, S.IP, S.Port, error);
    if (!canal)
        throw std::runtime_error(error.toStdString());
    return canal;
}

} // namespace

QString CmdProtoClassName(TCmdProto Proto)
{
    switch (Proto) {
    case zcmd::pr20: return TProto20::ClassName();
    case zcmd::pr2N: return TProto2N::ClassName();
    case zcmd::prNull:
    case zcmd::prZirel: break;
    }
    return {};
}

TCanalSetts InitialCanalSetts()
{
    TCanalSetts s;
    s[ptCom].PortName = QStringLiteral("COM2");
    s[ptBth].PortName = QStringLiteral("COM1");
    s[ptBth].Timeout = 800;
    return s;
}

bool FieldsToDevice(const TDriverSetup &Setup, TPassRec &Pass, uint64_t &ID, QString &Bad)
{
    if (!fieldNumber<uint64_t>(Setup.ID, 0, ID)) {
        Bad = QStringLiteral("ID-номер");
        return false;
    }
    const TPassRec defaults = DefaultPasswords();
    if (!fieldNumber<uint32_t>(Setup.APass, defaults.Admin(), Pass.Pass[0])) {
        Bad = QStringLiteral("Пароль адм.");
        return false;
    }
    if (!fieldNumber<uint32_t>(Setup.UPass, defaults.Calib(), Pass.Pass[1])) {
        Bad = QStringLiteral("Пароль юст.");
        return false;
    }
    return true;
}

QString PrepareDriver(TCommonDriver &Driver, const TDriverSetup &Setup, TProgressEvent OnProgress,
                      IActionDialogs *Dialogs)
{
    try {
        const QVector<const TDeviceRow *> &types = ListedDeviceRows();
        if (Setup.DevIndex < 0 || Setup.DevIndex >= types.size())
            return QStringLiteral("Не выбран тип устройства");
        QList<TProtoClass> protos;
        types[Setup.DevIndex]->device.GetAllowedProtos(protos);
        if (Setup.ProtoIndex < 0 || Setup.ProtoIndex >= protos.size())
            return QStringLiteral("Не выбран протокол");
        TPassRec pass;
        uint64_t id = 0;
        QString bad;
        if (!FieldsToDevice(Setup, pass, id, bad))
            return QStringLiteral("Некорректное значение в поле \"%1\"").arg(bad);

        auto canal = makeCanal(Setup);
        canal->SetTimeout(Setup.Timeout);
        canal->Log().SetPrefix(QStringLiteral("log_"));
        canal->Log().SetDir(TCommonLogger::GetFullDir(Setup.LogDir));
        canal->Log().SetActive(Setup.LogOn);
        Driver.SetCanal(std::move(canal));

        auto dev = types[Setup.DevIndex]->device.Create(true);
        dev->SetOnProgress(std::move(OnProgress));
        dev->SetDialogs(Dialogs);
        dev->SetPass(pass.Admin());
        dev->SetPassU(pass.Calib());
        dev->SetID(id);
        Driver.SetDevice(std::move(dev));
        Driver.SetProto(protos[Setup.ProtoIndex].Create(Driver.Canal()));
        return {};
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}
