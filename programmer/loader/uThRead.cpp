#include "uThRead.h"

#include <QCoreApplication>

namespace {

// Touched on the user-interface thread only.
TProg::TProgressEvent gProgressHandler;

QString exceptionText(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

} // namespace

TBaseTh::TBaseTh(TProg &Prog, TThEndEvent AOnTerminate) : fProg(Prog), FOnTerminate(std::move(AOnTerminate))
{
    // A cancel left over from the last job must not stop this one before its window has cleared it.
    fProg.SetTerminated(false);
    FBkpProgressEvent = fProg.OnProgress();
    fProg.SetOnProgress([this](int32_t Size, int32_t Done) { progress(Size, Done); });
    connect(this, &QThread::finished, this, [this] { ended(); });
}

TBaseTh::~TBaseTh()
{
    wait();
}

QString TBaseTh::Result() const
{
    std::lock_guard<std::mutex> g(FCS);
    return FResult;
}

void TBaseTh::SetResult(const QString &Value)
{
    std::lock_guard<std::mutex> g(FCS);
    FResult = Value;
}

void TBaseTh::SetProgressHandler(TProg::TProgressEvent Handler)
{
    gProgressHandler = std::move(Handler);
}

void TBaseTh::Synchronize(const std::function<void()> &F)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        F();
        return;
    }
    QMetaObject::invokeMethod(app, F, Qt::BlockingQueuedConnection);
}

void TBaseTh::run()
{
    (void)TestAndSetExchangeBusy();
    SetResult(QStringLiteral("Непредвиденная ошибка - операция не завершена"));
    try {
        Job();
    } catch (const std::exception &e) {
        SetResult(exceptionText(e));
    } catch (...) {
        // Nothing to tell: the result set above stands.
    }
    SetExchangeBusy(false);
}

void TBaseTh::progress(int32_t Size, int32_t Done)
{
    FSize = Size;
    FDone = Done;
    Synchronize([Size, Done] {
        if (gProgressHandler)
            gProgressHandler(Size, Done);
    });
}

void TBaseTh::ended()
{
    // The replaced handler goes back first, so an end handler that starts the next job hooks a clean
    // connection.
    fProg.SetOnProgress(FBkpProgressEvent);
    if (FOnTerminate)
        FOnTerminate(this);
    if (FOnReleased)
        FOnReleased();
    deleteLater();
}

TReadTh::TReadTh(TProg &Prog, const QString &FN, uint32_t ID, int32_t GLen, TThEndEvent OnTermin)
    : TBaseTh(Prog, std::move(OnTermin)), fFN(FN), fID(ID), fGLen(GLen)
{
    start();
}

void TReadTh::Job()
{
    SetResult(fProg.Read(fFN, fID, fGLen));
}

TWriteTh::TWriteTh(TProg &Prog, const TJournalRec &JRec, int32_t GLen, TThEndEvent OnTermin)
    : TBaseTh(Prog, std::move(OnTermin)), fJRec(JRec), fGLen(GLen)
{
    start();
}

void TWriteTh::Job()
{
    SetResult(fProg.Write(fJRec.FileData, fJRec.DevID, fGLen, uint32_t(PassAt(fJRec.fPass, 0)), fJRec.isExPass));
}

TMultiWriteTh::TMultiWriteTh(TProg &Prog, const TJournalRec &AJRec, const TIDs &IDs, int32_t GLen,
                             TThEndEvent OnTermin)
    : TBaseTh(Prog, std::move(OnTermin)), fJRec(AJRec), fIDs(IDs), fGLen(GLen)
{
    start();
}

void TMultiWriteTh::Job()
{
    TPassArray padded;
    for (int i = 0; i < fIDs.size(); ++i)
        padded << PassAt(fJRec.fPass, i);
    fJRec.fPass = padded;
    QVector<uint32_t> pass;
    for (int32_t p : padded)
        pass << uint32_t(p);
    SetResult(fProg.MultiWrite(fJRec.FileData, fIDs, fGLen, pass));
}

TEnterPMTh::TEnterPMTh(TProg &Prog, TFunc AFunc, TThEndEvent AOnEnd)
    : TBaseTh(Prog, nullptr), FFunc(std::move(AFunc)), FOnEnd(std::move(AOnEnd))
{
    start();
}

void TEnterPMTh::Job()
{
    try {
        SetResult(FFunc ? FFunc() : QString());
    } catch (const std::exception &e) {
        SetResult(exceptionText(e));
    } catch (...) {
        // The unexpected-error result stands; the end handler must run all the same.
    }
    if (FOnEnd)
        Synchronize([this] { FOnEnd(this); });
}
