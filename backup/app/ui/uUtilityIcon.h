#pragma once
// The utility's own picture, painted here: a controller board with an arrow into and out of it.

#include <QIcon>
#include <QPixmap>

QPixmap UtilityPixmap(int Size);
QIcon UtilityIcon();
