#pragma once
// A device object: the dispenser controller being served. It knows its type's name and protocols,
// holds ID number, passwords, protocol and image document, and runs actions on its own queue.

#include "uActionDialogs.h"
#include "uBackupRecords.h"
#include "uCommonProtos.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QTimer;
class TAction;
class TActionQueue;
class TXmlTree;

// A protocol a device type speaks: its name and how to make one on a channel.
struct TProtoClass
{
    QString Name;
    std::function<std::unique_ptr<TProto>(TCanal *)> Create;
};

class TDevice
{
public:
    // With Async the device runs its actions on a queue thread of its own.
    explicit TDevice(bool Async = true);
    virtual ~TDevice();
    TDevice(const TDevice &) = delete;
    TDevice &operator=(const TDevice &) = delete;

    static QString ClassName() { return QStringLiteral("TDevice"); }
    static QString Name() { return QStringLiteral("Неизвестное устройство"); }
    static void GetAllowedProtos(QList<TProtoClass> &List) { List.clear(); }
    // The same, for the object at hand.
    virtual QString DevClassName() const { return ClassName(); }
    virtual QString DevName() const { return Name(); }
    virtual void AllowedProtos(QList<TProtoClass> &List) const { GetAllowedProtos(List); }

    // Hands the action the device's ID, document, protocol, passwords and progress event. With a queue
    // it is queued and the result is 0 at once (the outcome comes through its completion event);
    // without one it runs now and its result is returned.
    [[nodiscard]] TErrCode DoAction(std::unique_ptr<TAction> Action);

    TProto *Proto() const { return fProto; }
    void SetProto(TProto *AProto);
    void SetPass(uint32_t APass);
    void SetPassU(uint32_t APass);
    const TPassRec &Pass() const { return fPass; }
    uint64_t ID() const { return fID; }
    void SetID(uint64_t AID) { fID = AID; }
    TXmlTree *XmlTree() const { return fXmlTree; }
    void SetXmlTree(TXmlTree *ATree) { fXmlTree = ATree; }
    void SetOnProgress(TProgressEvent AEvent) { fOnProgress = std::move(AEvent); }
    void SetDialogs(IActionDialogs *ADialogs);
    IActionDialogs *Dialogs() const { return fDialogs; }
    TActionQueue *Queue() const { return fQueue.get(); }

    // Keep-alive: the channel stays open and a ping goes out every 3000 ms; switching it off closes the
    // channel. No operation of the utility switches it on.
    void SetKeepAlive(bool On);
    bool KeepAlive() const { return FTimer != nullptr; }

private:
    TProto *fProto = nullptr;
    std::unique_ptr<TActionQueue> fQueue;
    TProgressEvent fOnProgress;
    TXmlTree *fXmlTree = nullptr;
    uint64_t fID = 0;
    TPassRec fPass;
    std::unique_ptr<QTimer> FTimer;
    IActionDialogs *fDialogs = nullptr;
};
