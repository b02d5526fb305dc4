// Edge cases of the image actions and faults on the line, each against its own devsim controller.
#include "uActions.h"
#include "uImageRig.h"
#include "uReadImage.h"
#include "uWriteImage.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QRegularExpression>

namespace {

QString joined(const QStringList &l) { return l.join(QLatin1Char('\n')); }

QString exchangeLog(TImageRig &rig)
{
    QFile f(static_cast<TComCanal *>(rig.drv.Canal())->Log().CurrentFile());
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

// Saves the rig's controller into its document; the image a later restore starts from.
void save(TImageRig &rig, bool supress = false)
{
    const TErrCode r = rig.run<TActionReadImage>([&](TActionReadImage &a) { a.Flags().SupressErrors = supress; });
    ASSERT_TRUE(r.IsOk()) << rig.text(r).toStdString() << "\n" << joined(rig.lines).toStdString();
}

} // namespace

TEST(ImageEdges, SilentIdsBetweenNozzlesLeaveEmptyNozzleElements)
{
    TImageRig rig({QStringLiteral("--id-offsets"), QStringLiteral("0,3")}, false, 500);
    ASSERT_TRUE(rig.ok()) << rig.sim->error().toStdString();
    save(rig);
    TXmlTree &t = rig.tree();
    EXPECT_EQ(t.NozleCount(), 4);
    EXPECT_EQ(t.ParCount(1), 0);
    EXPECT_EQ(t.ParCount(2), 0);
    QString addr;
    EXPECT_TRUE(t.GetPar(3, xc::NozzleAddr, {}, addr));
    EXPECT_EQ(addr, QStringLiteral("2"));
    EXPECT_GT(t.ParCount(3), 10);
}

TEST(ImageEdges, NoCalibrationFactorNoSwitchQuestion)
{
    QTemporaryDir dir;
    QString state;
    {
        TImageRig factory({}, false);
        ASSERT_TRUE(factory.ok());
        QJsonObject s = factory.dump();
        QJsonArray nozzles = s.value(QStringLiteral("nozzles")).toArray();
        for (int k = 0; k < nozzles.size(); ++k) {
            QJsonObject z = nozzles[k].toObject();
            QJsonObject p = z.value(QStringLiteral("params")).toObject();
            p.remove(QStringLiteral("75"));
            z[QStringLiteral("params")] = p;
            nozzles[k] = z;
        }
        s[QStringLiteral("nozzles")] = nozzles;
        state = dir.filePath(QStringLiteral("s.json"));
        QFile f(state);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(s).toJson());
    }
    TImageRig rig({QStringLiteral("--state"), state}, false);
    ASSERT_TRUE(rig.ok());
    rig.dialogs.switchAnswer = 1;
    save(rig);
    EXPECT_EQ(rig.dialogs.asked, 0);
    QString v;
    EXPECT_TRUE(rig.tree().GetPar(0, QStringLiteral("0x4B"), QStringLiteral("_1"), v));
    EXPECT_TRUE(v.isEmpty());
    EXPECT_TRUE(rig.tree().GetPar(0, QStringLiteral("673"), {}, v)); // an ordinary parameter then
    EXPECT_EQ(v, QStringLiteral("10000"));
}

// A new-generation controller saved in 2-Н and restored into one in 2.0: 559 and 47 switch it, the
// restore waits out its restart and goes on in 2-Н.
TEST(ImageEdges, ImageIn2NIntoDeviceIn20SwitchesTheProtocol)
{
    TImageRig src({QStringLiteral("--proto"), QStringLiteral("2N"), QStringLiteral("--newgen")}, true);
    ASSERT_TRUE(src.ok());
    save(src);
    ASSERT_EQ(src.tree().ProtoName(), QStringLiteral("2N"));

    TImageRig dst({QStringLiteral("--newgen"), QStringLiteral("--restart-ms"), QStringLiteral("2000")}, false);
    ASSERT_TRUE(dst.ok());
    QString err;
    const QString file = dst.dir.filePath(QStringLiteral("i.dev"));
    ASSERT_TRUE(src.tree().SaveToFile(file, err));
    auto tree = std::make_unique<TXmlTree>();
    ASSERT_TRUE(tree->LoadFromFile(file, err));
    dst.drv.SetXmlTree(std::move(tree));
    const TErrCode r = dst.run<TActionWriteImage>();
    ASSERT_TRUE(r.IsOk()) << dst.text(r).toStdString() << "\n" << joined(dst.lines).toStdString();
    EXPECT_TRUE(dst.hasLine(QStringLiteral("Смена протокола устройства. Ожидание перезагрузки...")));
    EXPECT_EQ(dst.errors, 0) << joined(dst.lines).toStdString();
    EXPECT_EQ(dst.sim->stat(QStringLiteral("protoswitch")), 1);
    EXPECT_EQ(dst.dump().value(QStringLiteral("proto")).toString(), QStringLiteral("2N"));
    const QString log = exchangeLog(dst);
    EXPECT_TRUE(log.contains(QStringLiteral("SetParamEx 559"))) << log.left(2000).toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("SetParamEx 47")));

    // An image protocol outside the vocabulary cannot be switched to.
    dst.tree().SetProtoName(QStringLiteral("Modbus"));
    const TErrCode bad = dst.run<TActionWriteImage>();
    EXPECT_EQ(dst.text(bad), QStringLiteral("Выбранный файл образа не соответствует типу устройства: DevProto: 2N, "
                                            "ImageProto: Modbus"));
}

TEST(ImageEdges, RestoreRulesForAddressesAndNewFactors)
{
    TImageRig rig({QStringLiteral("--newgen")}, false);
    ASSERT_TRUE(rig.ok());
    save(rig);
    // A nozzle without an address is passed over; the others get theirs.
    rig.tree().SetPar(0, xc::NozzleAddr, QStringLiteral("30"));
    rig.tree().SetPar(1, xc::NozzleAddr, QString());
    TErrCode r = rig.run<TActionWriteImage>();
    ASSERT_TRUE(r.IsOk()) << rig.text(r).toStdString();
    const QJsonArray nozzles = rig.dump().value(QStringLiteral("nozzles")).toArray();
    EXPECT_EQ(nozzles[0].toObject().value(QStringLiteral("addr")).toInt(), 30);
    EXPECT_EQ(nozzles[1].toObject().value(QStringLiteral("addr")).toInt(), 2);
    EXPECT_EQ(exchangeLog(rig).count(QStringLiteral("SetAddr")), 1);

    // A new device's factor must have 5 or 8 digits.
    rig.tree().SetPar(0, QStringLiteral("0x4B"), QStringLiteral("123456"));
    r = rig.run<TActionWriteImage>();
    EXPECT_EQ(r.fCode, -3);
    EXPECT_EQ(rig.text(r), QStringLiteral("Ошибка при парсинге xml-образа (UstFactor)"));

    const struct
    {
        const char *digits, *decimal;
    } rows[] = {{"20875", "2.0875"}, {"10000", "1"}, {"00010000", "1"}, {"00000500", "0.05"}, {"12345678", "1234.5678"}};
    for (const auto &row : rows)
        EXPECT_EQ(TActionWriteImage::UstFactorToDecimal(QString::fromLatin1(row.digits)), QString::fromLatin1(row.decimal));
}

TEST(ImageEdges, UnreadableParameterFailsTheSaveUnlessErrorsAreSuppressed)
{
    TImageRig rig({QStringLiteral("--unreadable"), QStringLiteral("55")}, false);
    ASSERT_TRUE(rig.ok());
    TErrCode r = rig.run<TActionReadImage>();
    EXPECT_EQ(r.fCode, TErrCode::errParse);
    save(rig, true);
    EXPECT_TRUE(rig.hasLine(QStringLiteral("<wrn>: Ошибка при чтении параметра 0x37: Ошибка при разборе ответа")))
        << joined(rig.lines).toStdString();
    QString v;
    EXPECT_TRUE(rig.tree().GetPar(0, QStringLiteral("0x35"), {}, v));
    EXPECT_EQ(v, QStringLiteral("120"));
}

// The controller stops answering while its parameters are read: the action fails with no answer
// (and the caller saves no image, see the command-line tests).
TEST(ImageEdges, ControllerFallingSilentMidSaveFailsTheSave)
{
    TImageRig rig({QStringLiteral("--nozzles"), QStringLiteral("1")}, false, 400);
    ASSERT_TRUE(rig.ok());
    rig.onLine = [&](const QString &line) {
        if (line == QStringLiteral("Чтение параметров 1-го рукава"))
            (void)rig.sim->command(QStringLiteral("silent on"));
    };
    const TErrCode r = rig.run<TActionReadImage>();
    EXPECT_EQ(r.fCode, TErrCode::errNoAnswer);
    EXPECT_EQ(rig.text(r), QStringLiteral("Устройство не отвечает"));
    EXPECT_TRUE(rig.lines.last().startsWith(QStringLiteral("*** Конец ")));
}

// The controller stops answering while the parameters are written back: every value that was not
// written has its own error line.
TEST(ImageEdges, ControllerFallingSilentMidRestoreNamesEveryValueNotWritten)
{
    TImageRig rig({QStringLiteral("--nozzles"), QStringLiteral("1")}, false, 300);
    ASSERT_TRUE(rig.ok());
    save(rig);
    rig.onLine = [&](const QString &line) {
        if (line == QStringLiteral("Запись параметров 1-го рукава"))
            (void)rig.sim->command(QStringLiteral("silent on"));
    };
    const TErrCode r = rig.run<TActionWriteImage>();
    ASSERT_TRUE(r.IsOk()) << rig.text(r).toStdString(); // the run ends; the window counts the errors
    QStringList failed;
    const QRegularExpression re(QStringLiteral("^<err>: Устройство не позволяет записать параметр с кодом (\\S+): "
                                               "Устройство не отвечает$"));
    for (const QString &l : rig.lines)
        if (const auto m = re.match(l); m.hasMatch())
            failed << m.captured(1);
    EXPECT_EQ(rig.errors, failed.size()) << joined(rig.lines).toStdString();
    // Every writable value of the nozzle, in image order.
    EXPECT_EQ(failed, (QStringList{QStringLiteral("0x30"), QStringLiteral("0x31"), QStringLiteral("0x33"), QStringLiteral("0x34"),
                                   QStringLiteral("0x35"), QStringLiteral("0x37"), QStringLiteral("0x38"),
                                   QStringLiteral("0x39"), QStringLiteral("0x3C"), QStringLiteral("0x55"),
                                   QStringLiteral("0x60"), QStringLiteral("0x8B"),
                                   QStringLiteral("900"), QStringLiteral("1006")}))
        << joined(rig.lines).toStdString();
}

TEST(ImageEdges, FullHiddenInformationListing)
{
    TImageRig rig({}, false);
    ASSERT_TRUE(rig.ok());
    QString list;
    rig.onComplete = [&](TAction *a) { list = static_cast<TActionGetFullHiddenInfo *>(a)->List(); };
    const TErrCode r = rig.run<TActionGetFullHiddenInfo>();
    ASSERT_TRUE(r.IsOk()) << rig.text(r).toStdString();
    EXPECT_EQ(rig.lines, (QStringList{QStringLiteral("Чтение ID-номера"), QStringLiteral("Чтение информации об устройстве"),
                                      QStringLiteral("600: 0011#TARIROVKA=8"), QStringLiteral("601: 0011#WIDEDOSE=0"),
                                      QStringLiteral("602: 0011#DISCRMODE=1"), QStringLiteral("603: 0011#SUMFIT=1")}));
    EXPECT_EQ(list, QStringLiteral("0011#TARIROVKA=8\r\n0011#WIDEDOSE=0\r\n0011#DISCRMODE=1\r\n0011#SUMFIT=1\r\n"));
}
