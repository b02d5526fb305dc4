#pragma once
// A file system of a few pages for one test, so that a full disk is met for real: a tmpfs mounted on a
// temporary folder (root only, as on the test machines) and unmounted by the destructor.
#include <QString>
#include <QTemporaryDir>

class TSmallDisk
{
public:
    explicit TSmallDisk(int KiB = 64);
    ~TSmallDisk();
    TSmallDisk(const TSmallDisk &) = delete;
    TSmallDisk &operator=(const TSmallDisk &) = delete;

    bool ok() const { return fMounted; }
    QString error() const { return fError; }
    QString path() const { return fDir.path(); }
    QString filePath(const QString &name) const { return fDir.filePath(name); }
    // Takes every free byte into the file "filler", so that the next write meets a full disk.
    bool Fill();

private:
    QTemporaryDir fDir;
    bool fMounted = false;
    QString fError;
};

// Waits for the start of the next second of the clock, so that what a test does next happens within
// one second (file names carry the second).
void WaitForFreshSecond();
