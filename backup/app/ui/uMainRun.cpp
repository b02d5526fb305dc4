// The window's operations: start, progress, completion, the final message and the command-line run.
#include "uMain.h"

#include "uActions.h"
#include "uCmdApply.h"
#include "uCommonEntityTree.h"
#include "uDialogSeam.h"
#include "uProgressLines.h"
#include "uReadImage.h"
#include "uWriteImage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

const QString kBadCmdLine = QStringLiteral("Переданная строка параметров некорректна или содержит недостаточно данных");

const QString kDevFilter = QStringLiteral("Образ устройства Зирел (*.dev)");
const QString kAllFilter = QStringLiteral("Все файлы (*.*)");

} // namespace

void TfMain::Log(const QString &Text)
{
    fOpLog->Log(Text, pbProgress->value());
}

void TfMain::runOrAbort(TOperationKind Kind, QPushButton *Button)
{
    if (fRunning) {
        fNeedAbort = true;
        return;
    }
    QString file = fCmd.fileName;
    if (!fHasCmd) {
        zdlg::TFileAsk ask;
        if (Kind == okSave) {
            ask.Kind = zdlg::TFileAskKind::Save;
            ask.Title = bbSave->text();
            ask.Filter = kDevFilter;
            ask.DefaultSuffix = QStringLiteral("dev");
        } else {
            ask.Kind = zdlg::TFileAskKind::Open;
            ask.Title = bbRestore->text();
            ask.Filter = kDevFilter + QStringLiteral(";;") + kAllFilter;
        }
        file = zdlg::AskFile(this, ask);
        if (file.isEmpty())
            return;
        if (Kind == okSave && QFileInfo(file).suffix().isEmpty())
            file += QStringLiteral(".dev"); // a name that came without the dialog's suffix
    }
    startOperation(Kind, Button, file);
}

void TfMain::failBeforeStart(const QString &Text)
{
    if (!fHasCmd) {
        UtilityErrorBox(this, Text);
        return;
    }
    // Started by a caller, the text goes where the caller reads it, and the run ends as a failure
    // instead of leaving a window nobody may see.
    fOpLog->Progress({0, -1, Text});
    ShowInfoMsg(outcome::Failed, outcome::exFailed);
}

bool TfMain::prepare()
{
    const QString err = PrepareDriver(
        fDriver, setup(), [this](const TProgressInfo &Info, bool &Abort) { onProgress(Info, Abort); }, &fDialogs);
    fOpLog->Reset();
    if (!err.isEmpty()) {
        failBeforeStart(err);
        return false;
    }
    return true;
}

void TfMain::startOperation(TOperationKind Kind, QPushButton *Button, const QString &FileName)
{
    mLog->clear();
    auto tree = std::make_unique<TXmlTree>();
    if (Kind == okRestore) {
        QString err;
        if (!tree->LoadFromFile(FileName, err)) {
            failBeforeStart(err);
            return;
        }
    }
    fDriver.SetXmlTree(std::move(tree));
    if (!prepare())
        return;
    fFileName = FileName;
    fNeedAbort = false;
    setRunning(Button);
    auto done = [this, Kind](TAction *a, const TErrCode &e) { onComplete(Kind, a, e); };
    std::unique_ptr<TAction> action;
    if (Kind == okSave) {
        auto read = std::make_unique<TActionReadImage>(done);
        read->Flags().SupressErrors = miIgnoreErrors->isChecked();
        action = std::move(read);
    } else
        action = std::make_unique<TActionWriteImage>(done);
    const TErrCode queued = fDriver.Device()->DoAction(std::move(action));
    if (!queued.IsOk())
        onComplete(Kind, nullptr, queued);
}

void TfMain::hiddenListing()
{
    if (fRunning)
        return;
    mLog->clear();
    if (!prepare())
        return;
    fNeedAbort = false;
    setRunning(bbSave);
    const TErrCode queued = fDriver.Device()->DoAction(std::make_unique<TActionGetFullHiddenInfo>(
        [this](TAction *a, const TErrCode &e) { onComplete(okHidden, a, e); }));
    if (!queued.IsOk())
        onComplete(okHidden, nullptr, queued);
}

void TfMain::setRunning(QPushButton *Button)
{
    fRunning = Button;
    fIdleCaption = Button->text();
    Button->setText(QStringLiteral("Прервать"));
    (Button == bbSave ? bbRestore : bbSave)->setEnabled(false);
    pnlSettings->setEnabled(false);
    pbProgress->setValue(0);
}

void TfMain::setIdle()
{
    if (fRunning)
        fRunning->setText(fIdleCaption);
    fRunning = nullptr;
    bbSave->setEnabled(true);
    bbRestore->setEnabled(true);
    pnlSettings->setEnabled(true);
    fNeedAbort = false;
}

void TfMain::onProgress(const TProgressInfo &Info, bool &Abort)
{
    pbProgress->setValue(qBound(0, Info.Total, 100));
    fOpLog->Progress(Info);
    Abort = fNeedAbort;
}

void TfMain::onComplete(TOperationKind Kind, TAction *Action, const TErrCode &Err)
{
    fOpLog->Separator();
    QString errText;
    if (!Err.IsOk())
        errText = Action ? Action->ErrToStr(Err) : fDriver.Proto() ? fDriver.Proto()->ErrToStrEx(Err) : QString();
    const TCompletion c = CompleteOperation(Kind, Err, errText, fOpLog->ErrCnt(), fFileName, [this] {
        QString err;
        return fDriver.XmlTree()->SaveToFile(fFileName, err) ? QString() : err;
    });
    for (const QString &line : c.Lines)
        Log(line);
    setIdle();
    ShowInfoMsg(c.Info, c.ExitCode);
}

void TfMain::ShowInfoMsg(const QString &Info, int ErrCode)
{
    fLog.AddStr(QStringLiteral("InfoMsg: ") + Info, true, QStringLiteral("**"));
    fExitCode = ErrCode;
    if (fHasCmd) {
        // No box waits for a user here: the caller's log ends with the outcome instead.
        Log(Info);
        finish();
        return;
    }
    UtilityInfoBox(this, Info);
}

void TfMain::finish()
{
    close();
    if (!fFinished) {
        fFinished = true;
        emit Finished(fExitCode);
    }
}

void TfMain::Start(bool Hidden)
{
    if (fArgs.size() <= 1)
        return; // interactive: nothing is sent anywhere, results go to message boxes
    applyCmdLine(Hidden);
}

void TfMain::applyCmdLine(bool Hidden)
{
    TCmdInfo info;
    const bool valid = TCmdInfo::FromCmdLine(ArgsToCmdLine(fArgs.first(), fArgs.mid(1)), info);
    if (info.wnd != 0) {
        fCaller = std::make_unique<TCallerLink>(info.wnd, fMsgWnd.Handle());
        fOpLog = std::make_unique<TOperationLog>(fLog, *this, *fCaller); // the log speaks to the new caller
    }
    if (!valid) {
        Log(kBadCmdLine);
        fExitCode = outcome::exFailed;
        finish();
        return;
    }
    fCaller->Announce();

    TCmdChoice choice;
    const QString bad = CheckCmdInfo(info, choice);
    if (!bad.isEmpty()) {
        // Nothing runs; the window stays for the user to see why, and closing it is a failure.
        fOpLog->Progress({0, -1, QStringLiteral("Параметр командной строки не принят: ") + bad});
        fExitCode = outcome::exFailed;
        if (Hidden)
            finish();
        return;
    }
    fCmd = info;
    fHasCmd = true;
    cbType->setCurrentIndex(choice.DevIndex);
    cbProto->setCurrentIndex(choice.ProtoIndex);
    QRadioButton *radio[] = {rbCom, rbBth, rbUdp, rbTcp};
    radio[choice.Port.pType]->setChecked(true);
    rgCanalClick(choice.Port.pType);
    if (choice.Port.pType == ptCom || choice.Port.pType == ptBth)
        selectPort(choice.Port.Port);
    if (info.timeout > 0)
        eTimeout->setValue(info.timeout);
    eID->setText(info.id > 0 ? QString::number(info.id) : QString());
    eAPass->setText(info.apass > 0 ? QString::number(info.apass) : QString());
    const int32_t upass = CmdCalibPassForField(info.upass);
    eUPass->setText(upass > 0 ? QString::number(upass) : QString());
    chLog->setChecked(!info.logdir.isEmpty());
    if (!info.logdir.isEmpty())
        eLogDir->setText(info.logdir);
    chLogClick();
    if (info.op == zcmd::opRead)
        runOrAbort(okSave, bbSave);
    else
        runOrAbort(okRestore, bbRestore);
}
