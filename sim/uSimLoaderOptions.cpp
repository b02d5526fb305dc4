#include "uSimLoaderOptions.h"

#include "uSimArgs.h"

#include <QCommandLineParser>

namespace {

struct TOptionRow {
    const char *name;
    const char *valueName; // nullptr for a switch
    const char *help;
};

constexpr TOptionRow kLoaderOptions[] = {
    {"id", "N", "loader: device ID (default 12345); above 0xFFFF command 0x0C answers 0xFFFF and 0x8C the long ID"},
    {"ids", "A,B,C", "loader: several devices on one line (multi-write); replaces --id"},
    {"loader-ver", "B", "loader: loader version byte of the 0x0B answer (default 25 = 2.5)"},
    {"prog-ver", "B", "loader: program version byte of the 0x0B answer (default 10 = 1.0)"},
    {"vers-text", "TEXT", "loader: versions text of the 0x8B answer, sent in code page 1251; \\r \\n \\t \\\\ escapes"},
    {"baud", "R", "loader: baud rate the loader listens at (default 9600)"},
    {"line", "S", "loader: line settings the loader listens at, e.g. 9600-8-N-1 (a pty shows rate, stop bits and O/M/S parity only)"},
    {"max-baud", "R", "loader: the device's highest rate, answered in TLV tag 1 (default 115200)"},
    {"line-limit", "R", "rates above R turn bytes into noise both ways (the cable cannot carry them)"},
    {"no-speed-test", nullptr, "loader: TLV tag 4 answered as unsupported"},
    {"password", "P", "loader: password (32-bit); writing then needs a password check first"},
    {"emergency-password", "P", "loader: emergency password (command 0x8F, hashed flag 1)"},
    {"lock-after", "N", "loader: lock the device after N wrong passwords in a row"},
    {"lock-seconds", "S", "loader: how long a lock lasts (default 10; answered as code 10 + seconds left, at most 39)"},
    {"locked-for", "S", "loader: the device starts locked for S seconds"},
    {"max-tries", "N", "loader: after N wrong passwords in all, every check answers code 4"},
    {"no-hashed-password", nullptr, "loader: TLV tag 3 answered with error code 1 (unsupported)"},
    {"maker-key", "FILE", "loader: PEM private maker key that signs the device key (default: a fresh one)"},
    {"no-ident", nullptr, "loader: TLV tag 2 answered with error code 1"},
    {"bad-ident-sign", nullptr, "loader: the challenge signature does not verify"},
    {"ident-unsigned-key", nullptr, "loader: the device key is signed by a key that is not the maker's"},
    {"ident-wrong-r1", nullptr, "loader: the challenge comes back changed"},
    {"ident-wrong-id", nullptr, "loader: the public-key record carries another ID"},
    {"ident-short", nullptr, "loader: the identity records come back 12 bytes short"},
    {"exit-on-leave", nullptr, "loader: end devsim when the client leaves programming mode (0x0E)"},
    {"reply-delay", "MS", "wait MS milliseconds before every reply"},
    {"late-reply", "N:MS", "loader: the reply to good frame N (from 1) goes out MS milliseconds late, once"},
    {"empty-tlv-items", nullptr, "loader: TLV items answering success alone (tags 3 and 4) come back empty: 03 00, 04 00"},
    {"program-delay", "MS", "loader: time to program flash before answering the last write block"},
    {"program", "FILE", "loader: the device starts with this program stored (a length prefix is added)"},
    {"image", "FILE", "loader: the device starts with this old program image stored as it is (no prefix)"},
    {"length-prefix", nullptr, "loader: the device puts the announced length (32-bit) in front of each program written"},
    {"store", "FILE", "loader: dump each program written (the announced length, as sent) into FILE; FILE.<id> with --ids"},
    {"device-password", "ID:P", "loader: device ID has password P instead of --password; repeatable"},
    {"miss-block", "ID:N[:K]", "loader: device ID misses broadcast block N (from 0) K times (default 1, 0 = always); repeatable"},
};

QString ReadU32(const QCommandLineParser &p, const char *name, uint32_t &out)
{
    if (!p.isSet(name))
        return {};
    const auto v = ParseU32(p.value(name));
    if (!v)
        return QString("--%1: not a number: %2").arg(name, p.value(name));
    out = *v;
    return {};
}

QString ReadInt(const QCommandLineParser &p, const char *name, int &out)
{
    uint32_t v = uint32_t(out);
    QString e = ReadU32(p, name, v);
    if (e.isEmpty() && v > 0x7FFFFFFF)
        e = QString("--%1: too large").arg(name);
    out = int(v);
    return e;
}

} // namespace

void AddLoaderOptions(QCommandLineParser &parser)
{
    for (const auto &row : kLoaderOptions) {
        if (row.valueName)
            parser.addOption(QCommandLineOption(row.name, row.help, row.valueName));
        else
            parser.addOption(QCommandLineOption(row.name, row.help));
    }
}

QString ReadLoaderOptions(const QCommandLineParser &p, TSimLoaderOptions &o)
{
    QString e;
    auto check = [&e](const QString &err) {
        if (e.isEmpty())
            e = err;
    };

    if (p.isSet("id")) {
        uint32_t id = 0;
        check(ReadU32(p, "id", id));
        o.ids = {id};
    }
    if (p.isSet("ids")) {
        o.ids.clear();
        for (const QString &part : p.value("ids").split(',', Qt::SkipEmptyParts)) {
            const auto id = ParseU32(part);
            if (!id)
                check(QString("--ids: not a number: %1").arg(part));
            else
                o.ids.push_back(*id);
        }
        if (o.ids.empty())
            check("--ids: no ID given");
    }
    uint32_t b = o.loaderVer;
    check(ReadU32(p, "loader-ver", b));
    if (b > 255)
        check("--loader-ver: above 255");
    o.loaderVer = uint8_t(b);
    b = o.progVer;
    check(ReadU32(p, "prog-ver", b));
    if (b > 255)
        check("--prog-ver: above 255");
    o.progVer = uint8_t(b);
    if (p.isSet("vers-text"))
        o.versText = Unescape(p.value("vers-text"));

    if (p.isSet("line") && !TSimLineSettings::Parse(p.value("line"), o.line))
        check(QString("--line: not line settings: %1").arg(p.value("line")));
    check(ReadU32(p, "baud", o.line.baud));
    if (o.line.baud == 0)
        check("--baud: zero");
    check(ReadU32(p, "max-baud", o.maxBaud));
    check(ReadU32(p, "line-limit", o.lineLimit));
    o.speedTest = !p.isSet("no-speed-test");

    if (p.isSet("password")) {
        uint32_t v = 0;
        check(ReadU32(p, "password", v));
        o.password = v;
    }
    if (p.isSet("emergency-password")) {
        uint32_t v = 0;
        check(ReadU32(p, "emergency-password", v));
        o.emergencyPassword = v;
    }
    check(ReadInt(p, "lock-after", o.lockAfter));
    check(ReadInt(p, "lock-seconds", o.lockSeconds));
    check(ReadInt(p, "locked-for", o.lockedFor));
    check(ReadInt(p, "max-tries", o.maxTries));
    o.hashedPassword = !p.isSet("no-hashed-password");

    o.makerKeyFile = p.value("maker-key");
    o.ident.none = p.isSet("no-ident");
    o.ident.badSign = p.isSet("bad-ident-sign");
    o.ident.unsignedKey = p.isSet("ident-unsigned-key");
    o.ident.wrongR1 = p.isSet("ident-wrong-r1");
    o.ident.wrongId = p.isSet("ident-wrong-id");
    o.ident.shortRecord = p.isSet("ident-short");
    o.exitOnLeave = p.isSet("exit-on-leave");

    check(ReadInt(p, "reply-delay", o.replyDelayMs));
    check(ReadInt(p, "program-delay", o.programDelayMs));
    if (p.isSet("late-reply")) {
        const QStringList parts = p.value("late-reply").split(':');
        const auto n = ParseU32(parts.value(0));
        const auto ms = ParseU32(parts.value(1));
        if (parts.size() != 2 || !n || !ms || *n == 0 || *n > 0x7FFFFFFF || *ms > 600000)
            check(QString("--late-reply: not N:MS: %1").arg(p.value("late-reply")));
        else {
            o.lateFrame = int(*n);
            o.lateMs = int(*ms);
        }
    }
    o.emptyStatusItems = p.isSet("empty-tlv-items");
    o.programFile = p.value("program");
    o.imageFile = p.value("image");
    o.storeFile = p.value("store");
    o.lengthPrefix = p.isSet("length-prefix");
    if (!o.programFile.isEmpty() && !o.imageFile.isEmpty())
        check("--program and --image exclude each other");
    for (const QString &dp : p.values("device-password")) {
        const QStringList parts = dp.split(':');
        const auto id = ParseU32(parts.value(0));
        const auto pass = ParseU32(parts.value(1));
        if (parts.size() != 2 || !id || !pass)
            check(QString("--device-password: not ID:P: %1").arg(dp));
        else
            o.devicePasswords[*id] = *pass;
    }
    for (const QString &miss : p.values("miss-block")) {
        const QStringList parts = miss.split(':');
        const auto id = ParseU32(parts.value(0));
        const auto n = ParseU32(parts.value(1));
        const auto times = ParseU32(parts.value(2, "1"));
        if (parts.size() < 2 || parts.size() > 3 || !id || !n || !times || *n > 0xFFFFFF || *times > 1000)
            check(QString("--miss-block: not ID:N[:K]: %1").arg(miss));
        else
            o.missBlocks[*id][int(*n)] = *times == 0 ? -1 : int(*times);
    }
    return e;
}
