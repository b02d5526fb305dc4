#pragma once
// The text progress of a long loader job: a bar redrawn in place on a terminal, plain lines (at most
// one a second) otherwise.

#include <QElapsedTimer>
#include <QString>

#include <cstdint>
#include <cstdio>

class TCliProgress
{
public:
    TCliProgress(FILE *Out, bool Terminal);
    void Start(const QString &What);
    // The loader's report: Size (-1 while unknown; 0 with Done > 0 while the device counts down).
    void Report(int32_t Size, int32_t Done);
    void Finish();

    // "12.3 KiB/s, left 00:21" for the figures given; exposed for tests.
    static QString Line(const QString &What, int64_t Size, int64_t Done, double Seconds, bool Bar);

private:
    void put(const QString &line);

    FILE *fOut;
    bool fTerminal;
    QString fWhat;
    QElapsedTimer fClock;
    qint64 fLastLineMs = -1;
    bool fOpenLine = false;
};
