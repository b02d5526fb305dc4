#pragma once
// The utility's own pictures, painted here: a controller board with an arrow into and out of it, and
// an open folder.

#include <QIcon>
#include <QPixmap>

QPixmap UtilityPixmap(int Size);
QIcon UtilityIcon();
// An open folder, for the button that opens the log folder.
QIcon FolderIcon();
