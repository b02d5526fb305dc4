// Faults of a shared line against the image actions: late, damaged and lost replies. Whatever the
// line does, a save that reports success holds exactly what the controller holds, and a restore
// into the factory-reset controller brings all of it back.
#include "uImageRig.h"
#include "uImageState.h"
#include "uReadImage.h"
#include "uWriteImage.h"

#include <gtest/gtest.h>

namespace {

QString joined(const QStringList &l) { return l.join(QLatin1Char('\n')); }

struct TFault
{
    const char *name;
    QStringList args;
};

class LineFault : public ::testing::TestWithParam<TFault>
{
};

} // namespace

TEST_P(LineFault, SaveHoldsWhatTheControllerHoldsAndRestoreBringsItBack)
{
    // The time-out of the utility's default: a reply 650 ms late misses it.
    TImageRig rig(GetParam().args, false, 400);
    ASSERT_TRUE(rig.ok()) << rig.sim->error().toStdString();
    const QJsonObject device = rig.dump();

    TErrCode r = rig.run<TActionReadImage>();
    ASSERT_TRUE(r.IsOk()) << rig.text(r).toStdString() << "\n" << joined(rig.lines).toStdString();
    EXPECT_EQ(rig.errors, 0) << joined(rig.lines).toStdString();
    EXPECT_EQ(imageDiff(rig.tree(), device), QStringList()) << joined(rig.lines).toStdString();

    ASSERT_EQ(rig.sim->command(QStringLiteral("factory")), QStringLiteral("FACTORY"));
    r = rig.run<TActionWriteImage>();
    ASSERT_TRUE(r.IsOk()) << rig.text(r).toStdString() << "\n" << joined(rig.lines).toStdString();
    EXPECT_EQ(rig.errors, 0) << joined(rig.lines).toStdString();
    const QJsonObject after = rig.dump();
    EXPECT_EQ(restorable(after), restorable(device)) << jsonDiff(restorable(device), restorable(after)).toStdString();
    EXPECT_EQ(rig.sim->stat(QStringLiteral("late")) + rig.sim->stat(QStringLiteral("flip6")), 1) << "the fault struck";
}

// ID 1000: the scan's request for ID 1001 is "]01001000". "N<" reads 0x3C, "O<" writes it, "6"
// reads the totalizers, "LR3" the third extended parameter.
INSTANTIATE_TEST_SUITE_P(
    Controllers, LineFault,
    ::testing::Values(TFault{"LateShortParameter", {QStringLiteral("--late"), QStringLiteral("N<")}},
                      TFault{"LateExtendedPosition", {QStringLiteral("--late"), QStringLiteral("LR3")}},
                      TFault{"LateNozzleScanReply", {QStringLiteral("--late"), QStringLiteral("]01001000")}},
                      TFault{"LateWriteAcknowledgement", {QStringLiteral("--late"), QStringLiteral("O<")}},
                      TFault{"Bit6FlipInTotalizers", {QStringLiteral("--flip6"), QStringLiteral("6")}},
                      TFault{"Bit6FlipInShortParameter", {QStringLiteral("--flip6"), QStringLiteral("N<")}},
                      TFault{"Bit6FlipInExtendedPosition", {QStringLiteral("--flip6"), QStringLiteral("LR2")}}),
    [](const auto &info) { return std::string(info.param.name); });

// Random damage of reply bytes: the save either fails, or holds exactly what the controller holds.
TEST(ImageFaults, RandomlyDamagedRepliesNeverMakeAWrongImage)
{
    for (const char *seed : {"3", "11"}) {
        SCOPED_TRACE(seed);
        TImageRig rig({QStringLiteral("--corrupt-rate"), QStringLiteral("0.01"), QStringLiteral("--seed"),
                       QString::fromLatin1(seed)},
                      false, 400);
        ASSERT_TRUE(rig.ok()) << rig.sim->error().toStdString();
        const QJsonObject device = rig.dump();
        const TErrCode r = rig.run<TActionReadImage>();
        if (r.IsOk()) {
            EXPECT_EQ(imageDiff(rig.tree(), device), QStringList()) << joined(rig.lines).toStdString();
        } else {
            EXPECT_FALSE(rig.text(r).isEmpty());
        }
    }
}

// An extended position whose reply keeps arriving damaged is never a silent gap in the image.
TEST(ImageFaults, ExtendedPositionLostAfterItsRetriesIsNamed)
{
    const QStringList always{QStringLiteral("--flip6"), QStringLiteral("LR3"), QStringLiteral("--flip6"),
                             QStringLiteral("LR3"), QStringLiteral("--flip6"), QStringLiteral("LR3")};
    TImageRig rig(always + QStringList{QStringLiteral("--nozzles"), QStringLiteral("1")}, false, 400);
    ASSERT_TRUE(rig.ok()) << rig.sim->error().toStdString();
    const TErrCode r = rig.run<TActionReadImage>();
    EXPECT_EQ(rig.text(r),
              QStringLiteral("Ошибка при чтении расширенного параметра в позиции 3: Некорректный ответ"));

    TImageRig tolerant(always + QStringList{QStringLiteral("--nozzles"), QStringLiteral("1")}, false, 400);
    ASSERT_TRUE(tolerant.ok()) << tolerant.sim->error().toStdString();
    const TErrCode t = tolerant.run<TActionReadImage>([](TActionReadImage &a) { a.Flags().SupressErrors = true; });
    ASSERT_TRUE(t.IsOk()) << tolerant.text(t).toStdString();
    EXPECT_TRUE(tolerant.hasLine(
        QStringLiteral("<wrn>: Ошибка при чтении расширенного параметра в позиции 3: Некорректный ответ")))
        << joined(tolerant.lines).toStdString();
}

// A controller as the factory leaves it, every nozzle at mode 0, is saved and restored at once.
TEST(ImageFaults, FactoryControllerWithEveryNozzleAtModeZero)
{
    TImageRig rig({QStringLiteral("--modes"), QStringLiteral("0,0")}, false, 400);
    ASSERT_TRUE(rig.ok()) << rig.sim->error().toStdString();
    const QJsonObject device = rig.dump();
    TErrCode r = rig.run<TActionReadImage>();
    ASSERT_TRUE(r.IsOk()) << rig.text(r).toStdString() << "\n" << joined(rig.lines).toStdString();
    EXPECT_FALSE(rig.hasLine(QStringLiteral("Ожидание готовности устройства ..."))) << joined(rig.lines).toStdString();
    EXPECT_EQ(rig.tree().NozleCount(), 2);
    EXPECT_EQ(imageDiff(rig.tree(), device), QStringList());

    r = rig.run<TActionWriteImage>();
    ASSERT_TRUE(r.IsOk()) << rig.text(r).toStdString() << "\n" << joined(rig.lines).toStdString();
    EXPECT_EQ(rig.errors, 0) << joined(rig.lines).toStdString();
    EXPECT_EQ(restorable(rig.dump()), restorable(device));
}
