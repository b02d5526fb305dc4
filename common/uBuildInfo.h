#pragma once
// What the About boxes tell of the build: link time, commit date, revision and short hash.

#include <QDateTime>
#include <QString>

struct TBuildInfo
{
    QDateTime LinkTime; // UTC
    QString CommitDate;
    int Revision = 0;
    QString Hash;
};

// The program's link time as the About boxes show it: "YYYY-MM-DD hh:mm +0300".
[[nodiscard]] QString LinkTimeText(const QDateTime &LinkTimeUtc);
// "Build: ...\r\nCommit: ...\r\nRevision: ...\r\nHash: ...".
[[nodiscard]] QString BuildInfoText(const TBuildInfo &Info);

// This build: the commit recorded when it was built, and the executable's own time stamp as its link
// time (an ELF file carries none in its header).
[[nodiscard]] TBuildInfo CurrentBuildInfo(const QString &ExecutablePath);
