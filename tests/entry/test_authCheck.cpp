// The two checks of the authenticity check on identity records a devsim device signs, with its test
// maker key installed as the maker key setting.
#include "uAuthCheck.h"
#include "uDevsim.h"
#include "uMyComPort.h"
#include "uProtocol.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

namespace {

// Settings of this test live in a folder of its own.
class AuthCheck : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(settingsDir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
        makerPublic = TDevsim::keygen(keyDir.path());
        ASSERT_EQ(makerPublic.size(), 128) << "devsim keygen failed";
    }
    static void setMakerKey(const QVariant &value)
    {
        QSettings s(QStringLiteral("Zirel"), QStringLiteral("Programmer"));
        if (value.isValid())
            s.setValue(kMakerPublicKeySetting, value);
        else
            s.remove(kMakerPublicKeySetting);
    }
    // The identity records of a devsim device signed with the test maker key.
    void fetch(const QStringList &faults, TIdentInfo &info)
    {
        TDevsim sim(QStringList{QStringLiteral("loader"), QStringLiteral("--id"), QStringLiteral("70000"),
                                QStringLiteral("--maker-key"), keyDir.filePath(QStringLiteral("maker-private.pem"))}
                    + faults);
        ASSERT_TRUE(sim.ok()) << sim.error().toStdString();
        TMyComPort port;
        port.SetTimeouts(1, 1000, 0, 0, 500);
        ASSERT_TRUE(port.Open(sim.path(), true));
        TProg prog;
        prog.SetComPort(&port);
        prog.SetSpeedIsSet(true);
        ASSERT_EQ(prog.GetIdentInfo(70000, info), QString());
    }

    QTemporaryDir settingsDir, keyDir;
    QString makerPublic;
};

} // namespace

TEST_F(AuthCheck, EachCheckFailsOnItsOwn)
{
    setMakerKey(makerPublic);
    const struct
    {
        const char *fault;
        bool publicKey, privateKey;
    } cases[] = {
        {nullptr, true, true},
        {"--bad-ident-sign", true, false},
        {"--ident-unsigned-key", false, true},
    };
    for (const auto &c : cases) {
        TIdentInfo info;
        fetch(c.fault ? QStringList{QString::fromLatin1(c.fault)} : QStringList{}, info);
        const TAuthResult r = CheckIdentInfo(info);
        EXPECT_EQ(r.PublicKey, c.publicKey) << (c.fault ? c.fault : "genuine");
        EXPECT_EQ(r.PrivateKey, c.privateKey) << (c.fault ? c.fault : "genuine");
        EXPECT_EQ(r.Passed(), c.publicKey && c.privateKey);
        const QByteArray h = info.pba.GetHash();
        ASSERT_EQ(h.size(), 32);
        EXPECT_EQ(h.right(12), h.left(12));
    }
}

// Without the setting the built-in key is in force, which never signed a test key; a damaged
// setting trusts no key at all.
TEST_F(AuthCheck, MakerKeySetting)
{
    TIdentInfo info;
    fetch({}, info);
    const struct
    {
        const char *name;
        QVariant value;
        bool publicKey;
        QByteArray key;
    } cases[] = {
        {"absent", QVariant(), false, DefaultMakerPublicKey()},
        {"test key", makerPublic, true, QByteArray::fromHex(makerPublic.toLatin1())},
        {"test key, lower case", makerPublic.toLower(), true, QByteArray::fromHex(makerPublic.toLatin1())},
        {"one digit short", makerPublic.left(127), false, QByteArray()},
        {"not hex", QString(makerPublic).replace(0, 1, QLatin1Char('G')), false, QByteArray()},
    };
    for (const auto &c : cases) {
        setMakerKey(c.value);
        EXPECT_EQ(MakerPublicKey(), c.key) << c.name;
        EXPECT_EQ(CheckIdentInfo(info).PublicKey, c.publicKey) << c.name;
        EXPECT_TRUE(CheckIdentInfo(info).PrivateKey) << c.name << ": the device key check does not use the setting";
    }
    EXPECT_EQ(DefaultMakerPublicKey().size(), 64);
}
