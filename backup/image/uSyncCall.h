#pragma once
// "Run synchronously in the user-interface thread": a blocking queued call into the thread that owns
// a receiver object, so a window and a console program with an event loop behave the same.

#include <QObject>

#include <atomic>
#include <functional>

// Runs Proc in Target's thread and waits for it to finish; directly when the caller is in that thread
// already or there is no target. When *Cancel turns true before Proc has started, Proc is dropped and
// the result is false: an owner that stops its worker never waits on a call it is not serving.
// An exception from Proc reaches the caller.
bool SyncCall(QObject *Target, const std::function<void()> &Proc, const std::atomic<bool> *Cancel = nullptr);
