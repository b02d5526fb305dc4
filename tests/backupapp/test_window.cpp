// The utility's window as a user works it, against a devsim controller on a pseudo-terminal.
#include "uBuildInfo.h"
#include "uQtPrint.h"
#include "uAbout.h"
#include "uBackupTestKit.h"
#include "uCodePage.h"
#include "uCommonEntityTree.h"
#include "uControlWalk.h"
#include "uScreenshots.h"
#include "uWindowRig.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimeZone>
#include <QToolButton>

#include <iterator>

namespace {

const QString kSeparator = QStringLiteral("-------------------------------------");

// What assistive technology reads a control by: the caption label it is labelled by, else its own
// name (a group box labels its members too, but names none of them).
QString captionOf(QWidget *w)
{
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
    if (!a)
        return {};
    for (const auto &[label, relation] : a->relations(QAccessible::Label))
        if (qobject_cast<QLabel *>(label->object()))
            return label->text(QAccessible::Name);
    return a->text(QAccessible::Name);
}

bool isPercentLine(const QString &l)
{
    return l.endsWith(QStringLiteral(" %"));
}

// The colour a log line is drawn in (invalid when plain).
QColor drawnColor(const QPlainTextEdit &view, const QString &line)
{
    for (QTextBlock b = view.document()->begin(); b.isValid(); b = b.next())
        if (b.text() == line)
            for (const QTextLayout::FormatRange &r : b.layout()->formats())
                if (r.start == 0 && r.length == b.length() - 1)
                    return r.format.foreground().color();
    return {};
}

QString firstLineWith(const QStringList &lines, const QString &part)
{
    for (const QString &l : lines)
        if (l.contains(part))
            return l;
    return {};
}

// The controller's switch turns when the user is asked to turn it.
void turnSwitchOnRequest(TWindowRig &rig)
{
    rig.fallback = [&rig, read = rig.readBoxes()](QDialog &d) {
        if (qobject_cast<TfMsgBox *>(&d))
            Shot(d, QStringLiteral("backup-switch-question"));
        const QString text = zdlg::DialogText(d);
        if (text.startsWith(QStringLiteral("Переведите тумблер \"Юстировка\" в положение ")))
            (void)rig.sim.command(QStringLiteral("switch ") + text.mid(43, 1));
        return read(d);
    };
}

} // namespace

TEST(BackupWindow, SaveAndRestoreWithEmptyPasswordFields)
{
    TWindowRig rig({QStringLiteral("--switch"), QStringLiteral("1")});
    ASSERT_TRUE(rig.sim.ok()) << rig.sim.error().toStdString();
    turnSwitchOnRequest(rig);
    rig.switchAnswer = 1;
    ASSERT_TRUE(rig.w->eAPass->text().isEmpty() && rig.w->eUPass->text().isEmpty());
    Shot(*rig.w, QStringLiteral("backup-idle"));
    rig.saveAs = rig.file(QStringLiteral("img")); // the dialog's default extension comes on
    ASSERT_TRUE(rig.run(rig.w->bbSave));
    ASSERT_FALSE(rig.boxes.isEmpty());
    EXPECT_EQ(rig.boxes.last(), QStringLiteral("Операция завершена успешно"))
        << rig.w->LogLines().join('\n').toStdString();
    EXPECT_EQ(rig.w->ExitCode(), 0);
    EXPECT_EQ(rig.switchAsked, 1);
    const QString image = rig.file(QStringLiteral("img.dev"));
    const QStringList lines = rig.w->LogLines();
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.mid(lines.size() - 3),
              (QStringList{kSeparator, QStringLiteral("Образ устройства сохранен в файл:"), image}));
    for (int i = 1; i < lines.size(); ++i)
        EXPECT_FALSE(isPercentLine(lines[i - 1]) && isPercentLine(lines[i])) << "two percentage lines: " << i;
    TXmlTree t;
    QString err;
    ASSERT_TRUE(t.LoadFromFile(image, err)) << err.toStdString();

    // The controller forgets everything; the empty fields' passwords open it again for the restore.
    ASSERT_EQ(rig.sim.command(QStringLiteral("factory")), QStringLiteral("FACTORY"));
    (void)rig.sim.command(QStringLiteral("switch 1"));
    rig.saveAs = image;
    ASSERT_TRUE(rig.run(rig.w->bbRestore));
    EXPECT_EQ(rig.boxes.last(), QStringLiteral("Операция завершена успешно"))
        << rig.w->LogLines().join('\n').toStdString();
    EXPECT_TRUE(rig.w->LogLines().contains(QStringLiteral("Устройство успешно восстановлено из образа")));
    EXPECT_TRUE(firstLineWith(rig.w->LogLines(), QStringLiteral("<err>")).isEmpty());
    ASSERT_EQ(rig.asks.size(), 2);
    EXPECT_EQ(rig.asks[0].Kind, zdlg::TFileAskKind::Save);
    EXPECT_EQ(rig.asks[0].Filter, QStringLiteral("Образ устройства Зирел (*.dev)"));
    EXPECT_EQ(rig.asks[0].DefaultSuffix, QStringLiteral("dev"));
    EXPECT_EQ(rig.asks[1].Kind, zdlg::TFileAskKind::Open);
    EXPECT_EQ(rig.asks[1].Filter, QStringLiteral("Образ устройства Зирел (*.dev);;Все файлы (*.*)"));
    // devsim opens its parameters only to 740219 and its calibration factors only to 5803.
    EXPECT_GT(rig.sim.stat(QStringLiteral("adminpass")), 0);
    EXPECT_GT(rig.sim.stat(QStringLiteral("calibpass")), 0);
    QString v;
    EXPECT_TRUE(t.GetPar(0, QStringLiteral("0x4B"), QStringLiteral("_1"), v));
}

TEST(BackupWindow, WrongPasswordInTheFieldIsWhatTheDeviceSees)
{
    // The same restore with a calibration password the controller does not know: the factors are refused.
    TWindowRig saver({QStringLiteral("--switch"), QStringLiteral("1")});
    ASSERT_TRUE(saver.sim.ok());
    turnSwitchOnRequest(saver);
    saver.switchAnswer = 1;
    saver.saveAs = saver.file(QStringLiteral("img.dev"));
    ASSERT_TRUE(saver.run(saver.w->bbSave));
    ASSERT_EQ(saver.w->ExitCode(), 0);
    (void)saver.sim.command(QStringLiteral("switch 1"));
    saver.w->eUPass->setText(QStringLiteral("1111"));
    ASSERT_TRUE(saver.run(saver.w->bbRestore));
    EXPECT_EQ(saver.w->ExitCode(), 1) << saver.w->LogLines().join('\n').toStdString();
    EXPECT_FALSE(firstLineWith(saver.w->LogLines(), QStringLiteral("<err>")).isEmpty());
}

TEST(BackupWindow, ChannelChoiceRemembersEachKindsPort)
{
    TWindowRig rig({});
    ASSERT_TRUE(rig.sim.ok());
    QSettings(QStringLiteral("Zirel"), QStringLiteral("Programmer"))
        .setValue(QStringLiteral("ExtraPorts"), QStringList{QStringLiteral("zz-other"), rig.sim.path()});
    TfMain &w = *rig.w;
    EXPECT_TRUE(w.rbCom->isChecked());
    EXPECT_FALSE(w.rbUdp->isEnabled());
    EXPECT_FALSE(w.rbTcp->isEnabled());
    w.rbBth->click();
    w.rbCom->click(); // the list now holds both extra ports
    w.cbPort->setCurrentIndex(w.cbPort->findText(rig.sim.path()));
    w.eTimeout->setValue(1500);

    w.rbBth->click();
    EXPECT_EQ(w.eTimeout->value(), 800);
    EXPECT_FALSE(w.ePortNum->isVisible());
    w.cbPort->setCurrentIndex(w.cbPort->findText(QStringLiteral("zz-other")));
    w.rbCom->click();
    EXPECT_EQ(w.cbPort->currentText(), rig.sim.path());
    EXPECT_EQ(w.eTimeout->value(), 1500);
    w.rbBth->click();
    EXPECT_EQ(w.cbPort->currentText(), QStringLiteral("zz-other"));
}

TEST(BackupWindow, DeviceTypesAndTheirProtocolsAsListed)
{
    TWindowRig rig({});
    TfMain &w = *rig.w;
    const struct
    {
        QString type, proto;
    } rows[] = {
        {QStringLiteral("Зирел-624К"), QStringLiteral("Протокол \"2.0\"")},
        {QStringLiteral("Зирел-624К1E"), QStringLiteral("Протокол \"2-Н\"")},
    };
    ASSERT_EQ(w.cbType->count(), int(std::size(rows)));
    EXPECT_EQ(w.cbType->currentIndex(), 0);
    for (int i = 0; i < w.cbType->count(); ++i) {
        w.cbType->setCurrentIndex(i);
        EXPECT_EQ(w.cbType->itemText(i), rows[i].type);
        ASSERT_EQ(w.cbProto->count(), 1) << rows[i].type.toStdString();
        EXPECT_EQ(w.cbProto->itemText(0), rows[i].proto);
        EXPECT_EQ(w.cbProto->currentIndex(), 0);
        EXPECT_FALSE(w.cbProto->isEnabled()) << "one protocol: nothing to choose";
    }
}

TEST(BackupWindow, AbortDuringReadEndsItAndGivesTheButtonsBack)
{
    TWindowRig rig({QStringLiteral("--pace")});
    ASSERT_TRUE(rig.sim.ok());
    rig.saveAs = rig.file(QStringLiteral("img.dev"));
    rig.w->show();
    rig.w->bbSave->click();
    ASSERT_TRUE(WaitFor(
        [&] {
            const QStringList l = rig.w->LogLines();
            return !l.isEmpty() && isPercentLine(l.last()) &&
                   !firstLineWith(l, QStringLiteral("Чтение параметров 1-го рукава")).isEmpty();
        },
        60000))
        << rig.w->LogLines().join('\n').toStdString();
    EXPECT_EQ(rig.w->bbSave->text(), QStringLiteral("Прервать"));
    EXPECT_FALSE(rig.w->bbRestore->isEnabled());
    EXPECT_FALSE(rig.w->pnlSettings->isEnabled());
    Shot(*rig.w, QStringLiteral("backup-saving"));
    rig.w->bbSave->click();
    ASSERT_TRUE(WaitFor([&] { return !rig.w->IsRunning(); }, 60000));
    EXPECT_EQ(rig.boxes.last(), QStringLiteral("Прервано пользователем"));
    EXPECT_EQ(rig.w->ExitCode(), 2);
    EXPECT_TRUE(rig.w->LogLines().contains(QStringLiteral("Прервано пользователем")));
    EXPECT_EQ(rig.w->bbSave->text(), QStringLiteral("Сохранить образ устройства"));
    EXPECT_TRUE(rig.w->bbRestore->isEnabled());
    EXPECT_TRUE(rig.w->pnlSettings->isEnabled());
    EXPECT_FALSE(QFile::exists(rig.saveAs));
}

TEST(BackupWindow, RestoreWithOneRefusedParameterIsPartial)
{
    QString image;
    QTemporaryDir keep;
    {
        TWindowRig saver({});
        ASSERT_TRUE(saver.sim.ok());
        image = keep.filePath(QStringLiteral("img.dev"));
        saver.saveAs = image;
        ASSERT_TRUE(saver.run(saver.w->bbSave));
        ASSERT_EQ(saver.w->ExitCode(), 0);
    }
    TWindowRig rig({QStringLiteral("--refuse"), QStringLiteral("55")});
    ASSERT_TRUE(rig.sim.ok());
    rig.saveAs = image;
    rig.w->show();
    ASSERT_TRUE(rig.run(rig.w->bbRestore));
    EXPECT_EQ(rig.boxes.last(), QStringLiteral("Устройство частично восстановлено из образа"));
    EXPECT_EQ(rig.w->ExitCode(), 1);
    const QStringList lines = rig.w->LogLines();
    const QString refused = firstLineWith(lines, QStringLiteral("<err>: "));
    EXPECT_TRUE(refused.contains(QStringLiteral("0x37"))) << lines.join('\n').toStdString();
    EXPECT_EQ(drawnColor(*rig.w->mLog, refused), QColor(Qt::red));
    EXPECT_FALSE(drawnColor(*rig.w->mLog, kSeparator).isValid());
    EXPECT_EQ(lines.last(), QStringLiteral("Устройство частично восстановлено из образа"));
    Shot(*rig.w, QStringLiteral("backup-partial-restore"));
    // The message log holds the same lines with their time, the separator without, and the final message.
    const QStringList msg = FromCp1251(FileBytesOr(rig.w->MessageLog().CurrentFile())).split(QStringLiteral("\r\n"));
    EXPECT_TRUE(msg.contains(kSeparator));
    EXPECT_FALSE(firstLineWith(msg, QStringLiteral(" ** ") + refused).isEmpty()) << msg.join('\n').toStdString();
    EXPECT_FALSE(
        firstLineWith(msg, QStringLiteral(" ** InfoMsg: Устройство частично восстановлено из образа")).isEmpty());
}

TEST(BackupWindow, BadImageAndCancelledDialogRunNothing)
{
    TWindowRig rig({});
    ASSERT_TRUE(rig.sim.ok());
    const QString badImage = rig.file(QStringLiteral("bad.dev"));
    ASSERT_TRUE(PutBadImage(badImage));
    rig.saveAs = badImage;
    rig.w->bbRestore->click();
    EXPECT_FALSE(rig.w->IsRunning());
    ASSERT_EQ(rig.boxes.size(), 1);
    EXPECT_EQ(rig.boxes.last(), QStringLiteral("Файл образа поврежден или изменен"));
    rig.saveAs.clear(); // the user cancels the file dialog
    rig.w->bbSave->click();
    EXPECT_FALSE(rig.w->IsRunning());
    EXPECT_EQ(rig.boxes.size(), 1);
    EXPECT_FALSE(AnyFrames(rig.sim));
}

TEST(BackupWindow, HiddenListingByItsKeys)
{
    TWindowRig rig({});
    ASSERT_TRUE(rig.sim.ok());
    rig.w->show();
    rig.w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(rig.w.get()));
    QTest::keyClick(rig.w.get(), Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(rig.w->IsRunning());
    ASSERT_TRUE(WaitFor([&] { return !rig.w->IsRunning(); }, 120000));
    ASSERT_FALSE(rig.boxes.isEmpty());
    EXPECT_EQ(rig.boxes.last(), QStringLiteral("Операция завершена успешно"))
        << rig.w->LogLines().join('\n').toStdString();
    EXPECT_EQ(rig.w->LogLines().last(), kSeparator);
}

// A command line the window cannot run leaves it open with the reason, and starts nothing.
TEST(BackupWindow, CommandLineChecksStopBeforeAnyExchange)
{
    TDevsim sim({QStringLiteral("controller")});
    ASSERT_TRUE(sim.ok());
    QTemporaryDir dir;
    const QString port = QStringLiteral("port=") + sim.path();
    const QString missing = QStringLiteral("file=") + dir.filePath(QStringLiteral("none.dev"));
    const struct
    {
        QStringList args;
        QString check;
    } cases[] = {
        {{QStringLiteral("op=R"), QStringLiteral("dev=839"), QStringLiteral("proto=2.0"), port, missing},
         QStringLiteral("BadDevType")},
        {{QStringLiteral("op=R"), QStringLiteral("dev=624K"), QStringLiteral("proto=2-H"), port, missing},
         QStringLiteral("BadProto")},
        {{QStringLiteral("op=R"), QStringLiteral("dev=624K1E"), QStringLiteral("proto=Zirel"), port, missing},
         QStringLiteral("BadProto")},
        {{QStringLiteral("op=W"), QStringLiteral("dev=624K"), QStringLiteral("proto=2.0"), port, missing},
         QStringLiteral("BadFileName")},
    };
    for (const auto &c : cases) {
        TfMain w(QStringList{QStringLiteral("ZirelBackupUtility")} + c.args);
        w.MessageLog().SetActive(false);
        w.Start(false);
        EXPECT_FALSE(w.IsFinished()) << c.check.toStdString();
        EXPECT_FALSE(w.IsRunning());
        EXPECT_EQ(w.ExitCode(), 3); // closing it now is no success
        EXPECT_TRUE(w.LogLines().join('\n').contains(QStringLiteral("<err>: ")));
        EXPECT_TRUE(w.LogLines().join('\n').contains(c.check)) << w.LogLines().join('\n').toStdString();
    }
    EXPECT_FALSE(AnyFrames(sim));

    // Hidden, the same check ends the program instead of leaving an invisible window.
    TfMain hidden(QStringList{QStringLiteral("ZirelBackupUtility")} + cases[0].args);
    hidden.MessageLog().SetActive(false);
    hidden.Start(true);
    EXPECT_TRUE(hidden.IsFinished());
    EXPECT_EQ(hidden.ExitCode(), 3);

    // A line that does not parse closes the program.
    TfMain invalid({QStringLiteral("ZirelBackupUtility"), QStringLiteral("op=X"), QStringLiteral("dev=624K")});
    invalid.MessageLog().SetActive(false);
    invalid.Start(false);
    EXPECT_TRUE(invalid.IsFinished());
    EXPECT_EQ(invalid.ExitCode(), 3);
    EXPECT_EQ(invalid.LogLines(),
              QStringList{QStringLiteral("Переданная строка параметров некорректна или содержит недостаточно данных")});
}

TEST(BackupWindow, CommandLineFillsTheWindow)
{
    QTemporaryDir dir;
    TfMain w({QStringLiteral("ZirelBackupUtility"), QStringLiteral("op=R"), QStringLiteral("dev=624K1E"),
              QStringLiteral("proto=2-H"), QStringLiteral("port=no-such-line"),
              QStringLiteral("file=") + dir.filePath(QStringLiteral("x.dev")), QStringLiteral("id=77"),
              QStringLiteral("apass=1234"), QStringLiteral("upass=5803"), QStringLiteral("timeout=650"),
              QStringLiteral("log=") + dir.filePath(QStringLiteral("logs"))});
    w.MessageLog().SetActive(false);
    w.Start(false);
    EXPECT_TRUE(w.rbCom->isChecked());
    EXPECT_EQ(w.cbPort->currentText(), QStringLiteral("no-such-line"));
    EXPECT_EQ(w.cbType->currentIndex(), 1);
    EXPECT_EQ(w.eID->text(), QStringLiteral("77"));
    EXPECT_EQ(w.eAPass->text(), QStringLiteral("1234"));
    EXPECT_TRUE(w.eUPass->text().isEmpty()); // 5803 is what an empty field means
    EXPECT_EQ(w.eTimeout->value(), 650);
    EXPECT_TRUE(w.chLog->isChecked());
    // The line cannot be opened: the run ends at once as a failure.
    ASSERT_TRUE(WaitFor([&] { return w.IsFinished(); }, 30000));
    EXPECT_EQ(w.ExitCode(), 3);
    EXPECT_EQ(w.LogLines().last(), QStringLiteral("В процессе выполнения операции возникла ошибка"));

    // "bth:" chooses the Bluetooth channel and its port; no log folder switches the exchange log off.
    TfMain bth({QStringLiteral("ZirelBackupUtility"), QStringLiteral("op=R"), QStringLiteral("dev=624K"),
                QStringLiteral("proto=2.0"), QStringLiteral("port=bth:rfcomm-none"),
                QStringLiteral("file=") + dir.filePath(QStringLiteral("y.dev"))});
    bth.MessageLog().SetActive(false);
    bth.Start(false);
    EXPECT_TRUE(bth.rbBth->isChecked());
    EXPECT_EQ(bth.cbPort->currentText(), QStringLiteral("rfcomm-none"));
    EXPECT_EQ(bth.eTimeout->value(), 800);
    EXPECT_FALSE(bth.chLog->isChecked());
    EXPECT_FALSE(bth.eLogDir->isEnabled());
    ASSERT_TRUE(WaitFor([&] { return bth.IsFinished(); }, 30000));
}

// Every control is reached by Tab (or, in the channel group, by the arrow keys) and is named for
// assistive technology by the caption the user reads.
TEST(BackupWindow, ControlsAreNamedAndReachable)
{
    TWindowRig rig({});
    ASSERT_TRUE(rig.sim.ok());
    TfMain &w = *rig.w;
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const std::pair<QWidget *, QString> named[] = {
        {w.rbCom, QStringLiteral("COM-порт")},
        {w.rbBth, QStringLiteral("Bluetooth")},
        {w.cbPort, QStringLiteral("Порт связи")},
        {w.eTimeout, QStringLiteral("Таймаут ожидания ответа, мс")},
        {w.cbType, QStringLiteral("Тип")},
        {w.eID, QStringLiteral("ID-номер")},
        {w.eAPass, QStringLiteral("Пароль адм.")},
        {w.eUPass, QStringLiteral("Пароль юст.")},
        {w.chLog, QStringLiteral("Вести логи обмена с устройством")},
        {w.eLogDir, QStringLiteral("Папка логов")},
        {w.bbLogDir, QStringLiteral("Открыть папку с логами")},
        {w.bbSave, QStringLiteral("Сохранить образ устройства")},
        {w.bbRestore, QStringLiteral("Восстановить устройство из образа")},
        {w.mLog, QStringLiteral("Журнал операции")},
    };
    QSet<QWidget *> reached;
    w.cbPort->setFocus();
    for (int i = 0; i < 40; ++i) {
        reached.insert(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    for (const auto &[widget, name] : named) {
        EXPECT_EQ(captionOf(widget), name);
        if (widget != w.rbBth) {
            EXPECT_TRUE(reached.contains(widget)) << name.toStdString();
        }
    }
    // The protocol list holds one entry for this type and is disabled; it is still named.
    EXPECT_EQ(captionOf(w.cbProto), QStringLiteral("Протокол"));
    w.rbCom->setFocus();
    QTest::keyClick(w.rbCom, Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), w.rbBth);

    TfMsgBox box;
    for (QPushButton *b : {box.bb1, box.bb2, box.bbCancel})
        EXPECT_EQ(captionOf(b), b->text());
    EXPECT_TRUE(box.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(box.parent(), nullptr);
    EXPECT_EQ(zdlg::DialogText(box),
              QStringLiteral("Укажите текущее положение тумблера \"Юстировка\".\n"
                             "Если тумблер отсутствует или не используется, нажмите \"Отмена\"."));
}

// Every control of every window of the utility: named for assistive technology and reached by Tab.
TEST(BackupWindow, EveryControlOfEveryWindowIsNamedAndReachable)
{
    TWindowRig rig({});
    ASSERT_TRUE(rig.sim.ok());
    TfMsgBox question;
    TfAbout about(rig.w.get());
    const std::pair<const char *, QWidget *> windows[] = {
        {"main window", rig.w.get()}, {"switch question", &question}, {"About", &about}};
    for (const auto &[name, window] : windows) {
        const QStringList faults = UnreachableControls(*window);
        EXPECT_TRUE(faults.isEmpty()) << name << ":\n  " << faults.join("\n  ").toStdString();
    }
}

TEST(BackupWindow, AboutBoxShowsVersionAndBuild)
{
    TWindowRig rig({});
    ASSERT_TRUE(rig.sim.ok());
    QString text;
    rig.fallback = [&text](QDialog &d) {
        auto *info = d.findChild<QToolButton *>(QStringLiteral("bbBuildInfo"));
        auto *build = d.findChild<QLabel *>(QStringLiteral("lBuildInfo"));
        d.show();
        EXPECT_FALSE(build->isVisible());
        info->click();
        EXPECT_TRUE(build->isVisible());
        text = zdlg::DialogText(d);
        Shot(d, QStringLiteral("backup-about"));
        return 1;
    };
    rig.w->miAbout->trigger();
    ASSERT_EQ(rig.shown.size(), 1u) << "the About box went through the seam";
    EXPECT_TRUE(text.contains(QStringLiteral("Zirel Backup Utility")));
    EXPECT_TRUE(text.contains(QStringLiteral("Версия: ")));
    EXPECT_EQ(LinkTimeText(QDateTime(QDate(2026, 1, 2), QTime(21, 30), QTimeZone::utc())),
              QStringLiteral("2026-01-03 00:30 +0300"));
}
