// What the window decides, without a window: the log's percentage line, the end of an operation, the
// fields' defaults.
#include "uQtPrint.h"
#include "uCallerLink.h"
#include "uCmdApply.h"
#include "uCompletion.h"
#include "uDefaultPass.h"
#include "uOperationLog.h"
#include "uPrepareDriver.h"
#include "uSettingsHome.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

namespace {

// The view as a list of lines.
class TLinesView : public IOperationView
{
public:
    QStringList lines;
    void ShowLine(const QString &Line, bool Replace) override
    {
        if (Replace && !lines.isEmpty())
            lines.last() = Line;
        else
            lines << Line;
    }
};

struct TLogRig
{
    QTemporaryDir dir;
    TCommonLogger msg{dir.path(), QStringLiteral("msg_"), true};
    TLinesView view;
    TCallerLink nobody{0, 0};
    TOperationLog log{msg, view, nobody};
};

} // namespace

TEST(OperationLog, PercentageLineIsReplacedByTheNextLine)
{
    const struct
    {
        const char *what;
        QList<TProgressInfo> reports;
        QStringList lines;
        int errors;
    } cases[] = {
        {"50 then 60", {{10, 50, {}}, {12, 60, {}}}, {QStringLiteral("60 %")}, 0},
        {"a text line takes the percentage line's place",
         {{0, 50, {}}, {0, 0, QStringLiteral("Чтение")}, {0, 10, {}}},
         {QStringLiteral("Чтение"), QStringLiteral("10 %")},
         0},
        {"an error replaces the percentage line and counts",
         {{0, 1, QStringLiteral("a")}, {0, -1, QStringLiteral("refused")}, {0, -2, QStringLiteral("odd")}},
         {QStringLiteral("a"), QStringLiteral("<err>: refused"), QStringLiteral("<wrn>: odd")},
         1},
        {"a report below 1 closes the percentage line",
         {{0, 40, {}}, {0, 0, {}}, {0, 70, {}}},
         {QStringLiteral("40 %"), QStringLiteral("70 %")},
         0},
    };
    for (const auto &c : cases) {
        TLogRig rig;
        for (const TProgressInfo &r : c.reports)
            rig.log.Progress(r);
        EXPECT_EQ(rig.view.lines, c.lines) << c.what;
        EXPECT_EQ(rig.log.ErrCnt(), c.errors) << c.what;
    }
    TLogRig rig;
    rig.log.Progress({0, 50, {}});
    rig.log.Separator();
    rig.log.Log(QStringLiteral("done"), 100);
    EXPECT_EQ(rig.view.lines,
              (QStringList{QStringLiteral("-------------------------------------"), QStringLiteral("done")}));
    rig.log.Reset();
    EXPECT_EQ(rig.log.ErrCnt(), 0);
}

TEST(Completion, TextsAndExitCodes)
{
    const TErrCode ok = TErrCode::Ok();
    const TErrCode aborted = TErrCode::Code(TErrCode::errAborted);
    const TErrCode silent = TErrCode::Code(TErrCode::errNoAnswer);
    int saves = 0;
    auto saved = [&saves] {
        ++saves;
        return QString();
    };
    auto unsaved = [&saves] {
        ++saves;
        return QStringLiteral("Не удалось создать директорию");
    };
    const struct
    {
        TOperationKind kind;
        TErrCode err;
        int errors;
        std::function<QString()> save;
        QStringList lines;
        QString info;
        int code;
        int saves;
    } cases[] = {
        {okSave,
         ok,
         0,
         saved,
         {QStringLiteral("Образ устройства сохранен в файл:"), QStringLiteral("f.dev")},
         QStringLiteral("Операция завершена успешно"),
         0,
         1},
        {okSave,
         ok,
         0,
         unsaved,
         {QStringLiteral("Не удалось сохранить образ устройства в файл:"),
          QStringLiteral("Не удалось создать директорию")},
         QStringLiteral("В процессе выполнения операции возникла ошибка"),
         4,
         1},
        {okSave,
         silent,
         0,
         saved,
         {QStringLiteral("why")},
         QStringLiteral("В процессе выполнения операции возникла ошибка"),
         3,
         0},
        {okSave, aborted, 0, saved, {QStringLiteral("why")}, QStringLiteral("Прервано пользователем"), 2, 0},
        {okRestore,
         ok,
         0,
         saved,
         {QStringLiteral("Устройство успешно восстановлено из образа")},
         QStringLiteral("Операция завершена успешно"),
         0,
         0},
        {okRestore,
         ok,
         2,
         saved,
         {QStringLiteral("Устройство частично восстановлено из образа")},
         QStringLiteral("Устройство частично восстановлено из образа"),
         1,
         0},
        {okHidden, ok, 0, saved, {}, QStringLiteral("Операция завершена успешно"), 0, 0},
    };
    for (const auto &c : cases) {
        saves = 0;
        const TCompletion got =
            CompleteOperation(c.kind, c.err, QStringLiteral("why"), c.errors, QStringLiteral("f.dev"), c.save);
        EXPECT_EQ(got.Lines, c.lines) << c.info.toStdString();
        EXPECT_EQ(got.Info, c.info);
        EXPECT_EQ(got.ExitCode, c.code) << c.info.toStdString();
        EXPECT_EQ(saves, c.saves) << "the image is saved only after a read that succeeded";
    }
}

TEST(Fields, EmptyFieldsStandForTheDefaults)
{
    TSettingsHome home; // the factory values, whatever the user running the tests has set
    const struct
    {
        QString id, apass, upass;
        bool ok;
        uint64_t wantId;
        uint32_t admin, calib;
        QString bad;
    } cases[] = {
        {{}, {}, {}, true, 0, 740219, 5803, {}},
        {QStringLiteral("12345678901"), QStringLiteral("1"), QStringLiteral("2"), true, 12345678901ull, 1, 2, {}},
        {{}, QStringLiteral("4294967296"), {}, false, 0, 0, 0, QStringLiteral("Пароль адм.")},
        {QStringLiteral("99999999999999999999"), {}, {}, false, 0, 0, 0, QStringLiteral("ID-номер")},
    };
    for (const auto &c : cases) {
        TDriverSetup s;
        s.ID = c.id;
        s.APass = c.apass;
        s.UPass = c.upass;
        TPassRec pass;
        uint64_t id = 0;
        QString bad;
        EXPECT_EQ(FieldsToDevice(s, pass, id, bad), c.ok) << c.id.toStdString();
        EXPECT_EQ(bad, c.bad);
        if (c.ok) {
            EXPECT_EQ(id, c.wantId);
            EXPECT_EQ(pass.Admin(), c.admin);
            EXPECT_EQ(pass.Calib(), c.calib);
        }
    }
    EXPECT_EQ(CmdCalibPassForField(5803), 0);
    EXPECT_EQ(CmdCalibPassForField(-4), 0);
    EXPECT_EQ(CmdCalibPassForField(1234), 1234);
}

// A fleet whose controllers were given other passwords sets them once; an empty field then stands
// for those. A setting that is no number, or 0, leaves the factory value.
TEST(Fields, SettingsReplaceTheFactoryPasswords)
{
    TSettingsHome home;
    const struct
    {
        QVariant admin, calib;
        uint32_t wantAdmin, wantCalib;
    } cases[] = {
        {QStringLiteral("1111"), QStringLiteral(" 2222 "), 1111, 2222},
        {QStringLiteral("1111"), {}, 1111, kFactoryCalibPass},
        {QStringLiteral("abc"), QStringLiteral("0"), kFactoryAdminPass, kFactoryCalibPass},
    };
    for (const auto &c : cases) {
        QSettings settings(QStringLiteral("Zirel"), QStringLiteral("ZirelBackupUtility"));
        for (const auto &[key, value] : {std::pair{kDefaultAdminPassSetting, c.admin}, std::pair{kDefaultCalibPassSetting, c.calib}})
            if (value.isValid())
                settings.setValue(key, value);
            else
                settings.remove(key);
        settings.sync();
        TPassRec pass;
        uint64_t id = 0;
        QString bad;
        ASSERT_TRUE(FieldsToDevice(TDriverSetup{}, pass, id, bad)) << bad.toStdString();
        EXPECT_EQ(pass.Admin(), c.wantAdmin) << c.admin.toString().toStdString();
        EXPECT_EQ(pass.Calib(), c.wantCalib) << c.calib.toString().toStdString();
        // A calibration password the field would only repeat is shown as none.
        EXPECT_EQ(CmdCalibPassForField(int32_t(c.wantCalib)), 0);
    }
}
