#include "uProgramStart.h"

#include "uDialogs.h"
#include "uFileTypes.h"
#include "uMain.h"
#include "uStartup.h"
#include "uWinMessages.h"
#include "zrlVersion.h"

#include <QApplication>

namespace {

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

bool RegisterFileTypes(bool ACif)
{
    const QString err = RegExtensions(ACif ? CifFileTypes() : JtagFileTypes(), QApplication::applicationFilePath());
    if (err.isEmpty())
        return true;
    if (ACif)
        ShowWarning(err);
    else
        ShowWarningBox(err);
    return false;
}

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
        return RegisterFileTypes(cmd.Action == TStartAction::RegExt) ? 0 : 1; // also while another instance runs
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
