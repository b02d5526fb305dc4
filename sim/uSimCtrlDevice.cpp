#include "uSimCtrlDevice.h"

#include "uSimExValue.h"

#include <cmath>

namespace {

constexpr char kAck = 0x06;
constexpr char kNak = 0x15;
constexpr char kCan = 0x18;

TSimCtrlAnswer single(char c) { return {true, c, {}}; }
TSimCtrlAnswer text(const QByteArray &t) { return {true, 0, t}; }
TSimCtrlAnswer silent() { return {}; }

bool digitsOnly(const QByteArray &s)
{
    if (s.isEmpty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool isShort(int code) { return code >= 48 && code <= 139; }

QByteArray pad(long long v, int width) { return QByteArray::number(v).rightJustified(width, '0'); }

} // namespace

TSimCtrlDevice::TSimCtrlDevice(TSimCtrlState state, TSimStats &stats) : fState(std::move(state)), fStats(stats) {}

TSimNozzle *TSimCtrlDevice::Route(const TSimCtrlRequest &r)
{
    if (r.kind == TSimCtrlRequest::kAddr) {
        for (TSimNozzle &z : fState.nozzles)
            if (z.addr == r.addr)
                return &z;
        return nullptr;
    }
    if (r.kind == TSimCtrlRequest::kId) {
        if (r.id < fState.id || r.id - fState.id >= fState.nozzles.size())
            return nullptr;
        return &fState.nozzles[size_t(r.id - fState.id)];
    }
    return &fState.nozzles.front();
}

TSimCtrlAnswer TSimCtrlDevice::Handle(const TSimCtrlRequest &r)
{
    if (r.data.isEmpty())
        return silent();
    fStats.Add(QString("cmd") + QChar(r.data[0]));
    if (r.kind == TSimCtrlRequest::kNone && r.data == "W1?")
        return text(QByteArray::number(qulonglong(fState.id)));
    if (r.kind == TSimCtrlRequest::kNone && r.data[0] == ']')
        return Bracket(r.data.mid(1));
    TSimNozzle *z = Route(r);
    return z ? Dispatch(*z, r.data) : silent();
}

TSimCtrlAnswer TSimCtrlDevice::Bracket(const QByteArray &body)
{
    QByteArray idDigits, sub;
    if (body.size() == 8) {
        idDigits = body.left(5);
        sub = body.mid(5, 3);
    } else if (body.size() == 13) {
        idDigits = body.left(5) + body.mid(8);
        sub = body.mid(5, 3);
    } else
        return single(kNak);
    if (!digitsOnly(idDigits) || !digitsOnly(sub))
        return single(kNak);
    const uint64_t id = idDigits.toULongLong();
    if (id < fState.id || id - fState.id >= fState.nozzles.size())
        return silent();
    TSimNozzle &z = fState.nozzles[size_t(id - fState.id)];
    const int n = sub.toInt();
    const QByteArray head = pad(z.addr, 3) + QByteArray::number(z.mode % 10);
    if (n == 0)
        return text(head);
    if (n >= 600) {
        const size_t index = size_t(n - 600);
        if (index >= fState.hidden.size())
            return text(head); // no entry: the answer carries no '#'
        const auto &[name, value] = fState.hidden[index];
        return text(head + "#" + name.toLatin1() + "=" + value.toLatin1());
    }
    if (fState.adminPass != 0 && !fAdminOpen)
        return single(kNak);
    z.addr = n;
    return single(kAck);
}

TSimCtrlAnswer TSimCtrlDevice::Dispatch(TSimNozzle &z, const QByteArray &data)
{
    switch (data[0]) {
    case '1':
        return Status(z);
    case '2':
        if (z.status != 1 && z.status != 2)
            return single(kCan);
        if (fSancBusy) {
            fSancBusy = false;
            return single(kCan);
        }
        z.status = 2;
        return single(kAck);
    case '3':
        if (z.status == 2) {
            z.status = 3;
            z.polls = 0;
        }
        return single(kAck);
    case '5':
        return FullData(z);
    case '6':
        return Totals(z, data);
    case '8':
        if (z.status == 4) {
            z.armedBranch = z.doseBranch == 2 ? 2 : 1;
            z.status = 0;
        }
        return single(kAck);
    case 'S':
    case 'T':
        return Dose(z, data);
    case 'N':
        return ReadShort(z, data);
    case 'O':
        return WriteShort(z, data);
    case 'L':
        return ReadExt(z, data);
    case 'M':
        return WriteExt(z, data);
    default:
        return single(kNak);
    }
}

TSimCtrlAnswer TSimCtrlDevice::Status(TSimNozzle &z)
{
    if (z.status == 3 && ++z.polls >= 2) {
        z.status = 4;
        z.vol = z.dose.right(5).rightJustified(5, '0');
    }
    QByteArray s = QByteArray::number(z.status) + "00";
    if (fState.Is2N())
        s += "00000";
    return text(s);
}

TSimCtrlAnswer TSimCtrlDevice::FullData(const TSimNozzle &z)
{
    const QByteArray vol = z.vol.toLatin1();
    if (fState.Is2N())
        return text(vol + QByteArray(10, '0') + vol + "0");
    const long long price = 5000;
    return text(vol + pad(vol.toLongLong() * price / 100, 7) + pad(price, 4));
}

TSimCtrlAnswer TSimCtrlDevice::Totals(TSimNozzle &z, const QByteArray &data)
{
    if (data.size() == 1)
        return text(z.totalL.toLatin1() + z.totalM.toLatin1());
    const char kind = data[1];
    const char money = fState.Is2N() ? '3' : '2';
    const QByteArray value = data.mid(2);
    if ((kind != '1' && kind != money) || !digitsOnly(value) || value.size() > 12)
        return single(kCan);
    if (!fCalibOpen)
        return single(kCan);
    fCalibOpen = false;
    QString &total = kind == '1' ? z.totalL : z.totalM;
    const QString v = QString::fromLatin1(value).rightJustified(12, '0');
    // Presetting the value already there is "an incorrect sequence of actions" (13).
    fResult74 = total == v ? 13 : 0;
    total = v;
    return single(kAck);
}

TSimCtrlAnswer TSimCtrlDevice::Dose(TSimNozzle &z, const QByteArray &data)
{
    const bool money = data[0] == 'S';
    const int width = money ? 6 : 5;
    const QByteArray digits = data.mid(1, width);
    if (digits.size() != width || !digitsOnly(digits) || (money && fState.Is2N()))
        return single(kCan);
    const QByteArray tail = data.mid(1 + width);
    if (!tail.isEmpty() && !digitsOnly(tail))
        return single(kCan);
    z.doseBranch = 1;
    if (!fState.Is2N() && tail.size() == 2)
        z.doseBranch = tail[1] - '0';
    z.dose = QString::fromLatin1(digits);
    z.status = 1;
    fSancBusy = fState.Is2N();
    return single(kAck);
}

TSimCtrlAnswer TSimCtrlDevice::ReadShort(TSimNozzle &z, const QByteArray &data)
{
    if (data == "N" || data == "N^") {
        const bool high = data.size() == 2;
        QByteArray list = high ? "^" : "";
        for (const auto &[code, value] : z.params)
            if (isShort(code) && (code >= 94) == high)
                list += char(high ? code - 46 : code);
        if (!high && fState.calibPass != 0)
            list += char(74);
        return list.size() > (high ? 1 : 0) ? text(list) : single(kNak);
    }
    const bool high = data[1] == '^';
    if (data.size() != (high ? 3 : 2))
        return single(kNak);
    const int code = high ? uint8_t(data[2]) + 46 : uint8_t(data[1]);
    const QByteArray echo = data.mid(1);
    if (code == 74)
        return text(echo + pad(fResult74, 4));
    const auto it = z.params.find(code);
    if (it == z.params.end())
        return single(kNak);
    return text(echo + it->second.toLatin1());
}

TSimCtrlAnswer TSimCtrlDevice::WriteShort(TSimNozzle &z, const QByteArray &data)
{
    const bool high = data.size() > 1 && data[1] == '^';
    if (data.size() < (high ? 3 : 2))
        return single(kNak);
    const int code = high ? uint8_t(data[2]) + 46 : uint8_t(data[1]);
    const QByteArray value = data.mid(high ? 3 : 2);
    if (fState.adminPass != 0 && !fAdminOpen)
        return single(kNak);
    if (code == 74) {
        fStats.Add("calibpass");
        const bool good = digitsOnly(value) && value.toULongLong() == fState.calibPass;
        fCalibOpen = good;
        fResult74 = good ? 0 : 2;
        return single(good ? kAck : kCan);
    }
    const auto it = z.params.find(code);
    if (it == z.params.end())
        return single(kNak);
    if (fState.readOnly.count(code) || !digitsOnly(value))
        return single(kCan);
    if (fState.calib.count(code)) {
        if (!fCalibOpen)
            return single(kCan);
        fCalibOpen = false;
        fResult74 = 0;
    }
    it->second = Calibrated(z, code, QString::fromLatin1(value));
    if (code == 50)
        z.mode = value.toInt();
    return single(kAck);
}

TSimCtrlAnswer TSimCtrlDevice::ReadExt(TSimNozzle &z, const QByteArray &data)
{
    if (data.size() < 3 || (data[1] != 'Q' && data[1] != 'R') || !digitsOnly(data.mid(2)) || data.size() > 9)
        return text("T1");
    const int n = data.mid(2).toInt();
    if (data[1] == 'R') {
        int k = 0;
        for (const auto &[code, value] : z.params)
            if (!isShort(code) && ++k == n)
                return text("Q" + QByteArray::number(code) + SimTextToGroups(value));
        return text("T9");
    }
    const auto it = z.params.find(n);
    if (isShort(n) || it == z.params.end())
        return text("T9");
    return text("Q" + QByteArray::number(n) + SimTextToGroups(it->second));
}

TSimCtrlAnswer TSimCtrlDevice::WriteExt(TSimNozzle &z, const QByteArray &data)
{
    if (data.size() < 3 || data[1] != 'Q')
        return text("T1");
    int i = 2;
    while (i < data.size() && data[i] >= '0' && data[i] <= '9')
        ++i;
    if (i == 2 || i - 2 > 6)
        return text("T1");
    const QByteArray codeText = data.mid(2, i - 2);
    const int code = codeText.toInt();
    QString value;
    if (!SimGroupsToText(data.mid(i), value))
        return text("T1");
    auto refuse = [&codeText](int n) { return text("S" + codeText + "A" + QByteArray::number(n)); };
    if (code == 501) {
        if (fState.adminPass == 0)
            return single(kNak);
        fStats.Add("adminpass");
        fAdminOpen = value == QString::number(fState.adminPass);
        return fAdminOpen ? single(kAck) : refuse(6);
    }
    const auto it = z.params.find(code);
    if (isShort(code) || it == z.params.end())
        return refuse(5);
    if (fState.adminPass != 0 && !fAdminOpen)
        return refuse(7);
    if (fState.readOnly.count(code))
        return refuse(2);
    if (fState.calib.count(code)) {
        if (!fCalibOpen)
            return refuse(312);
        fCalibOpen = false;
        fResult74 = 0;
    }
    it->second = Calibrated(z, code, value);
    if (code == 559 || code == 47)
        SwitchProto(code, value);
    return single(kAck);
}

QString TSimCtrlDevice::Calibrated(TSimNozzle &z, int code, const QString &written)
{
    const int branch = code == 75 ? 1 : code == 673 ? 2 : 0;
    if (branch == 0 || z.armedBranch != branch)
        return written;
    z.armedBranch = 0;
    const QString &cur = z.params[code];
    const double v = std::round(cur.toDouble() * written.toDouble() / 10000.0);
    const QString out = QString::number(qlonglong(v));
    return isShort(code) ? out.rightJustified(int(cur.size()), '0') : out;
}

void TSimCtrlDevice::SwitchProto(int code, const QString &value)
{
    // Either parameter restarts the controller in the protocol it names; the password must come again.
    const bool to2N = code == 559 ? value == "1" : value == "4";
    fState.proto = to2N ? "2N" : "2.0";
    fAdminOpen = false;
}
