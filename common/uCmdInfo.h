#pragma once
// The backup utility's key=value command line. The programmer writes it and the utility reads it
// with this one unit, so the two sides can never disagree on a key or a value.

#include <QString>
#include <QStringList>

#include <cstdint>

// The values live in a namespace of their own: the packet units' TProtoType has a pr20 and a prZirel too.
namespace zcmd {
enum TCmdOperation { opNull, opRead, opWrite };
enum TCmdDevice { dvNull, dv624K, dv624K1E, dv839, dv63730, dv738, dvK1ExD2, dvIU, dv612STM };
enum TCmdProto { prNull, pr20, pr2N, prZirel };
} // namespace zcmd
using zcmd::TCmdDevice;
using zcmd::TCmdOperation;
using zcmd::TCmdProto;

struct TCmdInfo
{
    TCmdOperation op = zcmd::opNull;
    int32_t timeout = 0;
    TCmdDevice dev = zcmd::dvNull;
    TCmdProto proto = zcmd::prNull;
    int64_t id = 0;
    int32_t apass = 0;
    int32_t upass = 0;
    uint64_t wnd = 0;
    QString port;
    QString logdir;
    QString fileName;

    // The canonical line without the program name: op, dev, proto, port, file, then the optional pairs.
    QString ToCmdLine() const;
    // The same line for a caller that must not start the utility without one of op, dev, proto, port
    // and file: false, and Out left empty, when one is missing.
    [[nodiscard]] bool ToCmdLine(QString &Out) const;
    // op, dev and proto given, port and file not empty: what the utility cannot work without.
    bool Complete() const;
    // A whole process command line, the program name first. False when a value is not of the
    // vocabulary or one of op, dev, proto, port and file is missing; Info then holds what was read
    // before (a caller's wnd to tell).
    [[nodiscard]] static bool FromCmdLine(const QString &CmdLine, TCmdInfo &Info);

    bool operator==(const TCmdInfo &) const = default;
};

// The vocabulary's words, in enumeration order (index 0, the null value, has none).
const QStringList &CmdOperationNames();
const QStringList &CmdDeviceNames();
const QStringList &CmdProtoNames();

// A process receives its command line as separate arguments on POSIX. The runner splits the line the
// way the tokeniser reads it, the utility joins its arguments back into one line that tokenises the same.
QStringList CmdLineToArgs(const QString &CmdLine);
QString ArgsToCmdLine(const QString &Program, const QStringList &Args);
