// The wizard's steps: leaving the device page and the port page, the way back, the page-entry
// actions, and opening a firmware file.
#include "uMain.h"

#include "uDeviceClass.h"
#include "uDialogSeam.h"
#include "uDialogs.h"
#include "uEnterPmParams.h"
#include "uMyComPort.h"
#include "uPictures.h"
#include "uWizardRules.h"
#include "uWorkstation.h"
#include "ufrDevSelect.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

QWidget *TfMain::ActivePage() const
{
    return PageControl1->currentWidget();
}

bool TfMain::IsProgPage(const QWidget *APage) const
{
    return APage == tsCifProg || APage == tsCifMultiProg || APage == tsCif63723;
}

QString TfMain::PageHint(const QWidget *APage) const
{
    return fHints.value(APage);
}

bool TfMain::PassPanelShown() const
{
    return !pPass->isHidden();
}

void TfMain::GoTo(QWidget *APage, int AStep)
{
    fStep = AStep;
    PageControl1->setCurrentWidget(APage);
}

void TfMain::bbNextClick()
{
    QWidget *page = ActivePage();
    if (IsProgPage(page)) {
        WriteWithConfirm(); // "Далее" reads "Запись" there
    } else if (page == tsSelectDevice) {
        LeaveDevicePage();
    } else if (page == tsComPort) {
        LeavePortPage();
    }
    PageControl1Change();
}

void TfMain::LeaveProgMode()
{
    const QString err = fDevList->LeaveProgramMode();
    if (!err.isEmpty())
        ShowWarning(err);
}

void TfMain::bbBackClick()
{
    if (ActivePage() == fHomePage)
        return;
    if (IsProgPage(ActivePage())) {
        LeaveProgMode();
        GoTo(tsComPort, fStep - 1);
    } else {
        GoTo(fHomePage, 1);
    }
    PageControl1Change();
}

void TfMain::bbHomeClick()
{
    if (ActivePage() == fHomePage)
        return;
    if (IsProgPage(ActivePage()))
        LeaveProgMode();
    GoTo(fHomePage, 1);
    PageControl1Change();
}

void TfMain::SetClassCodeOfFile(TPMDevClass AClass)
{
    fRecent.SetClassCode(eCifFN->text(), PMDevClassCode(AClass));
}

void TfMain::LeaveDevicePage()
{
    const TPMDevClass chosen = frDevSelect->Selected();
    const TDevType type = DevTypeForClass(eCifFN->text().trimmed(), chosen);
    fDevList->SetCurDev(chosen, &type);
    if (chosen == pmdNone)
        return;
    SetClassCodeOfFile(chosen);
    GoTo(tsComPort, fStep + 1);
    frPmP->Prepare(chosen);
    eCifFN->setReadOnly(false);
    chOverMode->setVisible(OverModeVisible(chosen));
    chOverMode->setText(OverModeCaption(chosen, type));
    if (OverModeTickedByType(type)) {
        const QSignalBlocker block(chOverMode); // ticked without its click action
        chOverMode->setChecked(true);
    }
    if (!chOverMode->isVisibleTo(tsComPort)) {
        chOverMode->setChecked(false);
    }
}

void TfMain::PlaceFileLabel(QGroupBox *AHost)
{
    if (lCifFN->parentWidget() != AHost) {
        lCifFN->setParent(AHost);
        AHost->layout()->addWidget(lCifFN);
    }
    const TFileLabel label = FileLabelFor(eCifFN->text().trimmed());
    lCifFN->setText(label.Text);
    lCifFN->setAlignment(label.Centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    lCifFN->show();
    bbWrite->setEnabled(label.Exists);
    bbWrite63723->setEnabled(label.Exists);
}

void TfMain::LeavePortPage()
{
    if (!FPort->Opened()) {
        ShowWarning(QStringLiteral("COM-порт закрыт"));
        return;
    }
    const QString file = eCifFN->text().trimmed();
    if (miMultiProg->isChecked() && file.isEmpty()) {
        ShowWarning(QStringLiteral("Необходимо указать файл прошивки"));
        return;
    }
    if (!file.isEmpty() && !QFileInfo(file).isFile()) {
        ShowWarning(QStringLiteral("Указанный файл не существует"));
        return;
    }
    if (frPmP->IsVisible(frtBSProc)) {
        const TPMDevClass c = ClassWithProcessor(pmdBS, frPmP->BSProcIndex());
        fDevList->SetCurDev(c);
    }
    QString pass;
    (void)frPmP->GetPass(pass); // the kind is read again on the programming page
    const int64_t id = frPmP->DevID();
    if (chOverMode->isVisibleTo(tsComPort) && chOverMode->isChecked() && !OverKeepAliveActive()) {
        if (!SwitchOverMode().isEmpty())
            ShowWarning(QStringLiteral("Не удалось перевести Зирел-738 в режим преобразования"));
    }
    const QString err = fDevList->EnterProgramMode(id, pass);
    if (!err.isEmpty()) {
        fAvrResult = err;
        ShowWarning(err);
        return;
    }
    const TProgPage which = ChooseProgPage(miMultiProg->isChecked(), fDevList->CurDev(), fDevList->CurDevType());
    switch (which) {
    case TProgPage::Multi:
        PlaceFileLabel(gbCifMultiWrite);
        GoTo(tsCifMultiProg, fStep + 1);
        break;
    case TProgPage::Single:
        gbScheme->setVisible(SchemeShown(fDevList->CurDev(), fDevList->CurDevType()));
        PlaceFileLabel(gbCifWrite);
        GoTo(tsCifProg, fStep + 1);
        break;
    case TProgPage::TwoProc:
        PlaceFileLabel(gb63723);
        GoTo(tsCif63723, fStep + 1);
        break;
    }
}

void TfMain::ApplyPassRule()
{
    const bool on = chPass->isChecked();
    ePass->setEnabled(on);
    chAvarPass->setEnabled(on);
    if (!on)
        ePass->clear();
}

void TfMain::PlacePassPanel(QWidget *AHost)
{
    if (pPass->parentWidget() != AHost) {
        pPass->setParent(AHost);
        AHost->layout()->addWidget(pPass);
        AHost->layout()->setAlignment(pPass, Qt::AlignTop | Qt::AlignLeft);
    }
    pPass->show();
}

void TfMain::UpdateTitle()
{
    QWidget *page = ActivePage();
    QString name;
    if (page == tsSelectDevice) {
        name = FileTitleName(eCifFN->text().trimmed());
    } else if (page == tsComPort || IsProgPage(page)) {
        name = PMDevClassName(fDevList->CurDev());
    }
    setWindowTitle(WindowTitle(name));
}

void TfMain::PageControl1Change()
{
    QWidget *page = ActivePage();
    // 1-3.
    UpdateTitle();
    pPonyPort->setVisible(page == tsAVR && fProgType->checkedId() == 3);
    miTestWrite->setVisible(page == tsCifProg && IsInternalWorkstation());
    if (page == tsComPort || IsProgPage(page)) {
        // 4. A write, done or declined, leaves the device and its page as they were: the ID and the
        // password read or typed there stay; only a page entered anew starts from the port page's.
        if (IsProgPage(page) && PassPanelForLoader(fDevList->LoaderVer())) {
            if (page != fEnteredPage) {
                QString pass;
                const bool admin = frPmP->GetPass(pass) == ptAdmin;
                chPass->setChecked(admin);
                ePass->setText(admin ? pass : QString());
            }
            ApplyPassRule();
            PlacePassPanel(page == tsCifMultiProg ? pMultiPass : page == tsCif63723 ? p63723Pass : pCifPass);
        } else {
            pPass->hide();
        }
        if (page != fEnteredPage) {
            const int64_t id = frPmP->DevID();
            eID->setText(id > 0 ? QString::number(id) : QString());
            eID63723->setText(eID->text());
            eID2->setText(SecondProcessorID(eID->text()));
        }
        lVerInfo->clear();
        lVerInfo63723->clear();
        lVerInfo63723_2->clear();
        for (int i = 0; i < lvMultiWrite->topLevelItemCount(); ++i)
            lvMultiWrite->topLevelItem(i)->setText(2, QString());
        if (!FPort->Opened())
            bbOpenPortClick(nullptr);
    } else {
        // 5.
        pPass->hide();
        if (FPort->Opened())
            FPort->Close();
        UpdatePortControls();
    }
    fEnteredPage = page;
    // 6-7.
    bbHome->setEnabled(page != fHomePage);
    bbBack->setEnabled(bbHome->isEnabled());
    pHeader->setText(HeaderText(fStep, PageHint(page)));
    // 8.
    if (IsProgPage(page)) {
        bbNext->setText(QStringLiteral("Запись"));
        bbNext->setToolTip(QStringLiteral("Запись программы в устройство"));
        bbNext->setIcon(Glyph(TGlyph::Write));
        bbNext->setLayoutDirection(Qt::LeftToRight);
        const QPushButton *write = page == tsCifProg ? bbWrite : page == tsCifMultiProg ? bbMultiWrite : bbWrite63723;
        bbNext->setEnabled(write->isEnabled());
    } else {
        bbNext->setText(QStringLiteral("Далее"));
        bbNext->setToolTip(QStringLiteral("Переход к следующему шагу"));
        bbNext->setIcon(Glyph(TGlyph::Next));
        bbNext->setLayoutDirection(Qt::RightToLeft);
        bbNext->setEnabled(true);
        // 9.
        StopOverKeepAlive();
    }
}

void TfMain::AddRecent(const QString &AFileName)
{
    fRecent.AddFile(AFileName);
    RebuildRecentMenu();
}

void TfMain::OpenFirmwareFile(const QString &AFileName)
{
    QString name = AFileName;
    if (name.isEmpty()) {
        // The menu's own dialog; the other callers name the file.
        zdlg::TFileAsk ask;
        ask.Kind = zdlg::TFileAskKind::Open;
        ask.Title = QStringLiteral("Открыть");
        ask.Dir = eCifFN->text();
        ask.Filter = QStringLiteral("Файлы прошивок (*.cif);;Все файлы (*.*)");
        name = zdlg::AskFile(this, ask);
        if (name.isEmpty())
            return;
    }
    if (!QFileInfo(name).isFile()) {
        ShowWarning(QStringLiteral("Файл не найден >> ") + name);
        return;
    }
    AddRecent(name);
    bbHomeClick();
    PageControl1Change();
    eCifFN->setText(name);
    eCifFN->setToolTip(name);
    TDevType type = devNone;
    TPMDevClass devClass = pmdNone;
    if (!DevTypeAndClassFromFileName(name, type, devClass) || devClass == pmdNone) {
        PageControl1Change();
        StatusWarning(QStringLiteral("Не удалось определить тип устройства. Выберите его вручную"));
        return;
    }
    frDevSelect->SetSelected(devClass);
    bbNextClick();
}

void TfMain::sbCifFNClick()
{
    zdlg::TFileAsk ask;
    ask.Kind = zdlg::TFileAskKind::Open;
    ask.Title = QStringLiteral("Файл прошивки");
    ask.Dir = eCifFN->text();
    ask.Filter = QStringLiteral("Файлы прошивок (*.cif)");
    const QString name = zdlg::AskFile(this, ask);
    if (name.isEmpty())
        return;
    eCifFN->setText(name);
    eCifFN->setToolTip(name);
    AddRecent(name);
    SetClassCodeOfFile(fDevList->CurDev());
}

void TfMain::rgProgSourceClick(int AIndex)
{
    if (AIndex == 0) {
        fProgType->button(0)->setChecked(true);
        fProgType->button(0)->setEnabled(true);
        for (int i = 1; i <= 5; ++i)
            fProgType->button(i)->setEnabled(false);
    } else if (AIndex == 1) {
        for (int i = 0; i <= 5; ++i)
            fProgType->button(i)->setEnabled(true);
    }
}
