#pragma once
// The programmer's start: the command line's file-type registration, the hand-over of a file to a
// running first instance, or the main window and the message loop.

#include <QStringList>

class QApplication;
class TMessageWindow;
class TfMain;

// The first instance's endpoint hands a file from a second start to the window and posts the answer
// (0 taken, 2 busy) back to the sender's window.
void ServeInstance(TMessageWindow &AInstance, TfMain &AMain);

// The application's name and version, which the window's title, its version label, the About box and the
// settings' place are read from; set before the first window.
void NameProgrammerApplication();

// AArgs without the program's name; returns the exit code.
int RunProgrammer(QApplication &AApp, const QStringList &AArgs);
