// The window's one port: the port button, the port's events, a port that disappears and comes back,
// and the port list.
#include "uMain.h"

#include "uDialogs.h"
#include "uMyComPort.h"
#include "uPortList.h"
#include "uPortWatch.h"
#include "uWizardRules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

void TfMain::FillPorts(QComboBox *ACombo)
{
    QStringList ports; // an empty list is reported by FormCreate
    // An extra port is there while its path is: a link that went away is no port to choose.
    for (const TPortListEntry &e : PortListEntries())
        if (!e.Extra || QFileInfo::exists(PortPath(e.Name)))
            ports << e.Name;
    ACombo->clear();
    ACombo->addItems(ports);
}

void TfMain::UpdatePortControls()
{
    const bool open = FPort && FPort->Opened();
    bbOpenPort->setText(open ? QStringLiteral("Закрыть") : QStringLiteral("Открыть"));
    lPortStatus->setVisible(!open);
    cbPort->setEnabled(!open);
}

void TfMain::bbOpenPortClick(QObject *ASender)
{
    if (!FPort->Opened()) {
        const QString name = cbPort->currentText();
        TMyDCB &dcb = FPort->Settings();
        dcb.SetBaudRate(OpeningBaudRate(dcb.BaudRate()));
        if (!FPort->Open(name, true) && ASender)
            ShowWarning(FPort->LastErrorStr());
    } else {
        FPort->Close();
    }
    UpdatePortControls();
}

void TfMain::AfterOpen()
{
    FIsUsb = TPortWatcher::IsWatchable(FPort->Port());
    chOverMode->setEnabled(true);
    lSpeed->setText(FPort->ParamsAsString());
    lSpeed->show();
    OverModeAfterOpen();
}

void TfMain::BeforeClose()
{
    if (fClosing)
        return;
    lSpeed->hide();
    OverModeBeforeClose();
    chOverMode->setEnabled(false);
}

void TfMain::DeviceChange()
{
    if ((FWasLost || FPort->Opened()) && FIsUsb) {
        const QString port = FPort->Port();
        const bool present = fPortWatch->IsPresent(port);
        if (present && FWasLost && !FPort->Opened()) {
            // The adapter is back: the port reopens with the settings it had.
            if (FPort->Open(port, true))
                FWasLost = false;
        } else if (!present && FPort->Opened()) {
            FWasLost = true;
            FPort->Close();
        }
        UpdatePortControls();
    }
    RefreshPortList();
}

void TfMain::RefreshPortList()
{
    QString keep = cbPort->currentIndex() >= 0 ? cbPort->currentText() : QString();
    if (keep.isEmpty())
        keep = FPort->Port();
    const QSignalBlocker block(cbPort);
    FillPorts(cbPort);
    cbPort->setCurrentIndex(cbPort->findText(keep));
}
