// The numbers typed on the programming pages: IDs, the second processor's ID, passwords.
#include "uIdRules.h"
#include "uJournalRec.h"
#include "uWizardRules.h"
#include "uWriteRules.h"

#include <gtest/gtest.h>

TEST(IdRules, IdTexts)
{
    struct
    {
        const char *text;
        std::optional<uint32_t> id32;
        std::optional<uint32_t> device;
    } cases[] = {
        {"12345", 12345u, 12345u},
        {" 77 ", 77u, 77u},
        {"4294967295", 4294967295u, 4294967295u},
        {"4294967296", std::nullopt, std::nullopt}, // a 64-bit number, but no device carries it
        {"", std::nullopt, std::nullopt},
        {"12a", std::nullopt, std::nullopt},
        {"-1", std::nullopt, std::nullopt},
        {"+5", std::nullopt, std::nullopt},
        {"99999999999999999999", std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ParseId32(QString::fromLatin1(c.text)), c.id32) << c.text;
        EXPECT_EQ(ParseDeviceId(QString::fromLatin1(c.text)), c.device) << c.text;
    }
}

TEST(IdRules, SecondProcessorBeyondThirtyTwoBitsIsRefusedForAWrite)
{
    TIDs ids;
    EXPECT_EQ(ParseIdList({"4294967290", SecondProcessorID("4294967290")}, ids), wr::kBadId);
    EXPECT_EQ(ParseIdList({"4294967265", SecondProcessorID("4294967265")}, ids), QString());
    EXPECT_EQ(ids, (TIDs{4294967265u, 4294967295u}));
}

TEST(WriteRules, SinglePasswordKeepsTheLowThirtyTwoBits)
{
    struct
    {
        const char *text;
        const char *error;
        int32_t pass;
    } cases[] = {
        {"1234", "", 1234},
        {"4294967295", "", -1},
        {"4294967297", "", 1},
        {"-1", "", -1},
        {"", "Введено недопустимое значение пароля", 0},
        {"12 34", "Введено недопустимое значение пароля", 0},
        {"пароль", "Введено недопустимое значение пароля", 0},
    };
    for (const auto &c : cases) {
        int32_t pass = 0;
        EXPECT_EQ(ParseSinglePassword(QString::fromUtf8(c.text), pass), QString::fromUtf8(c.error)) << c.text;
        EXPECT_EQ(pass, c.pass) << c.text;
    }
}

TEST(WriteRules, PasswordListGivesTheFirstToDevicesBeyondIt)
{
    TPassArray pass;
    ASSERT_EQ(ParsePassList("11-22", pass), QString());
    EXPECT_EQ(PassAt(pass, 0), 11);
    EXPECT_EQ(PassAt(pass, 1), 22);
    EXPECT_EQ(PassAt(pass, 2), 11) << "device 3 gets the first";

    for (const char *bad : {"", "1--2", "1-x", "-1", "1-4294967296", "1-"}) {
        TPassArray kept{5};
        EXPECT_EQ(ParsePassList(QString::fromLatin1(bad), kept), wr::kBadPass) << bad;
        EXPECT_EQ(kept, TPassArray{5}) << "a refused list leaves the old one: " << bad;
    }
}

TEST(WriteRules, ReadErrorsThatOnlyReachTheStatusBar)
{
    EXPECT_TRUE(IsStatusOnlyError("Ошибка чтения из COM-порта"));
    EXPECT_TRUE(IsStatusOnlyError("Неверная контрольная сумма"));
    EXPECT_FALSE(IsStatusOnlyError("Ошибка чтения из COM-порта."));
    EXPECT_FALSE(IsStatusOnlyError("Устройство не отвечает"));
}

TEST(WriteRules, ReadBackLengthByType)
{
    EXPECT_EQ(ReadBackLength(dev839), 147971);
    EXPECT_EQ(ReadBackLength(dev63730), 147971);
    EXPECT_EQ(ReadBackLength(devNone), -1);
}
