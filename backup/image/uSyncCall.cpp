#include "uSyncCall.h"

#include <QThread>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace {

struct TCall
{
    std::mutex m;
    std::condition_variable cv;
    bool started = false, done = false, dropped = false;
    std::function<void()> proc;
    std::exception_ptr error;
};

} // namespace

bool SyncCall(QObject *Target, const std::function<void()> &Proc, const std::atomic<bool> *Cancel)
{
    if (!Target || Target->thread() == QThread::currentThread()) {
        Proc();
        return true;
    }
    auto call = std::make_shared<TCall>();
    call->proc = Proc;
    QMetaObject::invokeMethod(
        Target,
        [call] {
            {
                std::lock_guard<std::mutex> g(call->m);
                if (call->dropped)
                    return;
                call->started = true;
            }
            try {
                call->proc();
            } catch (...) {
                call->error = std::current_exception();
            }
            std::lock_guard<std::mutex> g(call->m);
            call->done = true;
            call->cv.notify_all();
        },
        Qt::QueuedConnection);

    std::unique_lock<std::mutex> lock(call->m);
    while (!call->done) {
        if (Cancel && Cancel->load() && !call->started) {
            call->dropped = true;
            return false;
        }
        // The cancel flag has no way to wake us; look at it now and then.
        call->cv.wait_for(lock, std::chrono::milliseconds(10));
    }
    if (call->error)
        std::rethrow_exception(call->error);
    return true;
}
