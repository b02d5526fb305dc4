// The parameter tables and the refusal texts: the rows where the two protocols differ and the
// texts that are computed rather than listed.
#include "uComPlatform.h"
#include "uCommonCanal.h"
#include "uProto20.h"
#include "uProto2N.h"

#include <gtest/gtest.h>

#include <cerrno>

TEST(ParTables, WhereTheProtocolsDiffer)
{
    const TProto20 p20;
    const TProto2N p2n;
    struct Case
    {
        int code;
        int len20, len2N;
        bool ro20, ro2N;
        bool u20, u2N;
    } cases[] = {
        {74, 4, 4, false, true, true, false},    // the calibration password register
        {49, 1, 15, false, true, false, false},
        {75, 5, 8, false, false, true, true},
        {52, 3, 0, false, false, true, false},
        {124, 15, 0, true, false, false, false},
        {139, 2, 0, false, false, false, false},
        {47, 0, 0, false, false, false, false},  // extended: no fixed length
        {1006, 0, 0, false, false, true, true},
        {303, 0, 0, false, false, false, true},
        {488, 0, 0, false, true, false, false},
        {596, 0, 0, true, false, false, false},
        {846, 0, 0, true, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(p20.ParLen(c.code), c.len20);
        EXPECT_EQ(p2n.ParLen(c.code), c.len2N);
        EXPECT_EQ(p20.IsReadOnlyParam(c.code), c.ro20);
        EXPECT_EQ(p2n.IsReadOnlyParam(c.code), c.ro2N);
        EXPECT_EQ(p20.IsUParam(c.code), c.u20);
        EXPECT_EQ(p2n.IsUParam(c.code), c.u2N);
    }
}

TEST(ParTables, RefusalAndResultTexts)
{
    const TProto20 p;
    struct Case
    {
        TErrCode err;
        const char *text;
    } cases[] = {
        {TErrCode::Refusal(21), "Данные не приняты"},
        {TErrCode::Refusal(24), "Невозможно выполнить команду"},
        {TErrCode::Refusal(-107), "Требуется пароль администратора"},
        {TErrCode::Refusal(-313), "Некорректная последовательность действий"},
        {TErrCode::Refusal(-412), "Требуется пароль юстировки"},
        {TErrCode::Refusal(-413), "Требуется пароль №3"},
        {TErrCode::Refusal(-415), "Требуется пароль №5"},
        {TErrCode::Refusal(-420), "Требуется пароль №10"},
        {TErrCode::Refusal(-421), "Обнаружена попытка подбора пароля"},
        {TErrCode::Refusal(-999), "Ошибка с кодом -999"},
        {TErrCode::Refusal(-409), "Ошибка с кодом -409"},
        {TErrCode::Ok(), "Нет ошибок"},
        {TErrCode::Code(5), "COM-порт занят другим приложением"},
        // Port errors other than "busy" keep the port's and the system's own texts.
        {TErrCode::Code(2), "COM-порт не найден"},
        {TErrCode::Code(-1), "Устройство не отвечает"},
        {TErrCode::Code(-2), "Некорректный ответ"},
        {TErrCode::Text("свой текст"), "свой текст"},
        {TErrCode::Code(-5), "Ошибка при разборе ответа"},
        {TErrCode::Code(-6), "Функционал не реализован"},
        {TErrCode::Code(-7), "Прервано пользователем"},
        {TErrCode::Code(-8), "Ошибка с кодом -8"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(p.ErrToStrEx(c.err).toStdString(), c.text) << c.err.fCode << " " << c.err.fData.toInt();
}

TEST(ParTables, PortErrorsNameThePort)
{
    TComCanal canal(QStringLiteral("ttyZRL9"));
    TProto20 p(&canal);
    struct Case
    {
        int32_t code;
        QString text;
    } cases[] = {
        {zplat::ERROR_ACCESS_DENIED, QStringLiteral("COM-порт занят другим приложением (ttyZRL9)")},
        {zplat::ERROR_FILE_NOT_FOUND, QStringLiteral("COM-порт не найден (ttyZRL9)")},
        // A line that vanished (EIO is 5 as an errno) is not "busy".
        {zplat::ErrorCodeFromErrno(EIO), qt_error_string(EIO) + QStringLiteral(" (ttyZRL9)")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(p.ErrToStrEx(TErrCode::Code(c.code)), c.text) << c.code;
}

TEST(ParTables, Names)
{
    EXPECT_EQ(TProto20().Name().toStdString(), "Протокол \"2.0\"");
    EXPECT_EQ(TProto20bd().Name().toStdString(), "Протокол \"2.0\"");
    EXPECT_EQ(TProto2N().Name().toStdString(), "Протокол \"2-Н\"");
    EXPECT_EQ(TProto::ClassName().toStdString(), "Неизвестный протокол");
    EXPECT_TRUE(TProto20bd().WideDose());
    EXPECT_FALSE(TProto20().WideDose());
}
