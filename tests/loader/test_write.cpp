// Writing, multi-writing and reading program images against devsim.
#include "uPassRequest.h"
#include "uSimLine.h"

#include <QFile>

#include <atomic>

namespace {

const QString kNeedPass = QStringLiteral("Требуется пароль");
const QString kCancelled = QStringLiteral("Прервано пользователем");

QStringList args(std::initializer_list<const char *> words)
{
    QStringList l;
    for (const char *w : words)
        l << QString::fromUtf8(w);
    return l;
}

// The password request as a user answering it: counts the requests and gives the set answer.
struct TPassAnswer
{
    int asked = 0;
    bool confirm = false;
    QString pass;
    bool emergency = false;
    TPassAnswer()
    {
        SetPassRequestHook([this](QString &Pass, bool &IsAvar) {
            ++asked;
            EXPECT_TRUE(Pass.isEmpty()) << "the request opens empty";
            Pass = pass;
            IsAvar = emergency;
            return confirm;
        });
    }
    ~TPassAnswer() { SetPassRequestHook(nullptr); }
};

} // namespace

TEST(FirmwareWrite, BlocksCodesAndPadding)
{
    struct
    {
        const char *id;
        int size;
        QByteArray codes;
    } cases[] = {
        {"12345", 1024, QByteArray::fromHex("0405")},
        {"12345", 1025, QByteArray::fromHex("040504")},
        {"12345", 2560, QByteArray::fromHex("0405040504")},
        {"305419896", 2560, QByteArray::fromHex("8485848584")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        QTemporaryDir dir;
        const QString store = dir.filePath(QStringLiteral("stored.bin"));
        TSimLine s(QStringList{QStringLiteral("--id"), QString::fromLatin1(c.id), QStringLiteral("--store"), store});
        const QByteArray image = TestImage(c.size);
        QVector<int32_t> done;
        s.prog.SetOnProgress([&](int32_t Size, int32_t Done) {
            EXPECT_EQ(Size, c.size);
            done << Done;
        });
        const uint32_t id = QByteArray(c.id).toUInt();
        ASSERT_EQ(s.prog.Write(image + QByteArray("tail beyond DLen"), id, c.size, 0, false), QString());

        QByteArray codes;
        QByteArray lastData;
        for (const QByteArray &body : s.received()) {
            const uint8_t code = uint8_t(body[0]) & 0x7F;
            if (code == 0x04 || code == 0x05) {
                codes.append(body[0]);
                lastData = body.right(512);
                EXPECT_EQ(GetLE(body, 1, id < 0x10000 ? 2 : 4), id);
            } else if (code == 0x02) {
                EXPECT_EQ(GetLE(body, id < 0x10000 ? 3 : 5, 3), uint64_t(c.size)) << "the start announces DLen";
            }
        }
        EXPECT_EQ(codes.toHex(), c.codes.toHex());
        const int tail = c.size % 512;
        if (tail != 0) {
            EXPECT_EQ(lastData.mid(tail), QByteArray(512 - tail, '\0')) << "the last block is padded with zeros";
        }
        QVector<int32_t> expected{0};
        for (int b = 1; b <= c.codes.size(); ++b)
            expected << b * 512;
        EXPECT_EQ(done, expected);
        EXPECT_EQ(ReadFileBytes(store), image);
    }
}

TEST(FirmwareWrite, LastBlockTriesFollowTheReadTimeOut)
{
    // A device that takes far longer than the final wait to program its flash: the client gives up
    // after its tries, each one read time-out long, with the line drained as long again between them.
    struct
    {
        uint32_t rm, rc;
        int tries;
    } cases[] = {{0, 1000, 14}, {500, 0, 29}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rc);
        TSimLine l(args({"--program-delay", "120000"}));
        l.port.SetTimeouts(1, 1000, 0, c.rm, c.rc);
        ASSERT_TRUE(l.port.ApplyTimeouts());
        EXPECT_EQ(LastBlockAttempts(c.rc), c.tries);
        EXPECT_EQ(l.prog.Write(TestImage(300), 12345, 300, 0, false), QStringLiteral("Устройство не отвечает"));
        EXPECT_EQ(l.writes, 1 + c.tries) << "the start, then the one block";
    }
    struct
    {
        uint32_t rc;
        int tries;
    } table[] = {{300, 49}, {7500, 1}, {10000, 1}, {20000, 1}, {5000, 2}};
    for (const auto &c : table)
        EXPECT_EQ(LastBlockAttempts(c.rc), c.tries) << c.rc;
}

TEST(FirmwareWrite, LastBlockWaitsWhileTheDeviceProgramsItsFlash)
{
    TSimLine l(args({"--program-delay", "2500"}), 1000);
    EXPECT_EQ(l.prog.Write(TestImage(1500), 12345, 1500, 0, false), QString());
    EXPECT_EQ(l.sim.stat(QStringLiteral("programs")), 1);
}

TEST(FirmwareWrite, PasswordRequestAndChecks)
{
    struct
    {
        const char *name;
        QStringList device;
        uint32_t pass;
        bool ex;
        bool confirm;
        const char *typed;
        int asked;
        const char *result;
    } cases[] = {
        {"request cancelled", args({"--password", "4321"}), 0, false, false, "", 1, "Требуется пароль"},
        {"request answered", args({"--password", "4321"}), 0, false, true, "4321", 1, ""},
        {"request answered wrongly", args({"--password", "4321"}), 0, false, true, "1111", 1, "Неверный пароль"},
        {"request answered with 0", args({"--password", "4321"}), 0, false, true, "0", 1, "Требуется пароль"},
        {"password given", args({"--password", "4321"}), 4321, false, false, "", 0, ""},
        {"wrong password given", args({"--password", "4321"}), 1111, false, false, "", 0, "Неверный пароль"},
        {"emergency cut to six digits", args({"--password", "999", "--emergency-password", "123456"}), 7123456, true, false, "", 0, ""},
        {"emergency plain form cut too",
         args({"--password", "999", "--emergency-password", "123456", "--no-hashed-password"}), 99123456, true, false, "", 0, ""},
        {"six digits are not cut", args({"--password", "999", "--emergency-password", "123456"}), 23456, true, false, "", 0,
         "Неверный пароль"},
        {"no password needed", {}, 0, false, false, "", 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TSimLine l(c.device);
        TPassAnswer answer;
        answer.confirm = c.confirm;
        answer.pass = QString::fromLatin1(c.typed);
        EXPECT_EQ(l.prog.Write(TestImage(700), 12345, 700, c.pass, c.ex), QString::fromUtf8(c.result));
        EXPECT_EQ(answer.asked, c.asked);
        EXPECT_EQ(l.sim.stat(QStringLiteral("programs")), QString::fromUtf8(c.result).isEmpty() ? 1 : 0);
    }
}

TEST(FirmwareWrite, EmergencyRetryTriesTheLastSixDigitsOnce)
{
    TSimLine l(args({"--password", "999", "--emergency-password", "654321"}));
    EXPECT_EQ(l.prog.Write(TestImage(10), 12345, 10, 1654321, true), QString());
    EXPECT_EQ(l.sim.stat(QStringLiteral("wrongpass")), 1) << "the whole number first, then its last six digits";
    EXPECT_EQ(l.sim.stat(QStringLiteral("passok")), 1);
}

TEST(FirmwareWrite, CancelStopsBeforeTheNextBlock)
{
    TSimLine l({});
    l.prog.SetOnProgress([&](int32_t, int32_t Done) {
        if (Done == 1024)
            l.prog.SetTerminated(true);
    });
    EXPECT_EQ(l.prog.Write(TestImage(5000), 12345, 5000, 0, false), kCancelled);
    EXPECT_EQ(l.sim.stat(QStringLiteral("blocks")), 2);
}

TEST(MultiWrite, FailedConfirmationSendsTheBlockAgainToAll)
{
    QTemporaryDir dir;
    const QString store = dir.filePath(QStringLiteral("stored"));
    const QByteArray image = TestImage(2000);
    TSimLine l({QStringLiteral("--ids"), QStringLiteral("101,102,70000"), QStringLiteral("--miss-block"),
                QStringLiteral("102:1:2"), QStringLiteral("--store"), store});
    QVector<int32_t> done;
    l.prog.SetOnProgress([&](int32_t, int32_t Done) { done << Done; });
    EXPECT_EQ(l.prog.MultiWrite(image, {101, 102, 70000}, 2000, {}), QString());
    EXPECT_EQ(done, (QVector<int32_t>{0, 512, 1024, 1536, 2048}));
    for (const char *id : {"101", "102", "70000"})
        EXPECT_EQ(ReadFileBytes(store + QLatin1Char('.') + QLatin1String(id)), image) << id;
    // Block 1 went out three times (missed twice by 102), the other three once each.
    EXPECT_EQ(l.sim.stat(QStringLiteral("cmd06")), 2);
    EXPECT_EQ(l.sim.stat(QStringLiteral("cmd07")), 4);
    QByteArray order;
    for (const QByteArray &body : l.received())
        if (uint8_t(body[0]) == 0x06 || uint8_t(body[0]) == 0x07)
            order.append(body[0]);
    EXPECT_EQ(order.toHex(), QByteArray("060707070607"));
}

TEST(MultiWrite, ElevenTriesAtMost)
{
    TSimLine l({QStringLiteral("--ids"), QStringLiteral("101,102"), QStringLiteral("--miss-block"),
                QStringLiteral("102:1:0")});
    EXPECT_EQ(l.prog.MultiWrite(TestImage(2000), {101, 102}, 2000, {}), QStringLiteral("Внутренняя ошибка устройства"));
    EXPECT_EQ(l.sim.stat(QStringLiteral("cmd07")), 11);
}

TEST(MultiWrite, StartPhaseErrorsCarryTheDeviceId)
{
    struct
    {
        const char *name;
        QStringList device;
        QVector<uint32_t> pass;
        const char *result;
    } cases[] = {
        {"absent device", args({"--ids", "101,102"}), {}, "103 - Устройство не отвечает"},
        {"password refused", args({"--ids", "101,103", "--password", "4321"}), {1111}, "101 - Неверный пароль"},
        {"no password", args({"--ids", "101,103", "--password", "4321"}), {}, "101 - Требуется пароль"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TSimLine l(c.device);
        TPassAnswer answer;
        EXPECT_EQ(l.prog.MultiWrite(TestImage(600), {101, 103}, 600, c.pass), QString::fromUtf8(c.result));
        EXPECT_EQ(answer.asked, 0) << "a multi-write never asks";
    }
}

TEST(MultiWrite, PasswordAsOrdinaryThenEmergencyThenSixDigits)
{
    struct
    {
        const char *name;
        QStringList device;
        uint32_t pass;
    } cases[] = {
        {"ordinary", args({"--ids", "101,103", "--password", "4321"}), 4321},
        {"emergency", args({"--ids", "101,103", "--password", "999", "--emergency-password", "4321"}), 4321},
        {"emergency, last six digits", args({"--ids", "101,103", "--password", "999", "--emergency-password", "654321"}), 7654321},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TSimLine l(c.device);
        EXPECT_EQ(l.prog.MultiWrite(TestImage(600), {101, 103}, 600, {c.pass}), QString());
        EXPECT_EQ(l.sim.stat(QStringLiteral("programs")), 2) << "the one password serves every device";
    }
}

TEST(FirmwareRead, LengthModesAndSignatures)
{
    QTemporaryDir dir;
    const QByteArray signedProgram = TestImage(200000, QByteArray(".CiF"));
    const QByteArray oldSmall = TestImage(139779, QByteArray::fromHex("f02102")); // 23-bit 0x0221F0 = 139760
    const QByteArray oldLarge = TestImage(274947, QByteArray::fromHex("00308c")); // top bit cleared: 0x0C3000
    ASSERT_TRUE(WriteFileBytes(dir.filePath(QStringLiteral("signed")), signedProgram));
    ASSERT_TRUE(WriteFileBytes(dir.filePath(QStringLiteral("small")), oldSmall));
    ASSERT_TRUE(WriteFileBytes(dir.filePath(QStringLiteral("large")), oldLarge));
    QByteArray prefix;
    PutLE(prefix, 200000, 4);
    struct
    {
        const char *name;
        const char *option;
        const char *file;
        int32_t glen;
        QByteArray expected;
    } cases[] = {
        {"whole, signed", "--program", "signed", -1, signedProgram},
        {"whole, old small", "--image", "small", -1, oldSmall},
        {"whole, old large", "--image", "large", -1, oldLarge},
        {"stored length", "--program", "signed", 0, signedProgram},
        {"given length keeps the prefix", "--program", "signed", 1000, (prefix + signedProgram).left(1000)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TSimLine l({QString::fromLatin1(c.option), dir.filePath(QString::fromLatin1(c.file))});
        const QString out = l.file(QStringLiteral("read.cif"));
        int32_t lastSize = 0, lastDone = 0;
        l.prog.SetOnProgress([&](int32_t Size, int32_t Done) {
            lastSize = Size;
            lastDone = Done;
        });
        EXPECT_EQ(l.prog.Read(out, 12345, c.glen), QString());
        const QByteArray got = ReadFileBytes(out);
        EXPECT_EQ(got.size(), c.expected.size());
        EXPECT_TRUE(got == c.expected);
        EXPECT_EQ(lastSize, int32_t(c.expected.size()));
        EXPECT_GE(lastDone, lastSize);
        bool sawStart = false;
        for (const QByteArray &body : l.received())
            if (uint8_t(body[0]) == 0x03) {
                sawStart = true;
                EXPECT_EQ(GetLE(body, 3, 3), uint64_t(c.glen == -1 ? 274947 : c.glen));
            }
        EXPECT_TRUE(sawStart);
    }
}

TEST(FirmwareRead, LengthsTheLengthFieldCannotCarryAreRefused)
{
    QTemporaryDir dir;
    // A plain CIF kept without a length: its signature read as a length is 1 181 303 603.
    ASSERT_TRUE(WriteFileBytes(dir.filePath(QStringLiteral("plain")), TestImage(3000, QByteArray("3CiF"))));
    QByteArray huge;
    PutLE(huge, 0x7FFFFE10, 4);
    ASSERT_TRUE(WriteFileBytes(dir.filePath(QStringLiteral("huge")), TestImage(3000, huge + ".CiF")));
    struct
    {
        const char *name;
        const char *file;
        int32_t glen;
        const char *error;
        qint64 readStarts;
    } cases[] = {
        {"from the image, no length kept", "plain", 0, "Устройство сообщило недопустимую длину программы: 1181303603", 1},
        {"whole, a signature behind a huge length", "huge", -1,
         "Устройство сообщило недопустимую длину программы: 2147483152", 1},
        {"asked for more than 24 bits", "plain", 0x1000000, "Недопустимая длина чтения: 16777216", 0},
        {"asked for a negative length", "plain", -2, "Недопустимая длина чтения: -2", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TSimLine l({QStringLiteral("--image"), dir.filePath(QString::fromLatin1(c.file))});
        const QString out = l.file(QStringLiteral("read.cif"));
        EXPECT_EQ(l.prog.Read(out, 12345, c.glen), QString::fromUtf8(c.error));
        EXPECT_FALSE(QFile::exists(out));
        EXPECT_EQ(l.sim.stat(QStringLiteral("readstarts")), c.readStarts);
        EXPECT_LE(l.sim.stat(QStringLiteral("readblocks")), 1) << "refused at the first block";
    }
}

TEST(FirmwareVerify, ComparesWhatTheDeviceHoldsHoweverItKeepsTheLength)
{
    QByteArray wrapped;
    PutLE(wrapped, 1500, 4);
    wrapped = TestImage(1504, wrapped + "3CiF"); // a wrapped file's image: its length field, then the program
    const QByteArray plain = TestImage(1500, QByteArray("3CiF"));
    struct
    {
        const char *name;
        QStringList storage;
        QByteArray image;
    } cases[] = {
        {"as sent, wrapped", {}, wrapped},
        {"as sent, plain", {}, plain},
        {"length in front, wrapped", {QStringLiteral("--length-prefix")}, wrapped},
        {"length in front, plain", {QStringLiteral("--length-prefix")}, plain},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TSimLine l(c.storage);
        const int32_t size = int32_t(c.image.size());
        ASSERT_EQ(l.prog.Write(c.image, 12345, size, 0, false), QString());
        EXPECT_EQ(l.prog.Verify(c.image, 12345, size), QString());
        QByteArray other = c.image;
        other[1000] = char(other[1000] ^ 0x20);
        EXPECT_EQ(l.prog.Verify(other, 12345, size),
                  QStringLiteral("Программа в устройстве отличается от записанной: первое отличие в байте 1000"));
    }
}

TEST(FirmwareWrite, LengthsTheImageCannotFillAreRefusedBeforeSending)
{
    const QByteArray image = TestImage(1000);
    struct
    {
        int32_t dlen;
        const char *error;
    } cases[] = {
        {1001, "Некорректный размер программы >> 1001"},
        {0, "Некорректный размер программы >> 0"},
        {-1, "Некорректный размер программы >> -1"},
        {0x1000000, "Некорректный размер программы >> 16777216"},
    };
    TSimLine l({});
    for (const auto &c : cases) {
        EXPECT_EQ(l.prog.Write(image, 12345, c.dlen, 0, false), QString::fromUtf8(c.error));
        EXPECT_EQ(l.prog.MultiWrite(image, {12345}, c.dlen, {0}), QString::fromUtf8(c.error));
        EXPECT_EQ(l.prog.Verify(image, 12345, c.dlen), QString::fromUtf8(c.error));
    }
    EXPECT_EQ(l.sim.stat(QStringLiteral("frames")), 0) << "nothing went to the device";
}

TEST(FirmwareRead, BlockCodesAlternate)
{
    QTemporaryDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.filePath(QStringLiteral("p")), TestImage(1600, QByteArray(".CiF"))));
    TSimLine l({QStringLiteral("--id"), QStringLiteral("305419896"), QStringLiteral("--program"),
                dir.filePath(QStringLiteral("p"))});
    EXPECT_EQ(l.prog.Read(l.file(QStringLiteral("r")), 305419896, -1), QString());
    QByteArray codes;
    for (const QByteArray &body : l.received())
        if ((uint8_t(body[0]) & 0x7E) == 0x08)
            codes.append(body[0]);
    EXPECT_EQ(codes.toHex(), QByteArray("88898889")) << "1604 stored bytes: four blocks";
    EXPECT_EQ(ReadFileBytes(l.file(QStringLiteral("r"))), TestImage(1600, QByteArray(".CiF")));
}

TEST(FirmwareRead, CancelLeavesNoFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.filePath(QStringLiteral("p")), TestImage(20000, QByteArray(".CiF"))));
    TSimLine l({QStringLiteral("--program"), dir.filePath(QStringLiteral("p"))});
    const QString out = l.file(QStringLiteral("read.cif"));
    l.prog.SetOnProgress([&](int32_t, int32_t Done) {
        if (Done > 0)
            l.prog.SetTerminated(true);
    });
    EXPECT_EQ(l.prog.Read(out, 12345, -1), kCancelled);
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_EQ(l.sim.stat(QStringLiteral("readblocks")), 1);
}

TEST(FirmwareRead, FailedBlockLeavesNoFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.filePath(QStringLiteral("p")), TestImage(20000, QByteArray(".CiF"))));
    TSimLine l({QStringLiteral("--program"), dir.filePath(QStringLiteral("p")), QStringLiteral("--silent-after"),
                QStringLiteral("5")});
    const QString out = l.file(QStringLiteral("read.cif"));
    EXPECT_EQ(l.prog.Read(out, 12345, -1), QStringLiteral("Устройство не отвечает"));
    EXPECT_FALSE(QFile::exists(out));
}
