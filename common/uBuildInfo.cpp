#include "uBuildInfo.h"

#include "zrlVersion.h"

#include <QFileInfo>

QString LinkTimeText(const QDateTime &LinkTimeUtc)
{
    // The maker's workshop keeps Moscow time, and the build line has always shown it.
    return LinkTimeUtc.toUTC().addSecs(3 * 3600).toString(QStringLiteral("yyyy-MM-dd hh:mm")) +
           QStringLiteral(" +0300");
}

QString BuildInfoText(const TBuildInfo &Info)
{
    return QStringLiteral("Build: %1\r\nCommit: %2\r\nRevision: %3\r\nHash: %4")
        .arg(LinkTimeText(Info.LinkTime), Info.CommitDate)
        .arg(Info.Revision)
        .arg(Info.Hash);
}

TBuildInfo CurrentBuildInfo(const QString &ExecutablePath)
{
    TBuildInfo b;
    b.LinkTime = QFileInfo(ExecutablePath).lastModified().toUTC();
    b.CommitDate = QStringLiteral(ZRL_COMMIT_DATE);
    b.Revision = ZRL_REVISION;
    b.Hash = QStringLiteral(ZRL_HASH);
    return b;
}
