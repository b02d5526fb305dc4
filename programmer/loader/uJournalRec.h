#pragma once
// The write job the main window fills and the worker threads copy.

#include <QByteArray>
#include <QString>
#include <QVector>

#include <cstdint>

// Passwords by device: entry i when it exists, else entry 0 when there is one, else 0.
using TPassArray = QVector<int32_t>;
int32_t PassAt(const TPassArray &Pass, int Index);
// Entry 0 set always leaves exactly one entry.
void SetPass0(TPassArray &Pass, int32_t Value);

struct TJournalRec
{
    int32_t OpType = 0;
    int32_t SourceType = 0;
    QString Port;
    QString Comment;
    QString BoardDSMK;
    QString BoardVersion;
    QString WorkDir;
    QString DevDSMK;
    TPassArray fPass;
    QString fFileName; // without its folder
    QString fOrigFN;
    uint32_t DevID = 0;
    QByteArray FileData; // the program image, its size header removed
    bool isExPass = false;
};
