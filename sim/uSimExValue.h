#pragma once
// Extended parameter values as the controller keeps them: decimal texts ("12.50", "0|0|7"),
// received and sent as value groups (A/B mantissa, C/D exponent, E..O runs of zeros).

#include <QByteArray>
#include <QString>

// Groups to text; false for groups the controller would refuse.
bool SimGroupsToText(const QByteArray &groups, QString &text);
// Text to groups; zeros are sent as run letters, mantissas without trimming.
QByteArray SimTextToGroups(const QString &text);
