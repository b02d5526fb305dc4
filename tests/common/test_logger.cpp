// The logs in a temporary folder: naming, limits, pending lines, hex dumps, encodings.
#include "uCommonLogger.h"
#include "uSmallDisk.h"
#include "uTestFiles.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

namespace {

struct LogDir : ::testing::Test
{
    QTemporaryDir tmp;
    QString dir() const { return tmp.path() + QStringLiteral("/logs"); }

    QStringList files(const QString &sub = QString()) const
    {
        return QDir(dir() + sub).entryList(QDir::Files, QDir::Name);
    }
    QByteArray content(const QString &name) const
    {
        QFile f(dir() + QLatin1Char('/') + name);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
};

// Lines without their leading timestamp "hh:mm:ss.zzz".
QStringList bodies(const QByteArray &text)
{
    QStringList out;
    for (const QString &line : QString::fromLatin1(text).split(QStringLiteral("\r\n")))
        out << (QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3}")).match(line).hasMatch() ? line.mid(12) : line);
    return out;
}

} // namespace

TEST_F(LogDir, InactiveLoggerTouchesNothing)
{
    TCommonLogger log(dir(), QStringLiteral("dbg_"), false);
    log.AddStr(QStringLiteral("x"));
    log.AddHexData(QByteArray("\x01", 1), true);
    EXPECT_FALSE(QDir(dir()).exists());
}

TEST_F(LogDir, FileNameAndFirstLines)
{
    TCommonLogger log(dir(), QStringLiteral("dbg_"), true);
    QString changed;
    log.SetOnFileChanged([&](const QString &f) { changed = f; });
    log.AddStr(QStringLiteral("Устройство не отвечает"), true, QStringLiteral("**"));
    ASSERT_EQ(files().size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^dbg_\\d{4}\\.\\d\\d\\.\\d\\d_\\d\\d\\.\\d\\d\\.\\d\\d\\.txt$"))
                    .match(files().first()).hasMatch()) << files().first().toStdString();
    EXPECT_EQ(changed, QDir(dir()).filePath(files().first()));
    const QByteArray raw = content(files().first());
    // Code page 1251 by default, no preamble.
    EXPECT_TRUE(raw.endsWith(QByteArray(" ** \xD3\xF1\xF2\xF0\xEE\xE9\xF1\xF2\xE2\xEE \xED\xE5 \xEE\xF2\xE2\xE5\xF7\xE0\xE5\xF2\r\n")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3} \\*\\* ")).match(QString::fromLatin1(raw)).hasMatch());
}

TEST_F(LogDir, PendingEmptyLinesAndTitles)
{
    TCommonLogger log(dir(), QStringLiteral("m_"), true);
    log.AddEmptyLine();
    log.AddEmptyLine();
    log.AddStr(QStringLiteral("a"), false);
    log.AddEmptyLine();
    log.Close(); // drops the pending one
    log.SetFileName(QStringLiteral("fixed.txt"));
    log.AddStrSimple(QStringLiteral("b"));
    log.AddTitleStr(QStringLiteral("T"), QStringLiteral("body"), false, QStringLiteral("##"));
    log.AddStrF(QStringLiteral("%1 of %2"), {3, QStringLiteral("x")}, false);
    QStringList f = files();
    f.removeAll(QStringLiteral("fixed.txt"));
    ASSERT_EQ(f.size(), 1);
    EXPECT_EQ(content(f.first()), QByteArray("\r\n\r\na\r\n"));
    EXPECT_EQ(content(QStringLiteral("fixed.txt")), QByteArray("b\r\n\r\n ## T\r\nbody\r\n3 of x\r\n"));
}

TEST_F(LogDir, HexLinesWithSizeField)
{
    TCommonLogger log(dir(), QStringLiteral("h_"), true);
    log.SetFileName(QStringLiteral("h.txt"));
    log.AddHexData(QByteArray::fromHex("9b0ed2ad"), true);
    log.SetUseSizeForHexData(true);
    log.AddHexData(QByteArray::fromHex("9b0ed2ad"), true);
    log.AddHexData(QByteArray(), false);
    log.AddHexData(QByteArray(12, '\x01').constData(), 12, false, QStringLiteral("p:"));
    log.AddHexData(QByteArray(123, '\0'), true);
    log.AddHexData(QByteArray(1024, '\xFF'), true);
    log.AddHexDataDelim(QByteArray::fromHex("01"), QStringLiteral("TX"));
    const QStringList l = bodies(content(QStringLiteral("h.txt")));
    EXPECT_EQ(l[0], QStringLiteral(" >> 9B 0E D2 AD"));
    EXPECT_EQ(l[1], QStringLiteral(" >> [4]   9B 0E D2 AD"));
    EXPECT_EQ(l[2], QStringLiteral(" << [0]   "));
    EXPECT_EQ(l[3], QStringLiteral(" << [12]  p:01 01 01 01 01 01 01 01 01 01 01 01"));
    EXPECT_TRUE(l[4].startsWith(QStringLiteral(" >> [123] 00 00")));
    EXPECT_TRUE(l[5].startsWith(QStringLiteral(" >> [1024] FF FF")));
    EXPECT_TRUE(l[5].endsWith(QStringLiteral("FF FF")));
    EXPECT_EQ(l[6], QStringLiteral(" TX [1]   01"));
}

TEST_F(LogDir, SizeLimitRollsOverAfterTheLineThatReachesIt)
{
    TCommonLogger log(dir(), QStringLiteral("r_"), true);
    log.SetMaxSize(100);
    log.SetDateInFileName(false);
    log.AddStrSimple(QString(60, QLatin1Char('a')));
    log.AddStrSimple(QString(60, QLatin1Char('b'))); // brings the count to 124: still written here
    ASSERT_EQ(files().size(), 1);
    const QString first = files().first();
    EXPECT_EQ(content(first).size(), 124);
    QThread::sleep(1); // the next name carries the time of the roll-over
    log.AddStrSimple(QStringLiteral("c"));
    ASSERT_EQ(files().size(), 2);
    EXPECT_EQ(content(first).size(), 124) << "the full file is left as it was";
}

// Within one second the roll-over's name is the full file's own: the next file gets a number.
TEST_F(LogDir, SizeLimitRollsOverWithinOneSecond)
{
    TCommonLogger log(dir(), QStringLiteral("r_"), true);
    log.SetMaxSize(100);
    log.SetDateInFileName(false);
    WaitForFreshSecond();
    log.AddStrSimple(QString(60, QLatin1Char('a')));
    log.AddStrSimple(QString(60, QLatin1Char('b')));
    log.AddStrSimple(QStringLiteral("c"));
    const QStringList f = files();
    ASSERT_EQ(f.size(), 2) << f.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(content(f[0]).size(), 124);
    EXPECT_EQ(f[1], QString(f[0]).replace(QStringLiteral(".txt"), QStringLiteral("_2.txt")));
    EXPECT_EQ(content(f[1]), QByteArray("c\r\n"));
}

// Whatever stands under the name a new log would take, the log goes to the next number and nothing
// it points at is touched.
TEST_F(LogDir, TakenNameGetsTheNextNumber)
{
    enum TPlanted { pOtherRun, pLinkToAFile, pDanglingLink };
    for (const TPlanted planted : {pOtherRun, pLinkToAFile, pDanglingLink}) {
        SCOPED_TRACE(int(planted));
        QTemporaryDir box;
        const QString victim = box.filePath(QStringLiteral("victim"));
        ASSERT_TRUE(PutFile(victim, "victim\n"));
        const QString logs = box.filePath(QStringLiteral("logs"));
        TCommonLogger other(logs, QStringLiteral("p_"), true);
        TCommonLogger log(logs, QStringLiteral("p_"), true);
        WaitForFreshSecond();
        if (planted == pOtherRun) {
            other.AddStrSimple(QStringLiteral("other"));
        } else {
            ASSERT_TRUE(QDir().mkpath(logs));
            const QString name = logs + QStringLiteral("/p_") +
                                 QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd_HH.mm.ss")) +
                                 QStringLiteral(".txt");
            ASSERT_TRUE(QFile::link(planted == pLinkToAFile ? victim : box.filePath(QStringLiteral("none")), name));
        }
        log.AddStrSimple(QStringLiteral("mine"));
        other.AddStrSimple(QStringLiteral("other again"));
        ASSERT_TRUE(log.CurrentFile().endsWith(QStringLiteral("_2.txt"))) << log.CurrentFile().toStdString();
        EXPECT_EQ(FileBytesOr(log.CurrentFile()), QByteArray("mine\r\n"));
        EXPECT_EQ(FileBytesOr(victim), QByteArray("victim\n"));
        EXPECT_FALSE(QFile::exists(box.filePath(QStringLiteral("none"))));
    }
}

// A log named by the user is continued, but never through a link, and two writers of one file both
// keep every line: each line goes to the end the file has at that moment.
TEST_F(LogDir, FixedNameAppendsAndNeverFollowsALink)
{
    QDir().mkpath(dir());
    const QString victim = tmp.filePath(QStringLiteral("victim"));
    ASSERT_TRUE(PutFile(victim, "victim\n"));
    ASSERT_TRUE(QFile::link(victim, dir() + QStringLiteral("/link.txt")));
    TCommonLogger viaLink(dir(), QStringLiteral("l_"), true);
    viaLink.SetFileName(QStringLiteral("link.txt"));
    viaLink.AddStrSimple(QStringLiteral("x"));
    EXPECT_FALSE(viaLink.IsOpened());
    EXPECT_EQ(FileBytesOr(victim), QByteArray("victim\n"));

    TCommonLogger a(dir(), QStringLiteral("a_"), true);
    TCommonLogger b(dir(), QStringLiteral("b_"), true);
    a.SetFileName(QStringLiteral("shared.txt"));
    b.SetFileName(QStringLiteral("shared.txt"));
    a.AddStrSimple(QStringLiteral("a1"));
    b.AddStrSimple(QStringLiteral("b1"));
    a.AddStrSimple(QStringLiteral("a2"));
    b.AddStrSimple(QStringLiteral("b2"));
    EXPECT_EQ(content(QStringLiteral("shared.txt")), QByteArray("a1\r\nb1\r\na2\r\nb2\r\n"));
}

TEST_F(LogDir, ContinuePreviousFile)
{
    QDir().mkpath(dir());
    auto put = [&](const QString &name, const QByteArray &bytes) {
        QFile f(dir() + QLatin1Char('/') + name);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    };
    put(QStringLiteral("c_old.txt"), "old\r\n");
    {
        TCommonLogger log(dir(), QStringLiteral("c_"), true);
        log.SetContinuePrevFile(true);
        EXPECT_EQ(log.MaxSize(), 1048576);
        log.AddStrSimple(QStringLiteral("new"));
    }
    EXPECT_EQ(content(QStringLiteral("c_old.txt")), QByteArray("old\r\nnew\r\n"));
    put(QStringLiteral("c_other.txt"), "x\r\n");
    {
        TCommonLogger log(dir(), QStringLiteral("c_"), true);
        log.SetContinuePrevFile(true);
        log.AddStrSimple(QStringLiteral("third"));
    }
    EXPECT_EQ(files().size(), 3) << "two candidates: a new file is started";
}

TEST_F(LogDir, EncodingPreambleOnlyOnEmptyFiles)
{
    TCommonLogger log(dir(), QStringLiteral("u_"), true);
    log.SetFileName(QStringLiteral("u.txt"));
    log.SetCodePage(1200);
    log.SetBanner(QStringLiteral("\r\n  Banner"));
    log.AddStrSimple(QStringLiteral("я"));
    log.Close();
    log.AddStrSimple(QStringLiteral("b"));
    const QByteArray expected = QByteArray("\xFF\xFE", 2) + QByteArray("B\0a\0n\0n\0e\0r\0\r\0\n\0", 16) +
                                QByteArray("\x4F\x04\r\0\n\0", 6) +
                                QByteArray("\r\0\n\0 \0 \0B\0a\0n\0n\0e\0r\0\r\0\n\0", 24) + QByteArray("b\0\r\0\n\0", 6);
    EXPECT_EQ(content(QStringLiteral("u.txt")), expected);
}

TEST_F(LogDir, DayFolders)
{
    TCommonLogger log(dir(), QStringLiteral("d_"), true);
    log.SetDayInDir(true);
    EXPECT_FALSE(log.DateInFileName());
    EXPECT_TRUE(log.DateInTimestamp());
    log.AddStr(QStringLiteral("x"));
    const QString day = QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd"));
    const QStringList f = files(QLatin1Char('/') + day);
    ASSERT_EQ(f.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^d_\\d\\d\\.\\d\\d\\.\\d\\d\\.txt$")).match(f.first()).hasMatch());
}

TEST(LoggerFolders, RelativeFoldersSitBesideTheProgram)
{
    const QString base = QCoreApplication::applicationDirPath();
    EXPECT_EQ(TCommonLogger::GetFullDir(QStringLiteral("\\Logs")), TCommonLogger::GetFullDir(QStringLiteral("Logs")));
    EXPECT_TRUE(TCommonLogger::GetFullDir(QStringLiteral("Logs")).endsWith(QStringLiteral("/Logs/")));
    EXPECT_EQ(TCommonLogger::GetFullDir(QStringLiteral("D:\\Logs")), QStringLiteral("D:\\Logs/"));
    EXPECT_EQ(TCommonLogger::GetFullDir(QStringLiteral("/var/x")), QStringLiteral("/var/x/"));
    EXPECT_EQ(TCommonLogger::GetFullDir(QString()), QString());
}

TEST(TimeMeter, MillisecondText)
{
    EXPECT_EQ(TTimeMeter::MsText(1.2345), QStringLiteral("1 234.500 мс"));
    EXPECT_EQ(TTimeMeter::MsText(0.0000005), QStringLiteral("0.001 мс"));
    EXPECT_EQ(TTimeMeter::MsText(1234.5), QStringLiteral("1 234 500.000 мс"));
    TTimeMeter m(true);
    QThread::msleep(5);
    EXPECT_GE(m.CurValue(), 0.004);
}
