// Opening firmware files in the main window: the command line, the menu, a drop, the recent list, a
// second start of the program; and what the window keeps in its settings.
#include "uMainRig.h"

#include "uCommonLogger.h"
#include "uDeviceClass.h"
#include "uDialogs.h"
#include "uMyComPort.h"
#include "uProgramStart.h"
#include "uProtocol.h"
#include "uQtPrint.h"
#include "uShell.h"
#include "uWaitFor.h"
#include "uStartup.h"
#include "uWinMessages.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

QStringList RecentCaptions(const TfMain &w)
{
    QStringList r;
    for (const QAction *a : w.fRecentItems)
        r << a->text();
    return r;
}

void Drop(TfMain &w, const QList<QUrl> &urls)
{
    QMimeData data;
    data.setUrls(urls);
    QDropEvent e(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Straight to the window: an application hands a drop on only during a drag of its own.
    static_cast<QObject &>(w).event(&e);
}

// A second start of the real program; true when it ended by itself in time.
bool SecondStart(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(ZRL_PROGRAMMER), args);
    if (!p.waitForStarted(5000))
        return false;
    // The first instance answers on this thread: keep it serving while the second one runs.
    QElapsedTimer t;
    t.start();
    while (p.state() != QProcess::NotRunning && t.elapsed() < 15000)
        QTest::qWait(20);
    return p.state() == QProcess::NotRunning && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

TEST(MainFiles, CommandLineFileOfAKnownClassGoesToThePortPage)
{
    TMainRig rig({"working", "--class", "OU"}, "-");
    const QString file = rig.file("К1_x r20240115-123.cif");
    rig.Create(file);
    TfMain &w = rig.w();
    EXPECT_EQ(w.ActivePage(), w.tsComPort);
    EXPECT_EQ(w.eCifFN->text(), file);
    EXPECT_EQ(w.DevList().CurDev(), pmdOU);
    EXPECT_EQ(w.DevList().CurDevType(), dev624K);
    EXPECT_EQ(w.windowTitle(), "Программатор - ОУ и БУ");
    EXPECT_EQ(w.Recent().Items(), QStringList{file + "?OU"});
    rig.Click(w.bbBack);
    EXPECT_EQ(w.windowTitle(), "Программатор - К1_x") << "the device page shows the file without its revision tag";
}

TEST(MainFiles, BadFilesGiveTheirTextsAndChangeNothing)
{
    TMainRig rig({}, "-");
    rig.file("line");
    rig.Create(rig.path("gone.cif"));
    TfMain &w = rig.w();
    EXPECT_EQ(rig.texts(), QStringList{"Файл не найден >> " + rig.path("gone.cif")});
    EXPECT_EQ(w.Recent().Count(), 0);

    const QString unknown = rig.file("firmware.cif");
    w.OpenFirmwareFile(unknown);
    EXPECT_EQ(w.ActivePage(), w.tsSelectDevice);
    EXPECT_EQ(w.StatusPanel->text(), "Не удалось определить тип устройства. Выберите его вручную");
    EXPECT_EQ(w.eCifFN->text(), unknown);

    // A folder, or several files, dropped on the window open nothing.
    const QString known = rig.file("827MR_x.cif");
    Drop(w, {QUrl::fromLocalFile(rig.dir())});
    EXPECT_EQ(w.StatusPanel->text(), "Перетащите на окно файл прошивки, а не папку");
    Drop(w, {QUrl::fromLocalFile(known), QUrl::fromLocalFile(unknown)});
    EXPECT_EQ(w.eCifFN->text(), unknown);
    EXPECT_EQ(w.ActivePage(), w.tsSelectDevice);
    Drop(w, {QUrl::fromLocalFile(known)});
    EXPECT_EQ(w.eCifFN->text(), known);
    EXPECT_EQ(w.ActivePage(), w.tsComPort);
    EXPECT_EQ(w.DevList().CurDev(), pmdMR);
    EXPECT_EQ(rig.texts().size(), 1) << rig.texts().join(" | ").toStdString();
}

TEST(MainFiles, RecentMenuAndSettingsOnClose)
{
    TMainRig rig({}, "-");
    rig.file("line");
    {
        QSettings s("Zirel", "Programmer");
        s.setValue("Recent/Item0", "?KT");             // dropped: no name
        s.setValue("Recent/Item1", "garbage");         // dropped: no separator
        s.setValue("Recent/Item2", rig.path("old.cif") + "?OU");
        s.setValue("COM", "ttyNOSUCHPORT");
    }
    rig.Create();
    TfMain &w = rig.w();
    EXPECT_EQ(w.cbPort->currentIndex(), 0) << "a stored port that is not there selects the first";
    EXPECT_EQ(RecentCaptions(w), QStringList{"old.cif"});
    EXPECT_TRUE(w.miSpace->isVisible());

    const QString a = rig.file("827MR_a.cif");
    const QString b = rig.file("firmware.cif");
    w.OpenFirmwareFile(a);
    w.OpenFirmwareFile(b);
    EXPECT_EQ(RecentCaptions(w), (QStringList{"firmware.cif", "827MR_a.cif", "old.cif"}));
    // Choosing a recent item opens its file.
    w.fRecentItems.at(1)->trigger();
    EXPECT_EQ(w.eCifFN->text(), a);
    EXPECT_EQ(RecentCaptions(w), (QStringList{"827MR_a.cif", "firmware.cif", "old.cif"}));

    // While an exchange owns the port the window does not close, and nothing is written.
    SetExchangeBusy(true);
    EXPECT_FALSE(w.close());
    SetExchangeBusy(false);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(QSettings("Zirel", "Programmer").value("COM").toString(), "ttyNOSUCHPORT");

    const QString shownPort = w.cbPort->currentText();
    EXPECT_TRUE(w.close());
    QSettings s("Zirel", "Programmer");
    EXPECT_EQ(s.value("COM").toString(), shownPort);
    EXPECT_EQ(s.value("Recent/Item0").toString(), a + "?MR");
    EXPECT_EQ(s.value("Recent/Item1").toString(), b + "?");
    EXPECT_EQ(s.value("Recent/Item2").toString(), rig.path("old.cif") + "?OU");
    EXPECT_EQ(s.value("ExtraPorts").toStringList(), QStringList{rig.LinkPath()}) << "a value not asked for stays";
}

TEST(MainFiles, AnswerTimeoutDialog)
{
    TMainRig rig({}, "-");
    rig.file("line");
    rig.Create();
    TfMain &w = rig.w();
    struct TCase
    {
        const char *answer;
        uint32_t rc;
        const char *warning;
    };
    const TCase cases[] = {{"2500", 2500, ""}, {"-1", 0xFFFFFFFFu, ""}, {"-2", 0xFFFFFFFFu, "Введене некорректное число"},
                           {"abc", 0xFFFFFFFFu, "Введене некорректное число"}, {"0", 0, ""}};
    for (const TCase &c : cases) {
        QString preset;
        rig.clearShown();
        rig.fallback = [&](QDialog &d) {
            if (auto *in = qobject_cast<TInputQueryFormEx *>(&d)) {
                preset = in->Edits().first()->text();
                in->Edits().first()->setText(QString::fromUtf8(c.answer));
                return int(QDialog::Accepted);
            }
            return int(QDialog::Rejected);
        };
        const uint32_t before = w.Port().Timeouts()->ReadTotalTimeoutConstant;
        w.miComSett->trigger();
        EXPECT_EQ(preset, QString::number(int32_t(before))) << c.answer;
        EXPECT_EQ(w.Port().Timeouts()->ReadTotalTimeoutConstant, c.rc) << c.answer;
        if (*c.warning) {
            EXPECT_EQ(rig.texts().value(1), QString::fromUtf8(c.warning)) << c.answer;
        } else {
            EXPECT_EQ(rig.texts().size(), 1) << c.answer;
        }
    }
}

TEST(MainFiles, StatusBarColoursAndAutoHide)
{
    TMainRig rig({}, "-");
    rig.file("line");
    rig.Create();
    TfMain &w = rig.w();
    w.StatusError("ID-номер не считан");
    EXPECT_TRUE(w.StatusBar1->styleSheet().contains("#e00000"));
    EXPECT_TRUE(w.StatusPanel->styleSheet().contains("white"));
    w.StatusWarning("Осторожно", false);
    EXPECT_TRUE(w.StatusPanel->styleSheet().contains("black"));
    w.SetStatus(QString(), TStatusColor::Red, true);
    EXPECT_TRUE(w.StatusBar1->styleSheet().isEmpty()) << "an empty text is always neutral";
    w.StatusError("Нет информации о версиях");
    ASSERT_TRUE(WaitFor([&] { return w.StatusPanel->text().isEmpty(); }, 6000));
    EXPECT_TRUE(w.StatusBar1->styleSheet().isEmpty());
}

TEST(MainFiles, SecondStartHandsItsFileToTheFirstOrIsRefusedWhileBusy)
{
    TMainRig rig({}, "-");
    rig.file("line");
    rig.Create();
    TfMain &w = rig.w();
    TMessageWindow instance(InstanceName());
    ASSERT_TRUE(instance.Listening()) << instance.ErrorString().toStdString();
    ServeInstance(instance, w);

    // Without a file the second start sends nothing and ends.
    ASSERT_TRUE(SecondStart({}));
    EXPECT_TRUE(w.eCifFN->text().isEmpty());

    // Busy writing: refused, and not opened later either.
    const QString file = rig.file("827MR_x.cif");
    SetExchangeBusy(true);
    ASSERT_TRUE(SecondStart({"-cif", file}));
    QTest::qWait(200);
    SetExchangeBusy(false);
    QTest::qWait(200);
    EXPECT_TRUE(w.eCifFN->text().isEmpty());
    EXPECT_EQ(w.ActivePage(), w.tsSelectDevice);

    // Idle: taken, trailing blanks trimmed, the file opened as if chosen in the menu.
    ASSERT_TRUE(SecondStart({"-cif", file + "   "}));
    ASSERT_TRUE(WaitFor([&] { return w.eCifFN->text() == file; })) << "still " << testing::PrintToString(w.eCifFN->text());
    EXPECT_EQ(w.ActivePage(), w.tsComPort);
    const QString other = rig.file("К1_x.cif");
    ASSERT_TRUE(SecondStart({other})) << "a single .cif argument";
    ASSERT_TRUE(WaitFor([&] { return w.eCifFN->text() == other; })) << "still " << testing::PrintToString(w.eCifFN->text());
    EXPECT_EQ(w.DevList().CurDev(), pmdOU);
    EXPECT_TRUE(rig.texts().isEmpty()) << rig.texts().join(" | ").toStdString();

    // The answers themselves, as a sender's window receives them.
    TMessageWindow sender;
    QList<int64_t> posted;
    sender.OnMessage = [&](const TWinMessage &m) {
        if (m.Msg == kHandoverAnswerMsg)
            posted << m.lParam;
        return int64_t(0);
    };
    int64_t result = -1;
    SetExchangeBusy(true);
    ASSERT_TRUE(SendCopyData(InstanceName(), TCopyData{sender.Handle(), 0, HandoverText(file)}, &result));
    SetExchangeBusy(false);
    EXPECT_EQ(result, kHandoverBusy);
    ASSERT_TRUE(WaitFor([&] { return posted == QList<int64_t>{kHandoverBusy}; })) << "still " << testing::PrintToString(posted);
}

TEST(MainFiles, RunTimeSwitchesReachThePortAndTheLoader)
{
    TMainRig rig({}, "-");
    rig.file("line");
    rig.Create();
    TfMain &w = rig.w();
    EXPECT_FALSE(w.Port().Echo());
    EXPECT_FALSE(w.Prog().UseLog());
    w.miEcho->trigger();
    w.miUseLog->trigger();
    EXPECT_TRUE(w.Port().Echo());
    EXPECT_TRUE(w.Prog().UseLog());
    w.miEcho->trigger();
    w.miUseLog->trigger();
    EXPECT_FALSE(w.Port().Echo());
    EXPECT_FALSE(w.Prog().UseLog());
    EXPECT_FALSE(QSettings("Zirel", "Programmer").contains("Echo")) << "the switches are not stored";
}

TEST(MainFiles, LogsFolderOpensInTheFileManager)
{
    TMainRig rig({}, "-");
    rig.file("line");
    rig.Create();
    TfMain &w = rig.w();
    const QString logs = TCommonLogger::GetFullDir(QStringLiteral("Logs"));
    ASSERT_TRUE(QDir().mkpath(logs)) << logs.toStdString();
    QStringList shell;
    SetShellHook([&](TShellAct act, const QString &path) {
        shell << (act == TShellAct::OpenFolder ? "folder " : "file ") + path;
    });
    w.miOpenLogsDir->trigger();
    SetShellHook({});
    EXPECT_EQ(shell, QStringList{"folder " + logs});
    EXPECT_TRUE(rig.texts().isEmpty()) << rig.texts().join('|').toStdString();
}

TEST(MainFiles, FileTypeMenusRegisterAndShowAFailureEachInItsOwnBox)
{
    TMainRig rig({}, "-");
    rig.file("line");
    rig.Create();
    TfMain &w = rig.w();
    const bool hadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    const QString good = rig.path("data"), blocked = rig.path("blocked");
    ASSERT_TRUE(QDir().mkpath(good));
    ASSERT_TRUE(QDir().mkpath(blocked));
    ASSERT_FALSE(rig.file("blocked/mime").isEmpty()); // a file where the types' folder should be

    qputenv("XDG_DATA_HOME", good.toUtf8());
    w.miAssoc->trigger();
    w.miAssoc2->trigger();
    EXPECT_TRUE(rig.shown.empty()) << rig.texts().join(" | ").toStdString();
    QFile entry(good + "/applications/zirel-programmer.desktop");
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_TRUE(entry.readAll().contains("application/x-zirel-cif;application/x-zirel-e2s;"));

    qputenv("XDG_DATA_HOME", blocked.toUtf8());
    w.miAssoc->trigger();
    w.miAssoc2->trigger();
    if (hadDataHome)
        qputenv("XDG_DATA_HOME", dataHome);
    else
        qunsetenv("XDG_DATA_HOME");
    ASSERT_EQ(rig.shown.size(), 2u) << rig.texts().join(" | ").toStdString();
    EXPECT_EQ(rig.shown[0].Class, "QDialog") << "the firmware type's failure: the red warning";
    EXPECT_TRUE(rig.shown[0].Text.contains("Не удается открыть/создать ключ")) << rig.shown[0].Text.toStdString();
    EXPECT_EQ(rig.shown[1].Class, "QMessageBox") << "the in-circuit types' failure: the plain box";
    EXPECT_EQ(rig.shown[1].Title, "Предупреждение");
    EXPECT_TRUE(rig.shown[1].Text.contains("Не удается открыть/создать ключ")) << rig.shown[1].Text.toStdString();
}
