#include "uSimController.h"

#include "uSimArgs.h"
#include "uSimControl.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

TSimController::TSimController(TSimLine &line, const TSimCtrlOptions &options, const TSimFaultOptions &faults,
                               QObject *parent)
    : TSimModel(parent), fLine(line), fOptions(options), fFaults(faults)
{
}

TSimController::~TSimController() = default;

QString TSimController::Start(const QString &traceFile)
{
    QString e = fTrace.Open(traceFile);
    if (!e.isEmpty())
        return e;
    fDevice = std::make_unique<TSimCtrlDevice>(fOptions.state, fStats);
    connect(&fLine, &TSimLine::Received, this, &TSimController::OnLine);
    // Network peers are served on loopback only.
    if (fOptions.udpPort >= 0) {
        fUdp = new QUdpSocket(this);
        if (!fUdp->bind(QHostAddress::LocalHost, quint16(fOptions.udpPort)))
            return "udp: " + fUdp->errorString();
        connect(fUdp, &QUdpSocket::readyRead, this, &TSimController::OnUdp);
    }
    if (fOptions.tcpPort >= 0) {
        fTcp = new QTcpServer(this);
        if (!fTcp->listen(QHostAddress::LocalHost, quint16(fOptions.tcpPort)))
            return "tcp: " + fTcp->errorString();
        connect(fTcp, &QTcpServer::newConnection, this, &TSimController::OnTcpConnection);
    }
    return {};
}

QString TSimController::Stats() const { return fStats.Line(); }

QString TSimController::Command(const QString &line)
{
    if (line == "ports")
        return QString("PORTS udp=%1 tcp=%2").arg(fUdp ? fUdp->localPort() : 0).arg(fTcp ? fTcp->serverPort() : 0);
    if (line.startsWith("switch ")) {
        const int pos = line.mid(7).trimmed().toInt();
        if (pos < 0 || pos > 2)
            return "ERR switch: 0, 1 or 2";
        fDevice->SetSwitch(pos);
        return "SWITCH " + QString::number(pos);
    }
    if (line == "silent on" || line == "silent off") {
        fSilent = line.endsWith("on");
        return fSilent ? "SILENT ON" : "SILENT OFF";
    }
    if (line == "factory") {
        fDevice->FactoryReset();
        return "FACTORY";
    }
    if (line.startsWith("dump ")) {
        const QString file = line.mid(5).trimmed();
        const QString e = fDevice->State().Save(file);
        return e.isEmpty() ? "DUMPED " + file : "ERR " + e;
    }
    return {};
}

void TSimController::OnLine(const QByteArray &bytes, const TSimLineSettings &client)
{
    if (!fLine.Carries(fOptions.line, client)) {
        // A receiver at other settings sees framing errors: the request under way is lost.
        fStats.Add("noise");
        fLineReader.Reset();
        fTrace.Line("NOISE", client.Short(), bytes);
        return;
    }
    // A paced line hands the request over once its last character has crossed the wire, so the
    // device answers at once: pacing it here as well would count the request's wire time twice.
    const TSimLineSettings at = fOptions.line;
    for (const TSimCtrlRequest &r : fLineReader.Feed(bytes))
        Serve(
            r, client.Short(), [this, at](const QByteArray &wire) { fLine.Send(wire, at); }, 0);
}

void TSimController::OnUdp()
{
    while (fUdp->hasPendingDatagrams()) {
        const QNetworkDatagram d = fUdp->receiveDatagram();
        const QHostAddress peer = d.senderAddress();
        const quint16 port = quint16(d.senderPort());
        TSimCtrlReader &reader = fUdpReaders[peer.toString() + ":" + QString::number(port)];
        for (const TSimCtrlRequest &r : reader.Feed(d.data()))
            Serve(r, "udp", [this, peer, port](const QByteArray &wire) { fUdp->writeDatagram(wire, peer, port); }, 0);
    }
}

void TSimController::OnTcpConnection()
{
    while (QTcpSocket *s = fTcp->nextPendingConnection()) {
        auto reader = std::make_shared<TSimCtrlReader>();
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QTcpSocket::readyRead, this, [this, s, reader] {
            for (const TSimCtrlRequest &r : reader->Feed(s->readAll()))
                Serve(r, "tcp", [s](const QByteArray &wire) { s->write(wire); }, 0);
        });
    }
}

void TSimController::Serve(const TSimCtrlRequest &r, const QString &where, const TSend &send, int delayMs)
{
    fTrace.Line("RX", where, r.wire);
    if (!r.checkOk) {
        fStats.Add("badframes");
        return;
    }
    fStats.Add("frames");
    if (fSilent || !fFaults.Answers(fStats.Get("frames"))) {
        fStats.Add("unanswered");
        return;
    }
    const TSimCtrlAnswer a = fDevice->Handle(r);
    if (!a.answer)
        return;
    QByteArray packet = a.single ? QByteArray(1, a.single) : SimCtrlPacket(a.text, fFaults.TakeBadCrc());
    const auto self = [](const QByteArray &p) { return p; };
    if (!a.single && !a.text.isEmpty() && TSimCtrlOnce::Take(fOptions.once.flip6, r.data, self)) {
        // The check byte's forced bit 6 cannot show this flip; only the character's complement can.
        packet[packet.size() - 5] = char(packet[packet.size() - 5] ^ 0x40);
        fStats.Add("flip6");
    }
    if (const auto late = TSimCtrlOnce::Take(fOptions.once.late, r.data, [](const auto &l) { return l.prefix; })) {
        delayMs += late->ms;
        fStats.Add("late");
    }
    const QByteArray wire = fFaults.Damage(packet);
    fStats.Add("replies");
    auto go = [this, wire, where, send] {
        fTrace.Line("TX", where, wire);
        send(wire);
    };
    if (delayMs > 0)
        QTimer::singleShot(delayMs, Qt::PreciseTimer, this, go);
    else
        go();
}

void AddControllerOptions(QCommandLineParser &parser)
{
    parser.addOptions({
        {"proto", "controller: protocol 2.0 or 2N (default 2.0)", "P"},
        {"nozzles", "controller: number of nozzles, answering at ID, ID+1, ... (default 2)", "N"},
        {"apass", "controller: administrator password (default none)", "P"},
        {"upass", "controller: calibration password (default none)", "P"},
        {"state", "controller: start from this JSON state (see \"dump FILE\" on stdin)", "FILE"},
        {"udp-port", "controller: also answer UDP on 127.0.0.1:N (0 = any free port; see \"ports\")", "N"},
        {"tcp-port", "controller: also answer TCP on 127.0.0.1:N (0 = any free port; see \"ports\")", "N"},
        {"newgen", "controller: new generation (protocol selector 559 and 47, factor 708)"},
        {"switch", "controller: a \"Юстировка\" switch in position N (1 or 2; \"switch N\" on stdin turns it)", "N"},
        {"id-offsets", "controller: nozzle k answers at ID + the k-th offset (default 0,1,2,...)", "LIST"},
        {"refuse", "controller: writes of these parameter codes are refused", "LIST"},
        {"unreadable", "controller: reads of these parameter codes get a reply without a value", "LIST"},
        {"restart-ms", "controller: silence after a protocol switch (default 1000)", "MS"},
        {"modes", "controller: the nozzles' modes (default 1 each; 0 = not in use, as the factory leaves them)", "LIST"},
        {"late", "controller fault: the first request whose command text begins with TEXT is answered MS late "
                 "(default 650; repeat for more)", "TEXT[@MS]"},
        {"flip6", "controller fault: the first reply to a request beginning with TEXT has bit 6 of its last "
                  "character flipped, complement and check byte left as they were (repeat for more)", "TEXT"},
    });
}

QString ReadControllerOptions(const QCommandLineParser &p, TSimCtrlOptions &o)
{
    const QString proto = p.isSet("proto") ? p.value("proto") : "2.0";
    if (proto != "2.0" && proto != "2N")
        return "--proto: 2.0 or 2N";
    uint32_t id = 1000, nozzles = 2;
    if (p.isSet("id")) {
        const auto v = ParseU32(p.value("id"));
        if (!v || *v == 0)
            return "--id: not a number";
        id = *v;
    }
    if (p.isSet("nozzles")) {
        const auto v = ParseU32(p.value("nozzles"));
        if (!v || *v < 1 || *v > 10)
            return "--nozzles: 1..10";
        nozzles = *v;
    }
    o.state = TSimCtrlState::Default(proto, id, int(nozzles));
    o.state.newGen = p.isSet("newgen");
    if (p.isSet("switch")) {
        const auto v = ParseU32(p.value("switch"));
        if (!v || *v < 1 || *v > 2)
            return "--switch: 1 or 2";
        o.state.ustSwitch = int(*v);
    }
    auto codes = [&p](const char *name, std::vector<int> &out) {
        for (const QString &part : p.value(name).split(',', Qt::SkipEmptyParts)) {
            bool ok = false;
            out.push_back(part.trimmed().toInt(&ok));
            if (!ok)
                return false;
        }
        return true;
    };
    std::vector<int> offsets, refuse, unreadable;
    if (!codes("id-offsets", offsets) || (!offsets.empty() && offsets.size() != o.state.nozzles.size()))
        return "--id-offsets: one number per nozzle";
    for (size_t k = 0; k < offsets.size(); ++k)
        o.state.nozzles[k].idOffset = offsets[k];
    if (!codes("refuse", refuse))
        return "--refuse: parameter codes";
    o.state.refuse.insert(refuse.begin(), refuse.end());
    if (!codes("unreadable", unreadable))
        return "--unreadable: parameter codes";
    o.state.unreadable.insert(unreadable.begin(), unreadable.end());
    std::vector<int> modes;
    if (!codes("modes", modes) || (!modes.empty() && modes.size() != o.state.nozzles.size()))
        return "--modes: one number per nozzle";
    for (size_t k = 0; k < modes.size(); ++k) {
        if (modes[k] < 0 || modes[k] > 9)
            return "--modes: 0..9";
        o.state.nozzles[k].mode = modes[k];
        o.state.nozzles[k].params[50] = QString::number(modes[k]);
    }
    for (const QString &t : p.values("late")) {
        // "N@" is the read of parameter 0x40: only a number after the last '@' is a delay.
        TSimCtrlOnce::TLate late{t.toLatin1()};
        const qsizetype at = t.lastIndexOf('@');
        if (const auto v = at >= 0 ? ParseU32(t.mid(at + 1)) : std::nullopt) {
            if (*v > 60000)
                return "--late: TEXT@MS, MS 0..60000";
            late = {t.left(at).toLatin1(), int(*v)};
        }
        o.once.late << late;
    }
    for (const QString &t : p.values("flip6"))
        o.once.flip6 << t.toLatin1();
    if (p.isSet("restart-ms")) {
        const auto v = ParseU32(p.value("restart-ms"));
        if (!v)
            return "--restart-ms: not a number";
        o.state.restartMs = int(*v);
    }
    o.state.ApplyVariant();
    if (p.isSet("state")) {
        const QString e = o.state.Load(p.value("state"));
        if (!e.isEmpty())
            return e;
    }
    for (auto [name, target] : {std::pair{"apass", &o.state.adminPass}, std::pair{"upass", &o.state.calibPass}}) {
        if (!p.isSet(name))
            continue;
        const auto v = ParseU32(p.value(name));
        if (!v)
            return QString("--%1: not a number").arg(name);
        *target = *v;
    }
    for (auto [name, target] : {std::pair{"udp-port", &o.udpPort}, std::pair{"tcp-port", &o.tcpPort}}) {
        if (!p.isSet(name))
            continue;
        const auto v = ParseU32(p.value(name));
        if (!v || *v > 65535)
            return QString("--%1: not a port").arg(name);
        *target = int(*v);
    }
    if (p.isSet("line") && !TSimLineSettings::Parse(p.value("line"), o.line))
        return "--line: not line settings";
    return {};
}

int RunController(QCoreApplication &app, TSimLine &line, const QCommandLineParser &parser,
                  const TSimFaultOptions &faults)
{
    TSimCtrlOptions options;
    QString e = ReadControllerOptions(parser, options);
    if (e.isEmpty()) {
        TSimController sim(line, options, faults);
        e = sim.Start(parser.value("trace"));
        if (e.isEmpty()) {
            TSimControl control(sim);
            QObject::connect(&control, &TSimControl::Quit, &app, &QCoreApplication::quit);
            PrintLine("PTY " + line.SlavePath());
            return app.exec();
        }
    }
    std::fprintf(stderr, "devsim: %s\n", qPrintable(e));
    return 2;
}
