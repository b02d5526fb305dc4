#pragma once
// A bare pseudo-terminal pair for tests of the port itself: the test plays the far end on the master.

#include <QByteArray>
#include <QString>

#include <chrono>

class TPtyPair
{
public:
    TPtyPair();
    ~TPtyPair();
    TPtyPair(const TPtyPair &) = delete;
    TPtyPair &operator=(const TPtyPair &) = delete;

    const QString &slavePath() const { return fSlavePath; }
    int master() const { return fMaster; }

    void send(const QByteArray &bytes);
    // Everything the client wrote within the wait (returns early once `atLeast` bytes are there).
    QByteArray receive(int atLeast, std::chrono::milliseconds wait);
    // Closes the master: the line vanishes for the client.
    void hangUp();

private:
    int fMaster = -1;
    int fSlaveKeep = -1;
    QString fSlavePath;
};
