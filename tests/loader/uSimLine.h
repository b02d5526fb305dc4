#pragma once
// A loader connection on a fresh devsim device, for the write, read and window tests.

#include "uDevsim.h"
#include "uMyComPort.h"
#include "uProtocol.h"
#include "uQtPrint.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <QVector>

#include <gtest/gtest.h>

struct TSimLine
{
    TDevsim sim;
    TMyComPort port;
    TProg prog;
    QTemporaryDir dir;
    int writes = 0; // frames the client put on the line

    explicit TSimLine(const QStringList &args, uint32_t replyTimeoutMs = 300)
        : sim(QStringList{QStringLiteral("loader")} + args, TDevsim::Trace)
    {
        EXPECT_TRUE(sim.ok()) << sim.error().toStdString();
        port.SetTimeouts(1, 1000, 0, 0, replyTimeoutMs);
        EXPECT_TRUE(port.Open(sim.path(), true)) << port.LastErrorStr().toStdString();
        port.SetOnDataSent([this](TMyComPort *) { ++writes; });
        prog.SetComPort(&port);
        // The tests are about the program transfer, not about the speed negotiation.
        prog.SetSpeedIsSet(true);
    }
    QString file(const QString &name) const { return dir.filePath(name); }
    // Bodies (command and arguments, no check) of the frames devsim took in, in order.
    QVector<QByteArray> received() const
    {
        QVector<QByteArray> out;
        for (const QString &line : sim.traceLines()) {
            const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (parts.size() < 3 || parts[0] != QStringLiteral("RX"))
                continue;
            const QByteArray wire = QByteArray::fromHex(parts.mid(2).join(QString()).toLatin1());
            const QByteArray frame = UnstuffFrame(wire);
            if (frame.size() > 3)
                out << frame.mid(1, frame.size() - 3);
        }
        return out;
    }
};

// Bytes that vary from block to block, so a block out of place shows.
inline QByteArray TestImage(int size, const QByteArray &head = QByteArray())
{
    QByteArray b = head;
    for (int i = int(b.size()); i < size; ++i)
        b.append(char((i * 7 + i / 512) & 0xFF));
    return b.left(size);
}

inline bool WriteFileBytes(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QByteArray ReadFileBytes(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
