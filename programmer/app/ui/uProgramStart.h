#pragma once
// The programmer's start: the command line's file-type registration, the hand-over of a file to a
// running first instance, or the main window and the message loop.

#include <QStringList>

class QApplication;

// AArgs without the program's name; returns the exit code.
int RunProgrammer(QApplication &AApp, const QStringList &AArgs);
