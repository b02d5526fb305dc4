// Device types, the device list, the driver's ownership and the lookup tables.
#include "uCommonActionQueue.h"
#include "uCommonCanal.h"
#include "uCommonDriver.h"
#include "uCommonEntityTree.h"
#include "uDev624K.h"
#include "uDevice.h"
#include "uProto2N.h"
#include "uPtyPair.h"
#include "uWaitFor.h"
#include "uTypeTable.h"

#include <gtest/gtest.h>

#include <QThread>

using namespace std::chrono_literals;

namespace {

class TProbe : public TAction
{
public:
    using TAction::TAction;
    using TAction::Execute;
    bool *ran = nullptr;
    TPassRec seenPass;

protected:
    void Execute(TErrCode &) override
    {
        if (ran)
            *ran = true;
        seenPass = fProto->GetPass();
    }
};

QStringList protoNames(const std::function<void(QList<TProtoClass> &)> &get)
{
    QList<TProtoClass> list;
    get(list);
    QStringList names;
    for (const TProtoClass &p : list)
        names << p.Name;
    return names;
}

} // namespace

TEST(Device, KnownListAndAllowedProtocols)
{
    QList<TDeviceClass> list;
    GetKnownList(list);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].Name, QStringLiteral("Зирел-624К"));
    EXPECT_EQ(list[1].Name, QStringLiteral("Зирел-624К1E"));
    EXPECT_EQ(protoNames(list[0].GetAllowedProtos), QStringList{QStringLiteral("Протокол \"2.0\"")});
    EXPECT_EQ(protoNames(list[1].GetAllowedProtos), QStringList{QStringLiteral("Протокол \"2-Н\"")});
    EXPECT_EQ(protoNames(&TDevice::GetAllowedProtos), QStringList{});

    QList<TProtoClass> bd;
    TDev624K1M::GetAllowedProtos(bd);
    ASSERT_EQ(bd.size(), 1);
    const auto p = bd[0].Create(nullptr);
    EXPECT_TRUE(static_cast<TProto20 *>(p.get())->WideDose());
    EXPECT_EQ(TDev624K1M().DevName(), QStringLiteral("Зирел-624К1M (большие дозы)"));
    EXPECT_EQ(TDevice(false).DevName(), QStringLiteral("Неизвестное устройство"));

    const struct
    {
        QString ident;
        QString name; // empty: none made
    } rows[] = {
        {QStringLiteral("TDev624K"), QStringLiteral("Зирел-624К")},
        {QStringLiteral("TDev624K1E"), QStringLiteral("Зирел-624К1E")},
        {QStringLiteral("TDev624K1M"), {}},
        {QStringLiteral("TDevice"), {}},
        {QStringLiteral("tdev624k"), {}},
    };
    for (const auto &r : rows) {
        const auto dev = CreateByIdent(r.ident);
        EXPECT_EQ(dev ? dev->DevName() : QString(), r.name) << r.ident.toStdString();
        if (dev) {
            EXPECT_NE(dev->Queue(), nullptr);
        }
    }
}

TEST(Device, DoActionNeedsAProtocolAndHandsOverWhatTheDeviceHolds)
{
    TDev624K dev(false);
    bool ran = false;
    auto probe = std::make_unique<TProbe>();
    probe->ran = &ran;
    const TErrCode e = dev.DoAction(std::move(probe));
    EXPECT_EQ(e.fCode, -3);
    EXPECT_EQ(e.fData.toString(), QStringLiteral("Не задан протокол"));
    EXPECT_FALSE(ran);

    TProto20 proto;
    dev.SetPass(740219);
    dev.SetProto(&proto);
    dev.SetPassU(5803);
    EXPECT_EQ(proto.GetPass().Pass, (std::array<uint32_t, 2>{740219, 5803}));
    dev.SetID(77);
    TXmlTree tree;
    dev.SetXmlTree(&tree);
    TAction *seen = nullptr;
    probe = std::make_unique<TProbe>([&](TAction *a, const TErrCode &) { seen = a; });
    probe->ran = &ran;
    TProbe *raw = probe.get();
    EXPECT_TRUE(dev.DoAction(std::move(probe)).IsOk()); // no queue: runs at once
    EXPECT_TRUE(ran);
    EXPECT_EQ(seen, raw);
}

TEST(Device, QueuedActionReportsThroughItsCompletion)
{
    TDev624K1E dev(true);
    TProto2N proto;
    dev.SetProto(&proto);
    dev.SetPass(11);
    int progressInUi = 0;
    dev.SetOnProgress([&](const TProgressInfo &, bool &) {
        progressInUi += QThread::currentThread() == qApp->thread() ? 1 : 100;
    });
    std::optional<TErrCode> done;
    TPassRec pass;
    auto probe = std::make_unique<TProbe>([&](TAction *a, const TErrCode &e) {
        done = e;
        pass = static_cast<TProbe *>(a)->seenPass;
        a->DoProgress(0, QStringLiteral("из завершения"), false);
    });
    EXPECT_TRUE(dev.DoAction(std::move(probe)).IsOk());
    ASSERT_TRUE(WaitFor([&] { return done.has_value(); }));
    EXPECT_TRUE(done->IsOk());
    EXPECT_EQ(pass.Admin(), 11u);
    EXPECT_EQ(progressInUi, 1);
}

TEST(Device, DriverOwnsAndRewires)
{
    TPtyPair a, b;
    TCommonDriver drv;
    drv.SetCanal(std::make_unique<TComCanal>(a.slavePath()));
    drv.SetProto(std::make_unique<TProto20>());
    auto *comA = static_cast<TComCanal *>(drv.Canal());
    EXPECT_EQ(drv.Proto()->Canal(), comA);
    EXPECT_EQ(comA->Port().ParamsAsString(), QStringLiteral("4800-7-E-2"));

    // A new channel under an existing protocol takes the protocol's line settings.
    auto canalB = std::make_unique<TComCanal>(b.slavePath());
    TComCanal *comB = canalB.get();
    EXPECT_NE(comB->Port().ParamsAsString(), QStringLiteral("4800-7-E-2"));
    drv.SetCanal(std::move(canalB));
    EXPECT_EQ(drv.Proto()->Canal(), comB);
    EXPECT_EQ(comB->Port().ParamsAsString(), QStringLiteral("4800-7-E-2"));

    drv.SetXmlTree(std::make_unique<TXmlTree>());
    drv.SetDevice(std::make_unique<TDev624K>(true));
    EXPECT_EQ(drv.Device()->Proto(), drv.Proto());
    EXPECT_EQ(drv.Device()->XmlTree(), drv.XmlTree());
    drv.SetProto(std::make_unique<TProto2N>());
    EXPECT_EQ(drv.Device()->Proto(), drv.Proto());
    EXPECT_EQ(drv.Proto()->Canal(), comB);
    drv.SetXmlTree(std::make_unique<TXmlTree>());
    EXPECT_EQ(drv.Device()->XmlTree(), drv.XmlTree());

    auto own = new TProto20(comB); // handed to the device directly, then taken over by the driver
    drv.Device()->SetProto(own);
    drv.SyncProtos();
    EXPECT_EQ(drv.Proto(), own);
}

TEST(Device, LookupTables)
{
    TProto20 p20;
    TProto20bd p20bd;
    TProto2N p2n;
    EXPECT_EQ(ProtoIndex(&p20), 1);
    EXPECT_EQ(ProtoIndex(&p20bd), 1);
    EXPECT_EQ(ProtoIndex(&p2n), 2);
    EXPECT_EQ(ProtoIndex(nullptr), 0);
    EXPECT_EQ(CreateProtoByIndex(1, nullptr)->Name(), QStringLiteral("Протокол \"2.0\""));
    EXPECT_EQ(CreateProtoByIndex(2, nullptr)->Name(), QStringLiteral("Протокол \"2-Н\""));
    EXPECT_EQ(CreateProtoByIndex(3, nullptr), nullptr);
    EXPECT_EQ(CreateDeviceByIndex(1)->DevName(), QStringLiteral("Зирел-624К"));
    EXPECT_EQ(CreateDeviceByIndex(2)->DevName(), QStringLiteral("Зирел-624К1E"));
    EXPECT_EQ(CreateDeviceByIndex(0), nullptr);

    TDev624K k(false);
    TDev624K1M m(false);
    TDev624K1E e(false);
    TDevice d(false);
    const struct
    {
        const TDevice *dev;
        const TProto *proto;
        QString name;
    } rows[] = {
        {&k, &p20, QStringLiteral("624K")},   {&m, &p20bd, QStringLiteral("624K")}, {&k, &p2n, QStringLiteral("624K1E")},
        {&m, &p2n, QStringLiteral("624K1E")}, {&e, &p20, QStringLiteral("624K1E")}, {&d, &p20, QStringLiteral("none")},
    };
    for (const auto &r : rows)
        EXPECT_EQ(ImageDevTypeNames()[ImageDevTypeIndex(r.dev, r.proto)], r.name);

    const struct
    {
        QString text;
        TPortType type;
        QString port;
    } ports[] = {
        {QStringLiteral("com:COM3"), ptCom, QStringLiteral("COM3")},
        {QStringLiteral("bth:rfcomm0"), ptBth, QStringLiteral("rfcomm0")},
        {QStringLiteral("udp:127.0.0.1:7777"), ptUdp, {}},
        {QStringLiteral("tcp:"), ptTcp, {}},
        {QStringLiteral("COM3"), ptCom, QStringLiteral("COM3")},
        {QStringLiteral("/dev/pts/4"), ptCom, QStringLiteral("/dev/pts/4")},
    };
    for (const auto &r : ports) {
        const TPort p = ParsePort(r.text);
        EXPECT_EQ(p.pType, r.type) << r.text.toStdString();
        EXPECT_EQ(p.Port, r.port) << r.text.toStdString();
    }
}

// The keep-alive mode keeps the channel open and pings; switching it off closes the channel.
TEST(Device, KeepAlivePingsAnOpenChannel)
{
    TPtyPair pty;
    TComCanal canal(pty.slavePath());
    TProto20 proto(&canal);
    TDev624K dev(true);
    dev.SetProto(&proto);
    dev.SetKeepAlive(true);
    QByteArray got;
    ASSERT_TRUE(WaitFor(
        [&] {
            got += pty.receive(1, 5ms);
            return !got.isEmpty();
        },
        15000));
    EXPECT_EQ(got, QByteArray(1, '\0'));
    EXPECT_TRUE(canal.IsOpened());
    dev.SetKeepAlive(false);
    EXPECT_FALSE(canal.IsOpened());
}
