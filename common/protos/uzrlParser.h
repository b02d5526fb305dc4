#pragma once
#include "uzrlReader.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <limits>

// One pass over a nibble text into a reader. Every form consumes its opening nibbles before it
// can fail, and the loops that look for the next field only move forward, so any text ends.
class TzrlParser {
public:
    explicit TzrlParser(TzrlReader &r) : R(r), Buf(r.FBuf) {}

    // Fills the reader's address, sync and commands; records (or raises) the parsing errors.
    void Run();

private:
    char PeekAt(qsizetype k) const
    {
        const qsizetype i = Pos - 1 + k;
        return i < Buf.size() ? Buf[i] : 'D'; // the end of the text ends the packet
    }
    char Peek() const { return PeekAt(0); }
    char Next()
    {
        if (Pos > Buf.size())
            Fail<EzrlEOF>(QString());
        return Buf[Pos++ - 1];
    }
    template <class E>
    [[noreturn]] void Fail(const QString &msg) const
    {
        throw E(qint32(std::min<qsizetype>(Pos, std::numeric_limits<qint32>::max())), Buf, R.FExcPrefix, msg);
    }

    quint64 ReadRanged(quint64 upper);
    void ReadAddress();
    void ReadSync();
    void ReadCommands();
    void ReadCommand(qint32 i);
    QVariant ReadNumber();
    qint32 ReadSkip();
    QVariant ReadRegister();
    QVariant ReadError();
    QVariant ReadString();

    TzrlReader &R;
    const QByteArray &Buf;
    qsizetype Pos = 1;
};
