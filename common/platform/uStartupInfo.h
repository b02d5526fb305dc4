#pragma once
// The show-window flag a parent hands its child process at start-up. The child reads it from its
// environment; a runner that wants the child's window hidden sets it there before starting it.

#include <QProcessEnvironment>

// The variable and its one value that hides the window (the hidden show command is 0).
inline constexpr const char kStartupShowWindowVar[] = "ZRL_STARTUP_SHOWWINDOW";
inline constexpr const char kStartupShowWindowHidden[] = "0";

// True when this process was started with its window hidden.
bool StartupWindowHidden();
// Puts the hidden flag into the environment of a child about to start.
void SetStartupWindowHidden(QProcessEnvironment &Env);
