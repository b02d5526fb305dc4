// The multi-write list and the repeated test write.
#include "uMultiWriteList.h"
#include "uTestWrite.h"

#include <gtest/gtest.h>

namespace {
QVector<int> Numbers(const TMultiWriteList &l)
{
    QVector<int> n;
    for (const auto &r : l.Rows())
        n << r.Number;
    return n;
}
} // namespace

TEST(MultiWriteList, DeletingKeepsTheCaptionsAndSelectsTheNeighbour)
{
    TMultiWriteList l;
    l.Add(10);
    l.Add(20);
    l.Add(30);
    EXPECT_EQ(l.Delete(1), 1) << "the row now at the deleted one's index";
    EXPECT_EQ(Numbers(l), (QVector<int>{1, 3}));
    EXPECT_EQ(l.IdTexts(), (QStringList{"10", "30"}));
    EXPECT_EQ(l.Delete(1), 0) << "the last row deleted: the new last row";
    l.Add(40);
    EXPECT_EQ(Numbers(l), (QVector<int>{1, 2}));
    l.Add(50);
    l.Delete(0);
    l.Add(60);
    EXPECT_EQ(Numbers(l), (QVector<int>{2, 3, 4})) << "a new row is never numbered like one still there";
    EXPECT_EQ(l.Delete(5), 2) << "no such row: nothing deleted";
    EXPECT_EQ(l.Count(), 3);
}

TEST(MultiWriteList, NewIdClearsTheVersions)
{
    TMultiWriteList l;
    l.Add(10);
    l.SetVers(0, "v1");
    l.SetId(0, 11);
    EXPECT_EQ(l.Rows()[0].ID, 11u);
    EXPECT_TRUE(l.Rows()[0].Vers.isEmpty());
    EXPECT_EQ(FlattenVersText(" Версия ПО: a\r\nНастройки: b\r\n"), QStringLiteral("Версия ПО: a;  Настройки: b;"));
    EXPECT_EQ(DeleteRowQuestion(4294967295u),
              QStringLiteral("Вы действительно хотите удалить устройство с ID-номером 4294967295?"));
}

TEST(MultiWriteList, StatusAfterReadingEveryRow)
{
    struct
    {
        int answered, rows;
        const char *text;
    } cases[] = {{0, 3, "Данные не считаны"}, {3, 3, "Все данные считаны"}, {2, 3, "Не все данные считаны"},
                 {0, 0, "Данные не считаны"}};
    for (const auto &c : cases)
        EXPECT_EQ(VersReadStatusText(VersReadOutcome(c.answered, c.rows)), QString::fromUtf8(c.text))
            << c.answered << "/" << c.rows;
}

TEST(TestWrite, CancelInAttemptThreeAfterOneFailure)
{
    QStringList results = {"", "Нет ответа", "Прервано пользователем", "", ""};
    QStringList tries;
    int errorsSeen = 0;
    TTestWriteHooks hooks;
    hooks.OnAttempt = [&](int i, int n) { tries << TestTryText(i, n); };
    hooks.WriteOnce = [&] { return results.takeFirst(); };
    hooks.OnError = [&](const TTestWriteReport &r) { errorsSeen = r.Errors; };
    const TTestWriteReport r = RunTestWrites(5, hooks);
    EXPECT_EQ(tries, (QStringList{"Попытка 1 из 5", "Попытка 2 из 5", "Попытка 3 из 5"}));
    EXPECT_EQ(errorsSeen, 1);
    EXPECT_EQ(r.Summary(), QStringLiteral("1 ошибок из 3 попыток\r\n1 :: Нет ответа\r\n"));
}

TEST(TestWrite, CountsAndTheCleanRun)
{
    TTestWriteHooks hooks;
    int n = 0;
    hooks.WriteOnce = [&] { return ++n % 2 ? QString() : QStringLiteral("Ошибка записи в COM-порт"); };
    const TTestWriteReport r = RunTestWrites(4, hooks);
    EXPECT_EQ(r.Summary(), QStringLiteral("2 ошибок из 4 попыток\r\n1 :: Ошибка записи в COM-порт\r\n"
                                          "2 :: Ошибка записи в COM-порт\r\n"));
    hooks.WriteOnce = [] { return QString(); };
    EXPECT_EQ(RunTestWrites(3, hooks).Summary(), QStringLiteral("Тестирование завершено без ошибок"));

    for (const char *bad : {"0", "1001", "", "abc", "2.5"})
        EXPECT_FALSE(ParseTestWriteCount(QString::fromLatin1(bad))) << bad;
    EXPECT_EQ(ParseTestWriteCount("1000"), 1000);
    EXPECT_EQ(TestErrText(2), QStringLiteral("Кол-во ошибок: 2"));
}
