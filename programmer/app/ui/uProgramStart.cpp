#include "uProgramStart.h"

#include "uDialogs.h"
#include "uFileTypes.h"
#include "uMain.h"
#include "uStartup.h"
#include "uWinMessages.h"
#include "zrlVersion.h"

#include <QApplication>

namespace {

int Register(const TCmdLine &ACmd)
{
    const bool cif = ACmd.Action == TStartAction::RegExt;
    const QString err = RegExtensions(cif ? CifFileTypes() : JtagFileTypes(), QApplication::applicationFilePath());
    if (!err.isEmpty()) {
        if (cif)
            ShowWarning(err);
        else
            ShowWarningBox(err);
    }
    return err.isEmpty() ? 0 : 1;
}

// A second start hands its file over and ends; the first instance's answer comes back as a posted
// message that nobody here waits for.
int HandOver(const TCmdLine &ACmd)
{
    if (ACmd.CifFile.isEmpty())
        return 0;
    TMessageWindow self;
    TCopyData data;
    data.wParam = self.Handle();
    data.dwData = 0;
    data.Data = HandoverText(ACmd.CifFile);
    (void)SendCopyData(InstanceName(), data); // nobody answering is no error of this start
    return 0;
}

} // namespace

void ServeInstance(TMessageWindow &AInstance, TfMain &AMain)
{
    AInstance.OnCopyData = [&AMain](const TCopyData &AData) {
        const int64_t answer = AMain.ReceiveCopyData(AData.Data);
        (void)PostMessage(AData.wParam, kHandoverAnswerMsg, 0, answer); // a sender gone already is no matter
        return answer;
    };
}

void NameProgrammerApplication()
{
    QApplication::setApplicationName(QStringLiteral("Programmer"));
    QApplication::setApplicationDisplayName(QStringLiteral("Programmer"));
    QApplication::setApplicationVersion(QStringLiteral(ZRL_VERSION));
}

int RunProgrammer(QApplication &AApp, const QStringList &AArgs)
{
    const TCmdLine cmd = ParseCommandLine(AArgs);
    if (cmd.Action != TStartAction::Normal)
        return Register(cmd); // also while another instance runs
    TMessageWindow instance(InstanceName());
    if (!instance.Listening())
        return HandOver(cmd);
    AApp.setApplicationDisplayName(QStringLiteral("Programmer"));
    TfMain fMain(cmd.CifFile);
    if (!fMain.Created())
        return 1;
    ServeInstance(instance, fMain);
    fMain.show();
    return AApp.exec();
}
