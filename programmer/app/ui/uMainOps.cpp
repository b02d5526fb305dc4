// The operations of the programming pages: ID, versions, the authenticity stamp, read-back, the
// single write and its confirmation, the test write, and the windows they open. The rules they follow
// live in the core (uWriteRules, uIdRules, uVerReport, uAuthStamp, uTestWrite); this file collects
// the user's input, calls the loader and shows the outcome. The multi-write and two-processor pages
// are in uMainMulti.cpp, pass-through in uMainOver.cpp.
#include "uMain.h"
#include "uMainOps.h"
#include "uMainBackup.h"

#include "u63718.h"
#include "uAbout.h"
#include "uAuthStamp.h"
#include "uCompareFiles.h"
#include "uDeviceClass.h"
#include "uDialogSeam.h"
#include "uDialogs.h"
#include "uIdRules.h"
#include "uOpsPictures.h"
#include "uProgress.h"
#include "uShell.h"
#include "uTestWrite.h"
#include "uThRead.h"
#include "uVerInfo.h"
#include "uVerReport.h"
#include "uWriteRules.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QThread>
#include <QTreeWidget>

namespace {

// ID fields take digits only; editing keys, copy and paste pass.
class TIdKeyFilter : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, e);
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->text().isEmpty() || k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete ||
            k->matches(QKeySequence::Copy) || k->matches(QKeySequence::Paste))
            return false;
        return !(k->text().size() == 1 && IsIdFieldChar(k->text()[0]));
    }
};

// A label or picture that opens something on a click, or on Enter or Space when it has the focus.
class TClickFilter : public QObject
{
public:
    TClickFilter(QObject *parent, std::function<void()> f) : QObject(parent), fOnClick(std::move(f)) {}
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
            fOnClick();
            return true;
        }
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                fOnClick();
                return true;
            }
        }
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<void()> fOnClick;
};

} // namespace

// The next job never meets the last one's ending: the wait lasts until the thread has let go.
QString RunJob(TfProgress &AProgress, TProgressType AType, int32_t ASize,
               const std::function<TBaseTh *(TThEndEvent)> &AMake)
{
    auto released = std::make_shared<bool>(false);
    TBaseTh *th = AMake([&AProgress](TBaseTh *t) { AProgress.JobEnded(t->Result()); });
    th->SetOnReleased([released] { *released = true; });
    const QString result = AProgress.Execute(AType, ASize);
    while (!*released) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return result;
}

void ShowReadError(const QString &AErr)
{
    if (!IsStatusOnlyError(AErr))
        ShowWarning(AErr);
}

// ---- TMainOps ---------------------------------------------------------------------------------

bool TOverModeCheckBox::Checked() const
{
    return fBox->isChecked();
}

bool TOverModeCheckBox::Shown() const
{
    return fBox->isVisibleTo(fPage);
}

QString TOverModeCheckBox::Caption() const
{
    return fBox->text();
}

void TOverModeCheckBox::SetCheckedSilently(bool V)
{
    const QSignalBlocker block(fBox);
    fBox->setChecked(V);
}

TMainOps::TMainOps(TfMain &AMain)
    : QObject(&AMain), fMain(AMain), fBox(AMain.chOverMode, AMain.tsComPort),
      fOver(new TOverMode(AMain.Port(), fBox, this)), fRead63723Menu(new QMenu(&AMain))
{
    fRead63723Menu->setObjectName(QStringLiteral("pmRead63723"));
    fRead63723Menu->addAction(QStringLiteral("Процессор 1"), this,
                              [this] { ReadBack(fMain.eID63723->text(), fMain.lVerInfo63723->text()); });
    fRead63723Menu->addAction(QStringLiteral("Процессор 2"), this,
                              [this] { ReadBack(fMain.eID2->text(), fMain.lVerInfo63723_2->text()); });
}

void TMainOps::SetStamp(int AIndex, const QString &AHint)
{
    fStampIndex = AIndex;
    const QPixmap p = StampPicture(AIndex);
    if (p.isNull())
        fMain.pbStamp->clear();
    else
        fMain.pbStamp->setPixmap(p);
    fMain.lVerInfo->setToolTip(AHint);
    fMain.pbStamp->setToolTip(AHint);
    fMain.pbStamp->setAccessibleDescription(AHint);
}

void TMainOps::ReadBack(const QString &AIdText, const QString &AVersText)
{
    const QString proposed = ProposedFileName(AVersText);
    const auto id = ParseDeviceId(AIdText);
    if (!id) {
        ShowWarning(wr::kBadId);
        return;
    }
    zdlg::TFileAsk ask;
    ask.Kind = zdlg::TFileAskKind::Save;
    ask.Title = QStringLiteral("Сохранение программы");
    ask.Dir = proposed;
    ask.Filter = kCifSaveFilter;
    QString file = zdlg::AskFile(&fMain, ask);
    if (file.isEmpty())
        return; // "Не выбран файл" is not shown
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".cif");
    // The program goes into a file beside the chosen one and takes its name only when it is whole, so
    // a broken read never leaves a half file (or spoils an older one) under that name.
    const QString part = file + QStringLiteral(".part");
    const int32_t length = ReadBackLength(fMain.DevList().CurDevType());
    QString err = RunJob(fMain.Progress(), ptRead, length, [&](TThEndEvent end) {
        return new TReadTh(fMain.Prog(), part, *id, length, std::move(end));
    });
    if (err.isEmpty() && QFile::exists(file) && !QFile::remove(file))
        err = QStringLiteral("Не удалось заменить файл ") + QDir::toNativeSeparators(file);
    if (err.isEmpty() && !QFile::rename(part, file))
        err = QStringLiteral("Не удалось сохранить файл ") + QDir::toNativeSeparators(file);
    if (!err.isEmpty()) {
        QFile::remove(part);
        if (err != wr::kNoFile)
            ShowWarning(err);
        return;
    }
    if (AskYesNo(QStringLiteral("Программа успешно считана. Открыть папку с файлом?")))
        ShellShowFile(file);
}

// ---- TfMain -----------------------------------------------------------------------------------

void TfMain::InitOps()
{
    fOps = new TMainOps(*this);
    auto *digits = new TIdKeyFilter(this);
    for (QLineEdit *e : {eID, eID63723, eID2})
        e->installEventFilter(digits);
    // A device's text is shown as it came, never read as markup.
    for (QLabel *l : {lVerInfo, lVerInfo63723, lVerInfo63723_2}) {
        l->setTextFormat(Qt::PlainText);
        l->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(l, &QWidget::customContextMenuRequested, this, [this, l](const QPoint &pos) {
            fCopySource = l;
            QMenu menu(this);
            menu.addAction(QStringLiteral("Копировать"), this,
                           [l] { QGuiApplication::clipboard()->setText(l->text()); });
            menu.exec(l->mapToGlobal(pos));
        });
    }
    lVerInfo->installEventFilter(new TClickFilter(lVerInfo, [this] { pbStampClick(); }));
    pbStamp->installEventFilter(new TClickFilter(pbStamp, [this] { pbStampClick(); }));
    pbStamp->setFocusPolicy(Qt::StrongFocus);
    fOps->InitMulti();
    fOps->InitOver();
    InitBackup(*this);
}

void TMainOps::ReadIdInto(QLineEdit *AEdit)
{
    uint32_t id = 0;
    const QString err = fMain.Prog().GetID(id, false);
    if (!err.isEmpty()) {
        AEdit->clear();
        ShowReadError(err);
        fMain.StatusError(QStringLiteral("ID-номер не считан"));
        return;
    }
    AEdit->setText(QString::number(id));
    fMain.StatusInfo(QStringLiteral("ID-номер успешно считан"));
}

void TfMain::bbGetIDClick()
{
    fOps->ReadIdInto(eID);
}

QString TMainOps::ReadVersFor(const QString &AIdText, QString &AText)
{
    AText.clear();
    const auto id = ParseDeviceId(AIdText);
    if (!id)
        return wr::kBadIdValue;
    QString text;
    const QString err = fMain.Prog().GetVers(*id, text);
    if (err.isEmpty())
        AText = text.trimmed();
    return err;
}

bool TMainOps::ReadVersInto(const QString &AIdText, QLabel *ALabel)
{
    QString text;
    const QString err = ReadVersFor(AIdText, text);
    if (!err.isEmpty()) {
        ALabel->clear();
        ShowReadError(err);
        fMain.StatusError(QStringLiteral("Нет информации о версиях"));
        return false;
    }
    ALabel->setText(text);
    ALabel->setStyleSheet(IsNotForCustomer(text) ? QStringLiteral("color: red;") : QString());
    fMain.StatusInfo(QStringLiteral("Информация о версиях считана"));
    return true;
}

void TfMain::bbGetVerClick()
{
    if (eID->text().isEmpty())
        bbGetIDClick();
    if (eID->text().isEmpty())
        return;
    if (fOps->ReadVersInto(eID->text(), lVerInfo)) {
        miCheckIdentClick();
        StatusInfo(QStringLiteral("Информация о версиях считана"));
    } else {
        fOps->SetStamp(siNone, QString());
    }
    pbStamp->setToolTip(lVerInfo->toolTip());
}

void TfMain::miCheckIdentClick()
{
    if (eID->text().isEmpty())
        bbGetIDClick();
    if (eID->text().isEmpty())
        return;
    const TAuthStamp r = RunAuthCheck(fProg, eID->text());
    if (!r.Error.isEmpty())
        ShowWarning(r.Error);
    if (r.Done)
        fOps->SetStamp(r.Image, r.Hint);
}

void TfMain::pbStampClick()
{
    if (lVerInfo->text().isEmpty())
        return;
    auto *w = new TfVerInfo(this);
    fOps->SetLastReport(w);
    w->Execute(lVerInfo->text(), StampPicture(fOps->StampIndex()));
}

void TfMain::bbReadClick()
{
    fOps->ReadBack(eID->text(), lVerInfo->text());
}

bool TfMain::WriteCif(QString &AErr, bool &ALoader)
{
    ALoader = false;
    const auto id = ParseId32(eID->text());
    if (!id) {
        AErr = wr::kBadId;
        return false;
    }
    TJournalRec job;
    int32_t pass = 0;
    if (PassPanelShown() && chPass->isChecked()) {
        AErr = ParseSinglePassword(ePass->text(), pass);
        if (!AErr.isEmpty())
            return false;
    }
    SetPass0(job.fPass, pass);
    int32_t size = 0;
    bool loader = false;
    AErr = PrepareWriteJob(eCifFN->text().trimmed(), false, job, size, &loader);
    if (!AErr.isEmpty())
        return false;
    job.DevID = *id;
    job.isExPass = chAvarPass->isChecked();
    AErr = RunJob(Progress(), ptWrite, size,
                  [&](TThEndEvent end) { return new TWriteTh(fProg, job, size, std::move(end)); });
    if (!AErr.isEmpty())
        return false;
    ALoader = loader;
    AErr = loader ? wr::kLoaderWritten : wr::kProgramWritten;
    return true;
}

void TfMain::bbWriteClick()
{
    QString text;
    bool loader = false;
    if (!WriteCif(text, loader)) {
        ShowWarning(text);
        return;
    }
    if (loader)
        text += wr::kBackToWork;
    ShowInfo(text);
    if (loader)
        bbBackClick();
}

void TfMain::WriteWithConfirm()
{
    QWidget *page = ActivePage();
    const bool loader = page != tsAVR && FileIsLoader(eCifFN->text().trimmed());
    if (page == tsCifProg && !loader && CanBackup()) {
        if (!ParseInt64(eID->text()))
            bbGetIDClick();
        if (ParseInt64(eID->text()))
            fBackup->Open();
        else
            ShowWarning(QStringLiteral("Введите ID-номер устройства"));
        return;
    }
    if (!AskYesNo(WriteConfirmText(loader), wr::kAskCaption))
        return;
    if (page == tsCifProg)
        bbWriteClick();
    else if (page == tsCifMultiProg)
        bbMultiWriteClick();
    else if (page == tsCif63723)
        bbWrite63723Click();
}

void TfMain::miTestWriteClick()
{
    QString answer;
    if (!InputQueryEx(QStringLiteral("Тест многократной записи"), QStringLiteral("Введите кол-во попыток записи прошивки"),
                      answer))
        return;
    const auto count = ParseTestWriteCount(answer);
    if (!count) {
        ShowWarning(QStringLiteral("Введено недопустимое значение"));
        return;
    }
    TfProgress &p = Progress();
    p.lTryCnt->show();
    p.lErrCnt->show();
    p.lErrCnt->setText(TestErrText(0));
    TTestWriteHooks hooks;
    hooks.OnAttempt = [&p](int i, int n) { p.lTryCnt->setText(TestTryText(i, n)); };
    hooks.WriteOnce = [this] {
        QString err;
        bool loader = false;
        return WriteCif(err, loader) ? QString() : err;
    };
    hooks.OnError = [&p](const TTestWriteReport &r) {
        p.lErrCnt->setText(TestErrText(r.Errors));
        p.lErrCnt->setToolTip(r.Hint);
    };
    const TTestWriteReport r = RunTestWrites(*count, hooks);
    p.lTryCnt->hide();
    p.lErrCnt->hide();
    p.lErrCnt->setToolTip(QString());
    if (r.Passed())
        ShowInfo(r.Summary());
    else
        ShowWarning(r.Summary());
}

void TfMain::miCompareFilesClick()
{
    TfCompareFiles w(this);
    zdlg::ExecModal(w);
}

void TfMain::miAboutClick()
{
    auto *about = new TAboutBox(this);
    about->ShowCentred();
}

void TfMain::gbSchemeClick()
{
    Tf63718 w(this);
    zdlg::ExecModal(w);
}
