#include "uCommonDevice.h"

#include "uCommonActionQueue.h"

#include <QTimer>

namespace {
constexpr int kKeepAliveMs = 3000;
}

TDevice::TDevice(bool Async)
{
    if (Async)
        fQueue = std::make_unique<TActionQueue>();
}

TDevice::~TDevice()
{
    SetKeepAlive(false);
    fQueue.reset(); // stops the thread and frees what still waits
}

void TDevice::SetDialogs(IActionDialogs *ADialogs)
{
    fDialogs = ADialogs;
    if (fQueue)
        fQueue->SetDialogs(ADialogs);
}

void TDevice::SetProto(TProto *AProto)
{
    fProto = AProto;
    if (fProto)
        fProto->GetPass() = fPass;
}

void TDevice::SetPass(uint32_t APass)
{
    fPass.Pass[0] = APass;
    if (fProto)
        fProto->GetPass().Pass[0] = APass;
}

void TDevice::SetPassU(uint32_t APass)
{
    fPass.Pass[1] = APass;
    if (fProto)
        fProto->GetPass().Pass[1] = APass;
}

TErrCode TDevice::DoAction(std::unique_ptr<TAction> Action)
{
    if (!Action)
        return TErrCode::Text(QStringLiteral("Не задано действие"));
    if (!fProto)
        return TErrCode::Text(QStringLiteral("Не задан протокол"));
    Action->SetID(fID);
    Action->SetXmlTree(fXmlTree);
    Action->SetProto(fProto);
    Action->SetOwner(this);
    fProto->GetPass() = fPass;
    if (!Action->OnProgress())
        Action->SetOnProgress(fOnProgress);
    if (!Action->Dialogs())
        Action->SetDialogs(fDialogs);
    if (fQueue) {
        fQueue->Push(std::move(Action));
        return TErrCode::Ok();
    }
    return Action->Execute();
}

void TDevice::SetKeepAlive(bool On)
{
    if (On == KeepAlive())
        return;
    if (On) {
        FTimer = std::make_unique<QTimer>();
        FTimer->setInterval(kKeepAliveMs);
        QObject::connect(FTimer.get(), &QTimer::timeout, [this] {
            if (fProto && fProto->Canal() && !fProto->Canal()->IsOpened())
                (void)fProto->Canal()->Open();
            (void)DoAction(std::make_unique<TActionPing>());
        });
        FTimer->start();
        return;
    }
    FTimer.reset();
    if (fProto && fProto->Canal())
        fProto->Canal()->Close();
}
