#pragma once
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <random>
#include <thread>

class QSocketNotifier;
class QTimer;

// Line settings as a device or a client sees them. A pseudo-terminal keeps only the baud rate, the
// stop bits and the parity kind (odd, mark, space); data bits and even parity cannot be seen on it.
struct TSimLineSettings {
    uint32_t baud = 9600;
    int dataBits = 8;
    char parity = 'N'; // N, E, O, M, S
    int stopBits = 1;

    // "9600-8-N-1", or just a baud rate.
    [[nodiscard]] static bool Parse(const QString &text, TSimLineSettings &out);
    QString Text() const;
    QString Short() const; // "<baud>-<stop bits>", as the trace writes it
    int BitsPerChar() const;
    // The time one character takes on the wire.
    double CharNs() const;
    // What a pty can tell apart: none and even look alike there.
    int ParityKind() const;
    bool SameWire(const TSimLineSettings &other) const;
};

// Where a chunk of the client's bytes lay on the wire, on the line's clock (TSimLine::NowNs). A client
// writes a command in one go and waits while it crosses the line, so chunks sit end to end: the silence
// before a chunk is its start less the end of the one before.
struct TSimWireSpan {
    double startNs = 0;
    double endNs = 0;
};

// The master side of a pseudo-terminal: the device end of the client's serial line.
class TSimLine : public QObject {
    Q_OBJECT
public:
    explicit TSimLine(QObject *parent = nullptr);
    ~TSimLine() override;

    [[nodiscard]] QString Open(const QString &linkPath);
    QString SlavePath() const { return fSlavePath; }

    // What the client applied on its end right now (the kernel hands the slave's termios to the master).
    TSimLineSettings ClientSettings() const;

    void SetPace(bool pace) { fPace = pace; }
    // Rates above the limit do not survive the cable: bytes turn into noise both ways (0 = no limit).
    void SetLineLimit(uint32_t limit) { fLineLimit = limit; }
    void SetSeed(uint64_t seed) { fRng.seed(seed ^ 0x5EED11E5ull); }

    // True when bytes sent by one end at `device` reach the other end at `client` intact.
    bool Carries(const TSimLineSettings &device, const TSimLineSettings &client) const;

    // Queues bytes sent by a device transmitting at `device`; they arrive as noise when the client
    // listens at other settings at the moment they reach the line.
    void Send(const QByteArray &bytes, const TSimLineSettings &device);
    bool Idle() const { return fOut.empty(); }

    double NowNs() const { return double(fBurst.nsecsElapsed()); }
    // The span of the chunk that Received hands out, valid while its handlers run.
    TSimWireSpan LastSpan() const { return fLastSpan; }

    // Noise as a receiver at another rate would see it: no byte in it looks like a frame start.
    QByteArray Garble(int count);

signals:
    // Bytes the client wrote, with its line settings at the time they were read.
    void Received(const QByteArray &bytes, const TSimLineSettings &client);
    // Every queued byte went out.
    void Drained();

private:
    struct TChunk {
        QByteArray bytes;
        TSimLineSettings device;
    };
    // The client's bytes are taken off the pty by a thread of their own, with the client's settings and
    // the time at that moment: a model busy with a reply, or a loaded machine, would otherwise hear
    // them late, at settings the client has moved on from and with the pauses between them lost.
    void ReadLoop();
    void TakeReads();
    void DeliverDue();
    void Pump();
    qint64 WriteNow(const QByteArray &bytes, const TSimLineSettings &device);

    int fMaster = -1;
    int fSlave = -1; // held so that the master never sees a hang-up between client sessions
    QString fSlavePath;
    QString fLinkPath;
    struct TRead {
        QByteArray bytes;
        TSimLineSettings client;
        double atNs;
    };
    std::thread fReader;
    int fWake[2] = {-1, -1}; // a pipe that ends the reader
    std::mutex fReadLock;
    std::deque<TRead> fReads;
    std::atomic<bool> fReadsPosted{false};
    QSocketNotifier *fWriteNote = nullptr;
    QTimer *fPaceTimer = nullptr;
    bool fPace = false;
    uint32_t fLineLimit = 0;
    std::deque<TChunk> fOut;
    // Paced reception: what the client wrote is heard once its last character would have crossed the line.
    struct TArrival {
        QByteArray bytes;
        TSimLineSettings client;
        TSimWireSpan span;
    };
    std::deque<TArrival> fIn;
    double fRxDoneNs = 0;
    TSimWireSpan fLastSpan;
    QTimer *fRxTimer = nullptr;
    // Pacing: the time the current burst started and the characters of it already written.
    QElapsedTimer fBurst;
    double fBurstChars = 0;
    std::mt19937_64 fRng{0x5EED11E5ull};
};
