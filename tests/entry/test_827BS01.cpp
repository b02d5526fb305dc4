// The network search on loopback: announcements from a test socket, the command caught by another.
#include "u827BS01.h"
#include "u827BS01Search.h"
#include "uDeviceClass.h"
#include "uEntryTestLine.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QNetworkDatagram>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

namespace {

const QHostAddress kLoopback(QHostAddress::LocalHost);

QByteArray Announcement(uint32_t unit, int size = 8, uint8_t kind = 1, uint8_t header = 8)
{
    QByteArray a(size, '\0');
    a[0] = char(header);
    if (size > 1)
        a[1] = char(kind);
    for (int i = 0; i < 4 && 2 + i < size; ++i)
        a[2 + i] = char((unit >> (8 * i)) & 0xFF);
    return a;
}

// The far side: units announcing themselves, and the place the command datagrams go to.
struct TNet
{
    TNet()
    {
        commands.bind(kLoopback, 0);
        settings.ListenPort = FreeUdpPort();
        settings.CommandPort = commands.localPort();
        settings.CommandAddress = kLoopback;
        settings.SearchMs = 400;
        settings.RepeatMs = 300;
    }
    // Sends each datagram every 50 ms while the search runs.
    void Announce(const QList<QByteArray> &datagrams)
    {
        QObject::connect(&timer, &QTimer::timeout, [this, datagrams] {
            for (const QByteArray &d : datagrams)
                out.writeDatagram(d, kLoopback, settings.ListenPort);
        });
        timer.start(50);
    }
    QList<QByteArray> Commands()
    {
        QList<QByteArray> got;
        for (int i = 0; i < 20 && commands.hasPendingDatagrams() == false; ++i)
            QTest::qWait(10);
        while (commands.hasPendingDatagrams())
            got << commands.receiveDatagram().data();
        return got;
    }

    T827BS01Settings settings;
    QUdpSocket commands;
    QUdpSocket out;
    QTimer timer;
};

} // namespace

TEST(NetworkSearch, CommandDatagramAndDefaults)
{
    const QByteArray five = QByteArray::fromHex("070005000000" "01100D");
    EXPECT_EQ(T827BS01Search::CommandDatagram(5), five);
    EXPECT_EQ(T827BS01Search::CommandDatagram((uint64_t(1) << 32) + 5), five) << "the low 32 bits";
    const T827BS01Settings d;
    EXPECT_EQ(d.ListenPort, 6000);
    EXPECT_EQ(d.CommandPort, 5998);
    EXPECT_EQ(d.CommandAddress, QHostAddress(QHostAddress::Broadcast));
    EXPECT_EQ(d.SearchMs, 6000);
}

TEST(NetworkSearch, UnattendedOutcomes)
{
    const QByteArray five = T827BS01Search::CommandDatagram(5);
    struct
    {
        const char *what;
        QList<QByteArray> announced;
        QString result;
        QStringList units;
        QList<QByteArray> commands;
    } cases[] = {
        {"nothing heard", {}, "Устройства не обнаружены", {}, {}},
        {"one unit, again and again: chosen, sent twice", {Announcement(5)}, "", {"5"}, {five, five}},
        {"short, not an announcement, shorter than its header: ignored",
         {Announcement(6, 7, 1, 7), Announcement(7, 8, 0), Announcement(8, 9, 1, 10)}, "Устройства не обнаружены", {}, {}},
        {"a long header is fine when the datagram holds it", {Announcement(9, 12, 1, 12)}, "", {"9"},
         {T827BS01Search::CommandDatagram(9), T827BS01Search::CommandDatagram(9)}},
        {"two units and nobody to choose", {Announcement(5), Announcement(4000000000u)}, "Отменено пользователем",
         {"5", "4000000000"}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TNet net;
        T827BS01Search search;
        search.Settings() = net.settings;
        net.Announce(c.announced);
        EXPECT_EQ(search.ExecuteUnattended(), c.result);
        QStringList units = search.Units();
        units.sort();
        QStringList want = c.units;
        want.sort();
        EXPECT_EQ(units, want);
        EXPECT_EQ(net.Commands(), c.commands);
    }
}

TEST(NetworkSearch, TakenPortIsReported)
{
    QUdpSocket other;
    ASSERT_TRUE(other.bind(QHostAddress(QStringLiteral("0.0.0.0")), 0));
    T827BS01Search search;
    search.Settings().ListenPort = other.localPort();
    EXPECT_EQ(search.ExecuteUnattended(),
              QString("Не удалось открыть UDP-порт %1. Возможно он занят другой программой").arg(other.localPort()));
}

TEST(NetworkSearch, DialogChoosesByDoubleClickOrIsCancelled)
{
    for (bool choose : {true, false}) {
        SCOPED_TRACE(choose ? "double click" : "closed");
        TNet net;
        Tf827BS01 dlg;
        dlg.Search().Settings() = net.settings;
        net.Announce({Announcement(7), Announcement(9)});
        bool stayedOpen = false;
        // Well after the search time the dialog is still open with both numbers.
        QTimer::singleShot(net.settings.SearchMs + 400, &dlg, [&] {
            stayedOpen = dlg.isVisible() && dlg.ListBox1->count() == 2;
            if (!choose) {
                dlg.reject();
                return;
            }
            const QList<QListWidgetItem *> nine = dlg.ListBox1->findItems("9", Qt::MatchExactly);
            if (nine.size() != 1) {
                dlg.reject();
                return;
            }
            const QRect r = dlg.ListBox1->visualItemRect(nine.front());
            QTest::mouseClick(dlg.ListBox1->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseDClick(dlg.ListBox1->viewport(), Qt::LeftButton, {}, r.center());
        });
        QTimer::singleShot(20000, &dlg, &QDialog::reject); // a dialog that never closes fails, not hangs
        const QString result = dlg.Execute();
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(result, choose ? QString() : QString("Отменено пользователем"));
        const QByteArray nine = T827BS01Search::CommandDatagram(9);
        const QList<QByteArray> want = choose ? QList<QByteArray>{nine, nine} : QList<QByteArray>();
        EXPECT_EQ(net.Commands(), want);
    }
}

TEST(NetworkSearch, DialogClosesItselfForTheOnlyUnit)
{
    TNet net;
    Tf827BS01 dlg;
    dlg.Search().Settings() = net.settings;
    net.Announce({Announcement(12)});
    QTimer::singleShot(20000, &dlg, &QDialog::reject);
    EXPECT_EQ(dlg.Execute(), QString());
    EXPECT_EQ(dlg.ListBox1->currentItem() ? dlg.ListBox1->currentItem()->text() : QString(), "12");
    EXPECT_FALSE(dlg.isVisible());
}

TEST(NetworkSearch, UnitSwitchesItsDeviceWhichTheLoaderThenAnswersOnTheLine)
{
    const uint16_t announce = FreeUdpPort();
    const uint16_t command = FreeUdpPort();
    TEntryTestLine line({"working", "--class", "Z803", "--unit", "5", "--id", "808", "--announce-port",
                         QString::number(announce), "--command-port", QString::number(command), "--announce-ms", "100"});
    ASSERT_TRUE(line.ok()) << line.sim->error().toStdString();
    TDeviceList dl(line.prog);
    dl.SetComPort(&line.port);
    dl.SetCurDev(pmd803);
    dl.SetNetworkEntry([&] {
        T827BS01Search search;
        search.Settings().ListenPort = announce;
        search.Settings().CommandPort = command;
        search.Settings().CommandAddress = kLoopback;
        search.Settings().SearchMs = 600;
        return search.ExecuteUnattended();
    });
    EXPECT_EQ(dl.EnterProgramMode(0, QString()), QString());
    EXPECT_TRUE(dl.InPM());
    EXPECT_EQ(line.trace({"SWITCH"}, 1), QStringList{"SWITCH NET"});
    (void)line.port.SetParams("9600-8-N-1", true);
    uint32_t id = 0;
    EXPECT_EQ(line.prog.GetID(id, false), QString());
    EXPECT_EQ(id, 808u);
    EXPECT_EQ(line.sim->stat("netcommands"), 2) << "the command goes out twice";
    EXPECT_EQ(line.sim->stat("netignored"), 0);
}
