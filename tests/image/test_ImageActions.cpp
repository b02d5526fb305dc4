// The image actions against a devsim controller: what a save puts into the image, what a restore
// writes back, and the round trip that must give a factory-reset controller every restorable value.
#include "uImageRig.h"
#include "uImageState.h"
#include "uReadImage.h"
#include "uWriteImage.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>

namespace {

struct TVariant
{
    const char *name;
    bool is2N;
    bool newGen;
    bool perPos; // a "Юстировка" switch with factors per position
};

// Starts a factory controller only to take its state, edits it and writes it where --state reads it.
QString editedState(const QStringList &args, QTemporaryDir &dir, const std::function<void(QJsonObject &)> &edit)
{
    TImageRig factory(args, false);
    if (!factory.ok())
        return {};
    QJsonObject s = factory.dump();
    edit(s);
    const QString file = dir.filePath(QStringLiteral("state.json"));
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(s).toJson()) <= 0)
        return {};
    return file;
}

void setParam(QJsonObject &nozzle, const char *key, int code, const QString &value)
{
    QJsonObject params = nozzle.value(QLatin1String(key)).toObject();
    params[QString::number(code)] = value;
    nozzle[QLatin1String(key)] = params;
}

QString decimalOf(const QString &digits) { return TActionWriteImage::UstFactorToDecimal(digits); }

// Every restorable value away from its factory value, in the form the controller keeps it.
void makeDistinct(QJsonObject &s, const TVariant &v)
{
    if (v.is2N && !v.newGen)
        s[QStringLiteral("hidden")] = QJsonArray(); // an old 2-Н controller has no hidden list
    QJsonArray nozzles = s.value(QStringLiteral("nozzles")).toArray();
    for (int k = 0; k < nozzles.size(); ++k) {
        QJsonObject z = nozzles[k].toObject();
        const QString d = QString::number(k);
        z[QStringLiteral("addr")] = 20 + k;
        z[QStringLiteral("mode")] = k == 1 ? 2 : 1;
        setParam(z, "params", 50, k == 1 ? QStringLiteral("2") : QStringLiteral("1"));
        z[QStringLiteral("totalL")] = QStringLiteral("00000200000") + d;
        if (!v.is2N)
            z[QStringLiteral("totalM")] = QStringLiteral("00000300000") + d;
        const struct
        {
            int code;
            QString value;
        } common[] = {
            {53, QStringLiteral("135")}, {55, QStringLiteral("15")},    {56, QStringLiteral("4")},
            {57, QStringLiteral("110")}, {60, QStringLiteral("13")},    {96, QStringLiteral("08")},
            {139, QStringLiteral("98")}, {443, QStringLiteral("1")},    {900, QStringLiteral("1|0|5")},
            {1006, QStringLiteral("-0.07")},
        };
        for (const auto &c : common)
            setParam(z, "params", c.code, c.value);
        if (!v.is2N) {
            setParam(z, "params", 85, QStringLiteral("200"));
            setParam(z, "params", 52, QStringLiteral("002"));
        }
        const QString f1 = v.is2N ? QStringLiteral("0001023") + d : QStringLiteral("1023") + d;
        const QString f2 = v.is2N ? QStringLiteral("0001044") + d : QStringLiteral("1044") + d;
        setParam(z, "params", 75, f1);
        if (v.newGen)
            setParam(z, "params", 708, decimalOf(f1));
        else
            setParam(z, "params", 673, QStringLiteral("1012") + d);
        if (v.perPos) {
            setParam(z, "pos2", 75, f2);
            if (v.newGen)
                setParam(z, "pos2", 708, decimalOf(f2));
            else
                setParam(z, "pos2", 673, QStringLiteral("1055") + d);
        }
        nozzles[k] = z;
    }
    s[QStringLiteral("nozzles")] = nozzles;
}

QStringList variantArgs(const TVariant &v)
{
    QStringList a{QStringLiteral("--proto"), v.is2N ? QStringLiteral("2N") : QStringLiteral("2.0"),
                  QStringLiteral("--nozzles"), QStringLiteral("2")};
    if (v.newGen)
        a << QStringLiteral("--newgen");
    if (v.perPos)
        a << QStringLiteral("--switch") << QStringLiteral("1");
    return a;
}

class RoundTrip : public ::testing::TestWithParam<TVariant>
{
};

} // namespace

TEST_P(RoundTrip, FactoryResetControllerGetsEveryRestorableValueBack)
{
    const TVariant v = GetParam();
    QTemporaryDir dir;
    const QString state = editedState(variantArgs(v), dir, [&](QJsonObject &s) { makeDistinct(s, v); });
    ASSERT_FALSE(state.isEmpty());
    TImageRig rig({QStringLiteral("--state"), state}, v.is2N);
    ASSERT_TRUE(rig.ok()) << rig.sim->error().toStdString();
    const QJsonObject before = restorable(rig.dump());
    // The caller shows the overall figure as it comes: it ends at 100 and never shows more.
    const auto expectTotalsEndAt100 = [&](const char *what) {
        ASSERT_FALSE(rig.totals.isEmpty()) << what;
        EXPECT_LE(*std::max_element(rig.totals.begin(), rig.totals.end()), 100) << what;
        EXPECT_EQ(rig.totals.last(), 100) << what;
    };

    rig.dialogs.switchAnswer = v.perPos ? 1 : 0;
    TErrCode r = rig.run<TActionReadImage>();
    ASSERT_TRUE(r.IsOk()) << rig.text(r).toStdString() << "\n" << rig.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rig.errors, 0) << rig.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rig.dialogs.asked, 1);
    TXmlTree &t = rig.tree();
    EXPECT_EQ(t.ProtoName(), v.is2N ? QStringLiteral("2N") : QStringLiteral("20"));
    EXPECT_EQ(t.GetValueByCode(nullptr, xc::DevType), v.is2N ? QStringLiteral("624K1E") : QStringLiteral("624K"));
    QString plain, pos1, pos2;
    ASSERT_TRUE(t.GetPar(0, QStringLiteral("0x4B"), {}, plain));
    ASSERT_TRUE(t.GetPar(0, QStringLiteral("0x4B"), QStringLiteral("_1"), pos1));
    ASSERT_TRUE(t.GetPar(0, QStringLiteral("0x4B"), QStringLiteral("_2"), pos2));
    if (v.perPos) {
        EXPECT_TRUE(plain.isEmpty());
        EXPECT_EQ(pos1, v.is2N ? QStringLiteral("00010230") : QStringLiteral("10230"));
        EXPECT_EQ(pos2, v.is2N ? QStringLiteral("00010440") : QStringLiteral("10440"));
        EXPECT_EQ(rig.dialogs.changes, QStringList{QStringLiteral(
                                           "Переведите тумблер \"Юстировка\" в положение 2 и нажмите кнопку \"OK\"")});
    } else {
        EXPECT_EQ(plain, v.is2N ? QStringLiteral("00010230") : QStringLiteral("10230"));
        EXPECT_TRUE(pos1.isEmpty());
    }
    EXPECT_TRUE(rig.lines.first().startsWith(QStringLiteral("*** Начало ")));
    EXPECT_TRUE(rig.lines.last().startsWith(QStringLiteral("*** Конец "))) << rig.lines.join(QLatin1Char('\n')).toStdString();
    expectTotalsEndAt100("save");

    // Through the file, as the window saves and loads it.
    const QString image = dir.filePath(QStringLiteral("image.dev"));
    QString err;
    ASSERT_TRUE(t.SaveToFile(image, err)) << err.toStdString();
    auto loaded = std::make_unique<TXmlTree>();
    ASSERT_TRUE(loaded->LoadFromFile(image, err)) << err.toStdString();
    rig.drv.SetXmlTree(std::move(loaded));

    ASSERT_EQ(rig.sim->command(QStringLiteral("factory")), QStringLiteral("FACTORY"));
    if (v.perPos) {
        ASSERT_EQ(rig.sim->command(QStringLiteral("switch 1")), QStringLiteral("SWITCH 1"));
    }
    ASSERT_NE(restorable(rig.dump()), before);

    rig.dialogs = TTestDialogs{};
    rig.dialogs.switchAnswer = v.perPos ? 1 : 0;
    rig.dialogs.onChange = [&](int pos) { (void)rig.sim->command(QStringLiteral("switch %1").arg(pos)); };
    r = rig.run<TActionWriteImage>();
    ASSERT_TRUE(r.IsOk()) << rig.text(r).toStdString() << "\n" << rig.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rig.errors, 0) << rig.lines.join(QLatin1Char('\n')).toStdString();
    expectTotalsEndAt100("restore");
    const QJsonObject after = restorable(rig.dump());
    EXPECT_EQ(after, before) << jsonDiff(before, after).toStdString() << rig.lines.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Controllers, RoundTrip,
                         ::testing::Values(TVariant{"Old20", false, false, false}, TVariant{"Old20Switch", false, false, true},
                                           TVariant{"Old2N", true, false, false}, TVariant{"Old2NSwitch", true, false, true},
                                           TVariant{"New20", false, true, false}, TVariant{"New20Switch", false, true, true},
                                           TVariant{"New2N", true, true, false}, TVariant{"New2NSwitch", true, true, true}),
                         [](const auto &info) { return std::string(info.param.name); });
