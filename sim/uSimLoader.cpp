#include "uSimLoader.h"

#include "uSimKey.h"

#include <QFile>
#include <QTimer>

namespace {

// A loader that agreed to a rate goes back to its own when no good frame comes at the new one.
constexpr int kFallbackMs = 1500;
// A pause this long ends a frame of unknown length and drops an unfinished one.
constexpr int kPauseMs = 100;

} // namespace

TSimLoader::TSimLoader(TSimLine &line, const TSimLoaderOptions &options, const TSimFaultOptions &faults, QObject *parent)
    : TSimModel(parent), fLine(line), fOptions(options), fFaults(faults), fListen(options.line)
{
    fFallback = new QTimer(this);
    fFallback->setSingleShot(true);
    connect(fFallback, &QTimer::timeout, this, &TSimLoader::FallBack);
    fPause = new QTimer(this);
    fPause->setSingleShot(true);
    connect(fPause, &QTimer::timeout, this, &TSimLoader::OnPause);
}

TSimLoader::~TSimLoader() = default;

QString TSimLoader::Start(const QString &traceFile)
{
    QString e = fTrace.Open(traceFile);
    if (!e.isEmpty())
        return e;
    fMakerKey = fOptions.makerKeyFile.isEmpty() ? TSimKey::Generate(e) : TSimKey::Load(fOptions.makerKeyFile, e);
    if (!fMakerKey)
        return e;
    if (fOptions.ident.unsignedKey && !(fStrangerKey = TSimKey::Generate(e)))
        return e;
    const TSimKeys keys{fMakerKey.get(), fStrangerKey.get()};
    for (uint32_t id : fOptions.ids) {
        auto deviceKey = TSimKey::Generate(e);
        if (!deviceKey)
            return e;
        fDevices.push_back(std::make_unique<TSimLoaderDevice>(id, fOptions, keys, fStats, std::move(deviceKey),
                                                              uint64_t(fDevices.size()) * 7919 + 17));
    }
    QByteArray stored;
    for (const QString &name : {fOptions.programFile, fOptions.imageFile}) {
        if (name.isEmpty())
            continue;
        QFile f(name);
        if (!f.open(QIODevice::ReadOnly))
            return QString("%1: %2").arg(name, f.errorString());
        stored = f.readAll();
        // A program kept by the device carries its length in front; an old image does not.
        if (name == fOptions.programFile) {
            const uint32_t n = uint32_t(stored.size());
            QByteArray prefix(4, '\0');
            for (int i = 0; i < 4; ++i)
                prefix[i] = char((n >> (8 * i)) & 0xFF);
            stored.prepend(prefix);
        }
    }
    for (const auto &d : fDevices) {
        d->Flash().SetStored(stored);
        d->Flash().SetLengthPrefix(fOptions.lengthPrefix);
        if (!fOptions.storeFile.isEmpty())
            d->SetStoreFile(fDevices.size() == 1 ? fOptions.storeFile : QString("%1.%2").arg(fOptions.storeFile).arg(d->Id()));
    }
    fClock.start();
    fLine.SetLineLimit(fOptions.lineLimit);
    connect(&fLine, &TSimLine::Received, this, &TSimLoader::OnReceived);
    return {};
}

QString TSimLoader::Stats() const
{
    TSimStats s = fStats;
    s.Set("baud", fListen.baud);
    s.Set("tentative", fTentative ? 1 : 0);
    return s.Line();
}

QString TSimLoader::StatsAfter(const QString &ownLine, const TSimModel *loader)
{
    return loader ? ownLine + loader->Stats().mid(QString("STATS").size()) : ownLine;
}

QString TSimLoader::Command(const QString &line)
{
    if (line == "keys") {
        QString out = "KEYS maker=" + QString::fromLatin1(fMakerKey->PublicRaw().toHex().toUpper());
        for (const auto &d : fDevices)
            out += QString(" %1=").arg(d->Id()) + QString::fromLatin1(d->DeviceKey().PublicRaw().toHex().toUpper());
        return out;
    }
    return {};
}

void TSimLoader::OnReceived(const QByteArray &bytes, const TSimLineSettings &client)
{
    fPause->start(kPauseMs);
    if (!fLine.Carries(fListen, client)) {
        // A receiver at other settings sees framing errors: whatever frame was under way is lost.
        fStats.Add("noise");
        fStats.Add("noisebytes", bytes.size());
        fReader.Reset();
        fStats.Add("junk", fReader.TakeJunk());
        fTrace.Line("NOISE", client.Short(), bytes);
        return;
    }
    const auto frames = fReader.Feed(bytes);
    fStats.Add("junk", fReader.TakeJunk());
    for (const TSimFrame &f : frames)
        HandleFrame(f, client);
}

void TSimLoader::OnPause()
{
    const auto frames = fReader.Pause();
    fStats.Add("junk", fReader.TakeJunk());
    for (const TSimFrame &f : frames)
        HandleFrame(f, fLine.ClientSettings());
}

void TSimLoader::HandleFrame(const TSimFrame &frame, const TSimLineSettings &client)
{
    fTrace.Line("RX", client.Short(), frame.wire);
    if (!frame.checkOk) {
        fStats.Add("badcrc");
        return;
    }
    fStats.Add("frames");
    const uint8_t code = uint8_t(frame.body[0]);
    fStats.Add("cmd" + QString("%1").arg(code, 2, 16, QChar('0')).toUpper());
    if (fTentative) {
        // A good frame at the new rate: the rate works, the device keeps it.
        fTentative = false;
        fFallback->stop();
    }
    if (fClock.elapsed() < fBusyUntil) {
        fStats.Add("busyignored");
        return;
    }
    if (!fFaults.Answers(fStats.Get("frames"))) {
        fStats.Add("unanswered");
        return;
    }

    const TSimLineSettings at = fListen;
    if (code == 0x0E) {
        fStats.Add("left");
        for (const auto &d : fDevices)
            d->Leave();
        ListenAt(fOptions.line.baud, false);
        emit Left();
        if (fOptions.exitOnLeave && !fExitPending) {
            fExitPending = true;
            if (fLine.Idle())
                emit Finished(0);
            else
                connect(&fLine, &TSimLine::Drained, this, [this] { emit Finished(0); });
        }
        return;
    }
    if (LoaderRequestLength(frame.body) < 0) {
        SendReply(QByteArray::fromHex("1001"), at);
        return;
    }

    std::vector<TSimLoaderReply> replies;
    const qint64 programsBefore = fStats.Get("programs");
    for (const auto &d : fDevices) {
        TSimLoaderReply r = d->Handle(frame.body);
        if (r.answer)
            replies.push_back(std::move(r));
    }
    if (fStats.Get("programs") != programsBefore)
        emit Programmed();
    if (replies.empty())
        return;
    if (replies.size() > 1) {
        // Several devices answering at once: the client hears a jumble.
        qsizetype longest = 0;
        for (const auto &r : replies)
            longest = std::max(longest, LoaderFrame(r.body).size());
        fStats.Add("collisions");
        const QByteArray noise = fLine.Garble(int(longest));
        fTrace.Line("TX", at.Short(), noise);
        fLine.Send(noise, at);
        return;
    }

    const TSimLoaderReply &r = replies.front();
    if (r.busyMs > 0)
        fBusyUntil = fClock.elapsed() + r.busyMs;
    int delay = fOptions.replyDelayMs + r.delayMs;
    if (fOptions.lateFrame > 0 && fStats.Get("frames") == fOptions.lateFrame) {
        fStats.Add("late");
        delay += fOptions.lateMs;
    }
    if (delay > 0) {
        const QByteArray body = r.body;
        // A coarse timer may fire 5 % late: a device programming its flash would seem slower than it is.
        QTimer::singleShot(delay, Qt::PreciseTimer, this, [this, body, at] { SendReply(body, at); });
    } else {
        SendReply(r.body, at);
    }
    if (r.speedConfirmed) {
        fTentative = false;
        fFallback->stop();
    }
    if (r.switchBaud)
        ListenAt(r.switchBaud, r.switchTentative);
}

void TSimLoader::SendReply(const QByteArray &body, const TSimLineSettings &at)
{
    const QByteArray wire = fFaults.Damage(LoaderFrame(body, fFaults.TakeBadCrc()));
    fTrace.Line("TX", at.Short(), wire);
    fStats.Add("replies");
    fLine.Send(wire, at);
    if (fFaults.NoiseAfterMs() >= 0)
        QTimer::singleShot(fFaults.NoiseAfterMs(), Qt::PreciseTimer, this, [this, at] {
            const QByteArray noise = fLine.Garble(3);
            fTrace.Line("TX", at.Short(), noise);
            fStats.Add("noisebursts");
            fLine.Send(noise, at);
        });
}

void TSimLoader::ListenAt(uint32_t baud, bool tentative)
{
    if (baud != fListen.baud)
        fStats.Add("switches");
    fListen.baud = baud;
    fTentative = tentative && baud != fOptions.line.baud;
    if (fTentative)
        fFallback->start(kFallbackMs);
    else
        fFallback->stop();
}

void TSimLoader::FallBack()
{
    fStats.Add("fallbacks");
    fListen = fOptions.line;
    fTentative = false;
}
