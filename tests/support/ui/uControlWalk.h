#pragma once
// Walks every control of a window, its hidden pages included, as a screen reader and a keyboard
// user meet them.
#include <QStringList>

class QWidget;

// The controls a user cannot reach, one line each with the reason: no accessible name (neither its
// own caption, nor a label buddy, nor a name given), a name made of punctuation only ("..."), a
// button named otherwise than its caption reads, or no focus by the Tab key.
QStringList UnreachableControls(const QWidget &AWindow);
