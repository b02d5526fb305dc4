#pragma once
// A devsim controller on a pseudo-terminal with a serial channel opened on it, logging into a
// temporary folder the test can read back.

#include "uCodePage.h"
#include "uCommonCanal.h"
#include "uDevsim.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

struct TCtrlRig
{
    std::unique_ptr<TDevsim> sim;
    QTemporaryDir logDir;
    std::unique_ptr<TComCanal> canal;

    // Generous time-out: the tests run on a loaded machine; a reply completes long before it.
    explicit TCtrlRig(const QStringList &args, int timeoutMs = 2000)
    {
        QStringList all{"controller"};
        all << args;
        sim = std::make_unique<TDevsim>(all);
        if (!sim->ok())
            return;
        canal = std::make_unique<TComCanal>(sim->path());
        canal->SetTimeout(timeoutMs);
        canal->Log().SetDir(logDir.path());
        canal->Log().SetActive(true);
    }

    bool ok() const { return sim && sim->ok() && canal; }

    QString log() const
    {
        QFile f(canal->Log().CurrentFile());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return FromCp1251(f.readAll());
    }
    int count(const QString &pattern) const { return int(log().count(QRegularExpression(pattern))); }
};
