#include "uSimProtected.h"

#include "uSimArgs.h"
#include "uSimControl.h"
#include "uSimLoader.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

namespace {

constexpr uint32_t kCmdSession = 99;
constexpr uint32_t kCmdEnter = 100;
// A pause this long drops a packet that has not ended.
constexpr int kPauseMs = 100;

struct TOptionRow {
    const char *name;
    const char *valueName;
    const char *help;
};

constexpr TOptionRow kProtectedOptions[] = {
    {"entry-password", "TEXT", "protected: the password the entry command must be encrypted with (none: the plain "
                               "command 100 is obeyed)"},
    {"work-line", "S", "protected: line settings sessions are asked for at (default 9600-8-N-1)"},
    {"entry-line", "S", "protected: line settings the entry command comes at (default 19200-8-N-1)"},
    {"reply-noise", "N", "protected: N noise bytes (none of them a packet terminator) before every session answer"},
    {"bad-crc-copies", "N", "protected: every session answer is preceded by N copies with a wrong CRC"},
    {"session-error", "CODES", "protected: the session answer carries this error argument (e.g. 3.17) instead of a sync"},
    {"session-code", "N", "protected: command code of the session answer (default 99)"},
    {"session-body", "NIBBLES", "protected: the session answer's address, sync and commands as nibble text (header, "
                                "terminator and CRC are added), e.g. 00A99BF00258"},
};

} // namespace

void AddProtectedOptions(QCommandLineParser &parser)
{
    for (const auto &row : kProtectedOptions)
        parser.addOption(QCommandLineOption(row.name, row.help, row.valueName));
}

QString ReadProtectedOptions(const QCommandLineParser &p, TSimProtectedOptions &o)
{
    o.password = p.value("entry-password");
    for (auto [name, target] : {std::pair{"work-line", &o.workLine}, std::pair{"entry-line", &o.entryLine}})
        if (p.isSet(name) && !TSimLineSettings::Parse(p.value(name), *target))
            return QString("--%1: not line settings: %2").arg(name, p.value(name));
    for (auto [name, target] : {std::pair{"reply-noise", &o.replyNoise}, std::pair{"bad-crc-copies", &o.badCrcCopies}}) {
        if (!p.isSet(name))
            continue;
        const auto v = ParseU32(p.value(name));
        if (!v || *v > 1000)
            return QString("--%1: not a number up to 1000").arg(name);
        *target = int(*v);
    }
    if (p.isSet("session-error")) {
        for (const QString &part : p.value("session-error").split('.')) {
            const auto v = ParseU32(part);
            if (!v)
                return "--session-error: not codes like 3.17";
            o.sessionError << *v;
        }
    }
    if (p.isSet("session-code")) {
        const auto v = ParseU32(p.value("session-code"));
        if (!v || *v == 0 || *v > 0x7FFFFFFF)
            return "--session-code: not a command code";
        o.answerCode = *v;
    }
    if (p.isSet("session-body")) {
        o.answerBody = p.value("session-body").toUpper().toLatin1();
        if (SimBytes(o.answerBody + (o.answerBody.size() % 2 ? "D" : "DD")).isEmpty())
            return "--session-body: not nibble text 0-9A-F";
    }
    return {};
}

TSimProtected::TSimProtected(TSimLine &line, const TSimProtectedOptions &options, const TSimLoaderOptions &loader,
                             const TSimFaultOptions &faults, QObject *parent)
    : TSimModel(parent), fLine(line), fOptions(options), fLoaderOptions(loader), fFaults(faults),
      fRng(uint32_t(faults.seed * 2654435761u + 99))
{
    fPause = new QTimer(this);
    fPause->setSingleShot(true);
    connect(fPause, &QTimer::timeout, this, [this] { fFinder.Reset(); });
    if (!fOptions.password.isEmpty())
        fKey = SimPasswordKey(fOptions.password);
}

TSimProtected::~TSimProtected() = default;

QString TSimProtected::Start(const QString &traceFile)
{
    fTraceFile = traceFile;
    connect(&fLine, &TSimLine::Received, this, &TSimProtected::OnReceived);
    return fTrace.Open(traceFile);
}

QString TSimProtected::Stats() const
{
    TSimStats s = fStats;
    s.Set("loader", fLoader ? 1 : 0);
    return TSimLoader::StatsAfter(s.Line(), fLoader.get());
}

QString TSimProtected::Command(const QString &line)
{
    return fLoader ? fLoader->Command(line) : QString();
}

void TSimProtected::OnReceived(const QByteArray &bytes, const TSimLineSettings &client)
{
    if (fLoader)
        return;
    fPause->start(kPauseMs);
    TSimLineSettings at;
    if (fLine.Carries(fOptions.workLine, client))
        at = fOptions.workLine;
    else if (fLine.Carries(fOptions.entryLine, client))
        at = fOptions.entryLine;
    else {
        fStats.Add("worknoise");
        fFinder.Reset();
        fTrace.Line("NOISE", client.Short(), bytes);
        return;
    }
    const QList<QByteArray> packets = fFinder.Feed(bytes);
    fStats.Add("workbadcrc", fFinder.TakeDropped());
    for (const QByteArray &p : packets) {
        HandlePacket(p, at);
        if (fLoader)
            return; // the loader owns the line from here on
    }
}

void TSimProtected::HandlePacket(const QByteArray &packet, const TSimLineSettings &at)
{
    fTrace.Line("RX", at.Short(), packet);
    TSimPacket p;
    QString why;
    if (!SimParsePacket(packet, p, why) || p.commands.isEmpty()) {
        fStats.Add("unparsed");
        fTrace.Text("unparsed: " + why);
        return;
    }
    fStats.Add("packets");
    const TSimCommand &cmd = p.commands.front();
    if (cmd.code == kCmdSession && cmd.args.isEmpty()) {
        AnswerSession(at);
    } else if (cmd.code == kCmdSession) {
        TakeEncrypted(cmd);
    } else if (cmd.code == kCmdEnter && cmd.args.isEmpty()) {
        if (fOptions.password.isEmpty())
            Enter();
        else
            fStats.Add("plainrefused"); // protected: only the encrypted switch counts
    } else {
        fStats.Add("unknown");
    }
}

void TSimProtected::AnswerSession(const TSimLineSettings &at)
{
    fStats.Add("sessions");
    if (fSync)
        fOldSyncs << fSync;
    do
        fSync = uint32_t(fRng());
    while (fSync == 0 || fOldSyncs.contains(fSync));
    if (!fFaults.Answers(fStats.Get("packets"))) {
        fStats.Add("workunanswered");
        return;
    }
    const QByteArray arg = fOptions.sessionError.isEmpty() ? SimNumberArg(fSync) : SimErrorArg(fOptions.sessionError);
    QByteArray answer = SimFramePacket(fOptions.answerBody.isEmpty()
                                           ? "00A" + QByteArray::number(fOptions.answerCode) + arg
                                           : fOptions.answerBody);
    if (fFaults.TakeBadCrc())
        answer[answer.size() - 1] = char(answer[answer.size() - 1] ^ 0x5A);
    QByteArray wire;
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < fOptions.replyNoise; ++i) {
        int b = byte(fRng);
        if ((b & 0x0F) == 0x0D)
            b ^= 0x01; // a terminator in the noise would swallow the packet's start as its CRC
        wire += char(b);
    }
    for (int i = 0; i < fOptions.badCrcCopies; ++i) {
        QByteArray copy = answer;
        copy[copy.size() - 2] = char(copy[copy.size() - 2] ^ 0xA5);
        wire += copy;
    }
    wire += answer;
    Send(fFaults.Damage(wire), at);
}

void TSimProtected::TakeEncrypted(const TSimCommand &cmd)
{
    fStats.Add("encrypted");
    // Whatever happens, this sync is spent: a second try needs a new session.
    const uint32_t sync = fSync;
    if (fSync)
        fOldSyncs << fSync;
    fSync = 0;
    uint64_t master = 0;
    if (fOptions.password.isEmpty() || cmd.args.size() < 2 || !cmd.args[0].AsUnsigned(master) || master > 0xFFFFFFFFu
        || cmd.args[1].kind != TSimArg::Bytes) {
        fStats.Add("refused");
        return;
    }
    const QByteArray cipher = cmd.args[1].bytes;
    if (sync && IsEnterPayload(SimDecrypt(fKey, uint32_t(master), sync, cipher))) {
        Enter();
        return;
    }
    fStats.Add("refused");
    for (uint32_t old : std::as_const(fOldSyncs))
        if (old != sync && IsEnterPayload(SimDecrypt(fKey, uint32_t(master), old, cipher))) {
            fStats.Add("stale");
            return;
        }
    fStats.Add("badkey");
}

bool TSimProtected::IsEnterPayload(const QByteArray &plain)
{
    QList<TSimCommand> cmds;
    int end = 0;
    QString why;
    const QByteArray text = SimNibbles(plain);
    if (text.isEmpty() || !SimParseCommands(text, cmds, end, why))
        return false;
    if (cmds.size() != 1 || cmds[0].code != kCmdEnter || !cmds[0].args.isEmpty())
        return false;
    // Everything after the command is terminator: a wrong key leaves random nibbles here.
    for (int i = end; i < text.size(); ++i)
        if (text[i] != 'D')
            return false;
    return true;
}

void TSimProtected::Send(const QByteArray &bytes, const TSimLineSettings &at)
{
    auto go = [this, bytes, at] {
        fTrace.Line("TX", at.Short(), bytes);
        fStats.Add("workreplies");
        fLine.Send(bytes, at);
    };
    if (fLoaderOptions.replyDelayMs > 0)
        QTimer::singleShot(fLoaderOptions.replyDelayMs, Qt::PreciseTimer, this, go);
    else
        go();
}

void TSimProtected::Enter()
{
    fStats.Add("entered");
    fTrace.Text("restart into the loader at " + fLoaderOptions.line.Text());
    disconnect(&fLine, &TSimLine::Received, this, &TSimProtected::OnReceived);
    fPause->stop();
    // The restarted device is a plain loader: the faults asked for belong to the working program.
    auto loader = std::make_unique<TSimLoader>(fLine, fLoaderOptions, TSimFaultOptions{});
    const QString e = loader->Start(fTraceFile);
    if (!e.isEmpty()) {
        std::fprintf(stderr, "devsim: %s\n", qPrintable(e));
        emit Finished(2);
        return;
    }
    connect(loader.get(), &TSimModel::Finished, this, &TSimModel::Finished);
    fLoader = std::move(loader);
}

int RunProtected(QCoreApplication &app, const QCommandLineParser &parser,
                 QString (*readFaults)(const QCommandLineParser &, TSimFaultOptions &),
                 void (*catchSignals)(QCoreApplication &))
{
    auto fail = [](const QString &text) {
        std::fprintf(stderr, "devsim: %s\n", qPrintable(text));
        return 2;
    };
    TSimFaultOptions faults;
    TSimLoaderOptions loader;
    TSimProtectedOptions options;
    QString e = readFaults(parser, faults);
    if (e.isEmpty())
        e = ReadLoaderOptions(parser, loader);
    if (e.isEmpty())
        e = ReadProtectedOptions(parser, options);
    if (!e.isEmpty())
        return fail(e);

    catchSignals(app);
    TSimLine line;
    line.SetPace(parser.isSet("pace"));
    line.SetSeed(faults.seed);
    e = line.Open(parser.value("link"));
    if (!e.isEmpty())
        return fail(e);
    TSimProtected sim(line, options, loader, faults);
    e = sim.Start(parser.value("trace"));
    if (!e.isEmpty())
        return fail(e);
    return RunModel(app, sim, line.SlavePath());
}
