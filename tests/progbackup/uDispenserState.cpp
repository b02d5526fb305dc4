#include "uDispenserState.h"

#include "uCliRun.h"
#include "uDevsim.h"
#include "uDialogSeam.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

QJsonArray DispenserNozzles(TDevsim &sim, const QString &dir)
{
    static int n = 0;
    const QString file = QDir(dir).filePath(QStringLiteral("state%1.json").arg(++n));
    if (!sim.command(QStringLiteral("dump ") + file).startsWith(QStringLiteral("DUMPED")))
        return {};
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QJsonArray nozzles = QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("nozzles")).toArray();
    for (qsizetype k = 0; k < nozzles.size(); ++k) {
        QJsonObject z = nozzles[k].toObject();
        QJsonObject params = z.value(QStringLiteral("params")).toObject();
        params.remove(QStringLiteral("323"));
        z[QStringLiteral("params")] = params;
        nozzles[k] = z;
    }
    return nozzles;
}

QStringList NozzleDifferences(const QJsonArray &before, const QJsonArray &after)
{
    QStringList out;
    if (before.size() != after.size())
        return {QStringLiteral("nozzles: %1 -> %2").arg(before.size()).arg(after.size())};
    for (qsizetype k = 0; k < before.size(); ++k) {
        const QJsonObject b = before[k].toObject(), a = after[k].toObject();
        auto compare = [&](const QString &key, const QJsonObject &bv, const QJsonObject &av) {
            QStringList keys = bv.keys() + av.keys();
            keys.removeDuplicates();
            for (const QString &code : keys)
                if (bv.value(code) != av.value(code))
                    out << QStringLiteral("nozzle %1 %2%3: %4 -> %5")
                               .arg(k + 1)
                               .arg(key, code, bv.value(code).toVariant().toString(), av.value(code).toVariant().toString());
        };
        compare(QString(), QJsonObject{{QStringLiteral("totalL"), b.value(QStringLiteral("totalL"))},
                                       {QStringLiteral("totalM"), b.value(QStringLiteral("totalM"))}},
                QJsonObject{{QStringLiteral("totalL"), a.value(QStringLiteral("totalL"))},
                            {QStringLiteral("totalM"), a.value(QStringLiteral("totalM"))}});
        for (const char *bank : {"params", "pos2"})
            compare(QString::fromLatin1(bank) + QLatin1Char(' '), b.value(QLatin1String(bank)).toObject(),
                    a.value(QLatin1String(bank)).toObject());
    }
    return out;
}

void SetNonFactoryValues(TDevsim &sim, const QString &logs)
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("BACKUP_APASS"), QString::fromLatin1(kDispenserApass));
    const TRun r = runProgram(backupCliPath(), {QStringLiteral("--port"), sim.path(), QStringLiteral("--id"),
                                                QStringLiteral("100600"), QStringLiteral("--log"), logs, QStringLiteral("set"),
                                                QStringLiteral("0x35"), QStringLiteral("135"), QStringLiteral("set"),
                                                QStringLiteral("0x37"), QStringLiteral("15")},
                              60000, e);
    ASSERT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
}

QStringList DispenserArgs(const QString &id)
{
    return {QStringLiteral("dispenser"), QStringLiteral("--id"), id, QStringLiteral("--nozzles"), QStringLiteral("2"),
            QStringLiteral("--class"), QStringLiteral("OU"), QStringLiteral("--apass"), QString::fromLatin1(kDispenserApass),
            QStringLiteral("--upass"), QString::fromLatin1(kDispenserUpass)};
}

TNoSwitchAnswer::TNoSwitchAnswer() { qputenv(zdlg::kDialogAnswersVar, "0"); }

TNoSwitchAnswer::~TNoSwitchAnswer() { qunsetenv(zdlg::kDialogAnswersVar); }
