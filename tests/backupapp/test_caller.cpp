// The real ZirelBackupUtility started by the test caller, as the programmer starts it: the
// announcement, the copy-data lines with their data words, the stop request and the exit codes.
#include "uQtPrint.h"
#include "uBackupTestKit.h"
#include "uCallerLink.h"
#include "uCliRun.h"
#include "uCommonEntityTree.h"
#include "uDevsim.h"
#include "uDialogSeam.h"
#include "uStartupInfo.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

struct TCopyLine
{
    uint64_t wParam = 0;
    uint32_t dwData = 0;
    int cbData = 0;
    QString text;
};

// What the caller saw, read from its output.
struct TCallerRun
{
    int code = -1;
    QStringList out;
    QString err;
    TWndHandle handle = 0;
    QList<QStringList> messages; // "MSG" lines, split
    QList<TCopyLine> lines;
    bool stopSent = false;

    QStringList texts() const
    {
        QStringList t;
        for (const TCopyLine &l : lines)
            t << l.text;
        return t;
    }
};

TCallerRun parse(int code, const QString &out, const QString &err)
{
    TCallerRun r;
    r.code = code;
    r.err = err;
    r.out = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &l : std::as_const(r.out)) {
        if (l.startsWith(QStringLiteral("HANDLE ")))
            r.handle = l.mid(7).toULongLong();
        else if (l.startsWith(QStringLiteral("MSG ")))
            r.messages << l.mid(4).split(QLatin1Char(' '));
        else if (l == QStringLiteral("STOP sent"))
            r.stopSent = true;
        else if (l.startsWith(QStringLiteral("COPY "))) {
            const QStringList f = l.mid(5).split(QLatin1Char(' '));
            TCopyLine c;
            c.wParam = f.value(0).toULongLong();
            c.dwData = f.value(1).toUInt(nullptr, 16);
            c.cbData = f.value(2).toInt();
            c.text = l.section(QLatin1Char(' '), 4);
            r.lines << c;
        }
    }
    return r;
}

QString utility()
{
    return QStringLiteral(ZRL_UTILITY);
}

// The utility behind the test caller, its window hidden as the programmer starts it; Answers are the
// user's answers to its dialogs (the switch question: 1, 2 or 0 for "Отмена").
TCallerRun runCaller(const QStringList &utilityArgs, const QStringList &callerOptions = {},
                     const QString &answers = QStringLiteral("0"))
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(zdlg::kDialogAnswersVar), answers);
    QStringList args = callerOptions;
    args << QStringLiteral("--hidden") << QStringLiteral("--") << utility() << utilityArgs;
    const TRun run = runProgram(QStringLiteral(ZRL_TEST_CALLER), args, 180000, env);
    return parse(run.code, run.out, run.err);
}

struct TProcessRig
{
    QTemporaryDir dir;
    TDevsim sim;
    explicit TProcessRig(const QStringList &simArgs) : sim(ControllerArgs(simArgs)) {}
    QString file(const QString &name) const { return dir.filePath(name); }
    QStringList args(const QString &op, const QString &image) const
    {
        return {QStringLiteral("op=") + op,
                QStringLiteral("dev=624K"),
                QStringLiteral("proto=2.0"),
                QStringLiteral("port=com:") + sim.path(),
                QStringLiteral("file=") + image,
                QStringLiteral("timeout=1000"),
                QStringLiteral("log=") + dir.filePath(QStringLiteral("logs"))};
    }
};

std::string dump(const TCallerRun &r)
{
    return (r.out.join('\n') + QStringLiteral("\n--- stderr:\n") + r.err).toStdString();
}

} // namespace

TEST(BackupProcess, SaveIsAnnouncedStreamedAndEndsWithZero)
{
    TProcessRig rig({});
    ASSERT_TRUE(rig.sim.ok()) << rig.sim.error().toStdString();
    const QString image = rig.file(QStringLiteral("with blank/img.dev")); // the folder is made by the save
    const TCallerRun r = runCaller(rig.args(QStringLiteral("R"), image));
    ASSERT_EQ(r.code, 0) << dump(r);
    // Hidden, the utility still put the switch question to the user.
    EXPECT_TRUE(r.err.contains(QStringLiteral("Укажите текущее положение тумблера"))) << dump(r);

    // 1147 with wParam 2 and the utility's handle, before any line.
    ASSERT_FALSE(r.messages.isEmpty()) << dump(r);
    EXPECT_EQ(r.messages.first().value(0), QStringLiteral("1147"));
    EXPECT_EQ(r.messages.first().value(1), QStringLiteral("2"));
    const uint64_t utilityHandle = r.messages.first().value(2).toULongLong();
    EXPECT_NE(utilityHandle, 0u);
    EXPECT_NE(utilityHandle, r.handle);
    const int firstCopy = int(r.out.indexOf(QRegularExpression(QStringLiteral("COPY .*"))));
    const int announce = int(r.out.indexOf(QRegularExpression(QStringLiteral("MSG 1147 2 .*"))));
    EXPECT_GE(announce, 0);
    EXPECT_LT(announce, firstCopy);

    ASSERT_GE(r.lines.size(), 4);
    // Reports carry the action's own overall and step percentages; a report without text is two bytes.
    QList<uint32_t> steps;
    for (const TCopyLine &l : r.lines) {
        EXPECT_EQ(l.wParam, utilityHandle);
        EXPECT_EQ(l.cbData, (l.text.size() + 1) * 2) << l.text.toStdString();
        EXPECT_LE(l.dwData & 0xFFFF, 100u) << std::hex << l.dwData;
        if (l.text.isEmpty())
            steps << (l.dwData & 0xFFFF);
    }
    EXPECT_TRUE(steps.contains(50u) && steps.contains(100u));
    EXPECT_TRUE(r.texts().contains(QStringLiteral("Чтение параметров 1-го рукава")));
    // The closing lines are plain lines at the full bar.
    const QList<TCopyLine> tail = r.lines.mid(r.lines.size() - 3);
    EXPECT_EQ(tail[0].text, QStringLiteral("Образ устройства сохранен в файл:"));
    EXPECT_EQ(tail[1].text, image);
    EXPECT_EQ(tail[2].text, QStringLiteral("Операция завершена успешно"));
    for (const TCopyLine &l : tail)
        EXPECT_EQ(l.dwData, 100u << 16) << l.text.toStdString();

    TXmlTree t;
    QString err;
    ASSERT_TRUE(t.LoadFromFile(image, err)) << err.toStdString();
    QString v;
    EXPECT_TRUE(t.GetPar(0, QStringLiteral("0x37"), QString(), v) ||
                t.GetPar(0, QStringLiteral("0x37"), QStringLiteral("_1"), v));
}

TEST(BackupProcess, StopMessageAbortsWithTwo)
{
    TProcessRig rig({QStringLiteral("--pace")});
    ASSERT_TRUE(rig.sim.ok());
    const QString image = rig.file(QStringLiteral("img.dev"));
    const TCallerRun r = runCaller(rig.args(QStringLiteral("R"), image),
                                   {QStringLiteral("--stop-on"), QStringLiteral("Чтение параметров 1-го рукава")});
    EXPECT_TRUE(r.stopSent) << dump(r);
    EXPECT_EQ(r.code, 2) << dump(r);
    ASSERT_FALSE(r.lines.isEmpty());
    EXPECT_EQ(r.lines.last().text, QStringLiteral("Прервано пользователем"));
    EXPECT_FALSE(QFile::exists(image));
}

TEST(BackupProcess, FailuresEndWithTheirCodes)
{
    // A silent device: 3, and the image saved before stays as it was.
    {
        TProcessRig rig({QStringLiteral("--silent-after"), QStringLiteral("0")});
        ASSERT_TRUE(rig.sim.ok());
        const QString image = rig.file(QStringLiteral("img.dev"));
        ASSERT_TRUE(PutFile(image, "the image of yesterday"));
        const TCallerRun r = runCaller(rig.args(QStringLiteral("R"), image));
        EXPECT_EQ(r.code, 3) << dump(r);
        EXPECT_TRUE(r.texts().contains(QStringLiteral("Устройство не отвечает"))) << dump(r);
        EXPECT_EQ(r.texts().value(r.lines.size() - 1),
                  QStringLiteral("В процессе выполнения операции возникла ошибка"));
        EXPECT_EQ(FileBytesOr(image), QByteArray("the image of yesterday"));
    }
    // Read, but the image folder cannot be written: 4, and what stands in its way is left alone.
    {
        TProcessRig rig({});
        ASSERT_TRUE(rig.sim.ok());
        const QString blocker = rig.file(QStringLiteral("plain"));
        ASSERT_TRUE(PutFile(blocker, "not a folder"));
        const TCallerRun r = runCaller(rig.args(QStringLiteral("R"), rig.file(QStringLiteral("plain/img.dev"))));
        EXPECT_EQ(r.code, 4) << dump(r);
        EXPECT_TRUE(r.texts().contains(QStringLiteral("Не удалось сохранить образ устройства в файл:")));
        EXPECT_EQ(FileBytesOr(blocker), QByteArray("not a folder"));
    }
}

// What a caller may get wrong: the utility ends with a failure code, never writes the device from a
// bad image, and never hangs.
TEST(BackupProcess, BadInputEndsTheRunAndWritesNothing)
{
    TProcessRig rig({});
    ASSERT_TRUE(rig.sim.ok());
    const QString badImage = rig.file(QStringLiteral("bad.dev"));
    ASSERT_TRUE(PutBadImage(badImage));
    const QString tooLong = QStringLiteral("id=") + QString(400, QLatin1Char('9'));
    const struct
    {
        const char *what;
        QStringList args;
        QString line; // a line the caller reads; empty: it hears nothing (the bad value came before its wnd)
    } cases[] = {
        {"an image that fails its signature", rig.args(QStringLiteral("W"), badImage),
         QStringLiteral("В процессе выполнения операции возникла ошибка")},
        {"a file that does not exist for W", rig.args(QStringLiteral("W"), rig.file(QStringLiteral("none.dev"))),
         QStringLiteral("BadFileName")},
        {"a huge value", rig.args(QStringLiteral("R"), rig.file(QStringLiteral("x.dev"))) << tooLong, QString()},
        {"a missing key", rig.args(QStringLiteral("R"), rig.file(QStringLiteral("x.dev"))).mid(1),
         QStringLiteral("Переданная строка параметров некорректна или содержит недостаточно данных")},
        {"garbage",
         {QStringLiteral("=="), QStringLiteral("blah"), QStringLiteral("=x"), QStringLiteral("\x01")},
         QStringLiteral("Переданная строка параметров некорректна или содержит недостаточно данных")},
        {"a quote left open swallows the rest", {QStringLiteral("\"\"\""), QStringLiteral("op=R")}, QString()},
    };
    for (const auto &c : cases) {
        const TCallerRun r = runCaller(c.args);
        EXPECT_EQ(r.code, 3) << c.what << "\n" << dump(r);
        if (c.line.isEmpty()) {
            EXPECT_TRUE(r.lines.isEmpty()) << c.what;
        } else {
            EXPECT_TRUE(r.texts().join('\n').contains(c.line)) << c.what << "\n" << dump(r);
        }
    }
    EXPECT_FALSE(AnyFrames(rig.sim));
}

// A wnd that names no one, and a caller that stops answering: the operation goes on to its end.
TEST(BackupProcess, CallerThatDoesNotListenStallsNothing)
{
    TProcessRig rig({});
    ASSERT_TRUE(rig.sim.ok());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(zdlg::kDialogAnswersVar), QStringLiteral("0"));
    SetStartupWindowHidden(env);
    const TRun alone = runProgram(
        utility(), rig.args(QStringLiteral("R"), rig.file(QStringLiteral("a.dev"))) << QStringLiteral("wnd=987654321"),
        120000, env);
    EXPECT_EQ(alone.code, 0) << alone.err.toStdString();
    EXPECT_TRUE(QFile::exists(rig.file(QStringLiteral("a.dev"))));

    const TCallerRun r =
        runCaller(rig.args(QStringLiteral("R"), rig.file(QStringLiteral("b.dev"))), {QStringLiteral("--no-answer")});
    EXPECT_EQ(r.code, 0) << dump(r);
    EXPECT_LE(r.lines.size(), 2) << "lines were still sent to a caller that hung";
    EXPECT_TRUE(QFile::exists(rig.file(QStringLiteral("b.dev"))));
}
