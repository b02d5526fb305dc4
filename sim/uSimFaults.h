#pragma once
#include <QByteArray>

#include <cstdint>
#include <random>

// Faults a test asks for: damaged, missing or wrong replies, and silence.
struct TSimFaultOptions {
    uint64_t seed = 1;
    double corruptRate = 0; // fraction of reply bytes flipped
    double dropRate = 0;    // fraction of reply bytes left out
    int badCrc = 0;         // the first N replies carry a wrong check value
    int silentAfter = -1;   // no replies once this many frames came in (-1 = never)
    bool silent = false;    // never a reply
    int noiseAfterMs = -1;  // every reply followed by a short burst of noise this much later (-1 = never)
};

class TSimFaults {
public:
    explicit TSimFaults(const TSimFaultOptions &options);

    // Whether a device that has taken `framesReceived` good frames still answers.
    bool Answers(qint64 framesReceived) const;
    // True for each of the first N replies that must go out with a wrong check value.
    bool TakeBadCrc();
    // The reply bytes as the faults leave them.
    QByteArray Damage(const QByteArray &wire);
    // How long after each reply a burst of noise follows it; below 0 when none does.
    int NoiseAfterMs() const { return fOptions.noiseAfterMs; }

private:
    TSimFaultOptions fOptions;
    int fBadCrcLeft = 0;
    std::mt19937_64 fRng;
    std::uniform_real_distribution<double> fUnit{0.0, 1.0};
};
