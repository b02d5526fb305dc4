#pragma once
// A devsim controller's state, as its "dump" gives it, held against another one or an image.

#include "uCommonEntityTree.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <algorithm>

// What a restore must bring back: every nozzle's addresses, modes, parameters, factors and
// totalizers, and the protocol. 323 is the litre totalizer read as a decimal, compared as totalL.
inline QJsonObject restorable(const QJsonObject &s)
{
    QJsonArray out;
    for (const QJsonValue &v : s.value(QStringLiteral("nozzles")).toArray()) {
        QJsonObject z = v.toObject();
        QJsonObject params = z.value(QStringLiteral("params")).toObject();
        params.remove(QStringLiteral("323"));
        z[QStringLiteral("params")] = params;
        out.append(z);
    }
    return {{QStringLiteral("proto"), s.value(QStringLiteral("proto"))}, {QStringLiteral("nozzles"), out}};
}

// The lines where two states differ, for the failure message.
inline QString jsonDiff(const QJsonObject &a, const QJsonObject &b)
{
    const QStringList la = QString::fromUtf8(QJsonDocument(a).toJson()).split(QLatin1Char('\n'));
    const QStringList lb = QString::fromUtf8(QJsonDocument(b).toJson()).split(QLatin1Char('\n'));
    QString out;
    for (int i = 0; i < std::max(la.size(), lb.size()); ++i) {
        const QString x = i < la.size() ? la[i] : QString(), y = i < lb.size() ? lb[i] : QString();
        if (x != y)
            out += QStringLiteral("before %1\nafter  %2\n").arg(x, y);
    }
    return out;
}


// Where an image differs from the controller it was saved from: addresses, modes, totalizers and
// every parameter the controller holds for a nozzle in use (less the passwords and 323, the litre
// totalizer again). Empty when the image holds what the controller holds.
inline QStringList imageDiff(const TXmlTree &t, const QJsonObject &dump)
{
    QStringList out;
    const QJsonArray nozzles = dump.value(QStringLiteral("nozzles")).toArray();
    auto expect = [&](int n, const QString &code, const QString &want) {
        QString have;
        if (!t.GetPar(n, code, {}, have) || have != want)
            out << QStringLiteral("nozzle %1 code %2: image \"%3\", controller \"%4\"").arg(n).arg(code, have, want);
    };
    for (int n = 0; n < nozzles.size(); ++n) {
        const QJsonObject z = nozzles[n].toObject();
        expect(n, QStringLiteral("-2"), QString::number(z.value(QStringLiteral("addr")).toInt()));
        expect(n, QStringLiteral("-3"), QString::number(z.value(QStringLiteral("mode")).toInt()));
        if (z.value(QStringLiteral("mode")).toInt() == 0)
            continue;
        expect(n, QStringLiteral("-4"), z.value(QStringLiteral("totalL")).toString());
        if (dump.value(QStringLiteral("proto")).toString() != QLatin1String("2N"))
            expect(n, QStringLiteral("-5"), z.value(QStringLiteral("totalM")).toString());
        const QJsonObject params = z.value(QStringLiteral("params")).toObject();
        for (auto it = params.begin(); it != params.end(); ++it) {
            const int code = it.key().toInt();
            if (code == 74 || code == 323 || code == 501 || code == 511)
                continue;
            const bool isShort = code >= 48 && code <= 139;
            expect(n,
                   isShort ? QStringLiteral("0x") + QString::number(code, 16).toUpper().rightJustified(2, QLatin1Char('0'))
                           : it.key(),
                   it.value().toString());
        }
    }
    return out;
}
