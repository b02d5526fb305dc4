// programmer-cli auth and secure-entry as a user runs them against devsim.
#include "uCliRun.h"
#include "uDevsim.h"
#include "uSettingsHome.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

namespace {

const QString kMakerKeySetting = QStringLiteral("Authenticity/MakerPublicKey");

QStringList lines(const QString &text)
{
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

TEST(ProgrammerCliAuth, ReportsEachCheck)
{
    TSettingsHome home;
    QTemporaryDir keys;
    const QString maker = TDevsim::keygen(keys.path());
    ASSERT_EQ(maker.size(), 128);
    const struct
    {
        const char *name;
        QStringList faults;
        bool installKey;
        int code;
        const char *publicKey, *privateKey, *errLine;
    } cases[] = {
        {"genuine", {}, true, 0, "passed", "passed", nullptr},
        {"bad challenge signature", {QStringLiteral("--bad-ident-sign")}, true, 1, "passed", "failed",
         "Устройство не прошло проверку подлинности закрытого ключа"},
        {"device key not from the maker", {QStringLiteral("--ident-unsigned-key")}, true, 1, "failed", "passed",
         "Устройство не прошло проверку подлинности открытого ключа"},
        {"built-in maker key", {}, false, 1, "failed", "passed",
         "Устройство не прошло проверку подлинности открытого ключа"},
        {"both", {QStringLiteral("--bad-ident-sign")}, false, 1, "failed", "failed",
         "Устройство не прошло проверку подлинности"},
        {"no identity records", {QStringLiteral("--no-ident")}, true, 1, nullptr, nullptr,
         "Не удалось получить идентификационную информацию: 1"},
    };
    for (const auto &c : cases) {
        home.set(kMakerKeySetting, c.installKey ? QVariant(maker) : QVariant());
        TDevsim sim(QStringList{QStringLiteral("loader"), QStringLiteral("--id"), QStringLiteral("70001"),
                                QStringLiteral("--maker-key"), keys.filePath(QStringLiteral("maker-private.pem"))}
                    + c.faults);
        ASSERT_TRUE(sim.ok()) << sim.error().toStdString();
        const TRun r = runCli({QStringLiteral("--port"), sim.path(), QStringLiteral("auth")}, 60000, home.env);
        EXPECT_EQ(r.code, c.code) << c.name << ": " << r.err.toStdString();
        QStringList expected;
        if (c.publicKey)
            expected << QStringLiteral("public-key check: ") + QLatin1String(c.publicKey)
                     << QStringLiteral("private-key check: ") + QLatin1String(c.privateKey);
        EXPECT_EQ(lines(r.out), expected) << c.name;
        if (c.errLine) {
            EXPECT_TRUE(lines(r.err).contains(QString::fromUtf8(c.errLine))) << c.name << ": " << r.err.toStdString();
        }
        EXPECT_EQ(sim.stat(QStringLiteral("cmd0C")), 1) << c.name << ": the ID is read first";
    }
}

TEST(ProgrammerCliSecureEntry, RightPasswordReachesTheLoaderWrongOneDoesNot)
{
    const struct
    {
        const char *password;
        int code;
        const char *out, *errLine;
        const char *counter;
    } cases[] = {
        {"секрет-42", 0, "entry command sent\nID: 777\n", nullptr, "entered"},
        {"secret-41", 1, "entry command sent\n", "Устройство не отвечает", "refused"},
    };
    for (const auto &c : cases) {
        TDevsim sim({QStringLiteral("protected"), QStringLiteral("--id"), QStringLiteral("777"),
                     QStringLiteral("--entry-password"), QStringLiteral("секрет-42")});
        ASSERT_TRUE(sim.ok()) << sim.error().toStdString();
        const TRun r = runCli({QStringLiteral("--port"), sim.path(), QStringLiteral("secure-entry"),
                               QStringLiteral("--password"), QString::fromUtf8(c.password), QStringLiteral("id")});
        EXPECT_EQ(r.code, c.code) << c.password << ": " << r.err.toStdString();
        EXPECT_EQ(r.out, QString::fromUtf8(c.out)) << c.password;
        if (c.errLine) {
            EXPECT_TRUE(lines(r.err).contains(QString::fromUtf8(c.errLine))) << r.err.toStdString();
        }
        EXPECT_EQ(sim.stat(QString::fromLatin1(c.counter)), 1) << c.password;
    }
}

TEST(ProgrammerCliSecureEntry, SilentDeviceGivesTheNoLinkText)
{
    TDevsim sim({QStringLiteral("protected"), QStringLiteral("--entry-password"), QStringLiteral("x"),
                 QStringLiteral("--silent")});
    ASSERT_TRUE(sim.ok()) << sim.error().toStdString();
    const TRun r = runCli({QStringLiteral("--port"), sim.path(), QStringLiteral("secure-entry"), QStringLiteral("--password"),
                           QStringLiteral("x")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    EXPECT_TRUE(lines(r.err).contains(QStringLiteral("Нет связи с устройством"))) << r.err.toStdString();
}

TEST(ProgrammerCliSecureEntry, HelpNamesTheNewCommands)
{
    const TRun r = runCli({QStringLiteral("--help")});
    EXPECT_EQ(r.code, 0);
    for (const char *word : {"secure-entry", "auth", "public-key check", "19200-8-N-1"})
        EXPECT_TRUE(r.out.contains(QLatin1String(word))) << word;
}
