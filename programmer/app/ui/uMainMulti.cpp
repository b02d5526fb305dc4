// The multi-write page (the list of devices, their versions, the write of them all) and the
// two-processor page (both processors' IDs, versions, read-back and write).
#include "uMain.h"
#include "uMainOps.h"

#include "uDialogs.h"
#include "uIdRules.h"
#include "uMultiWriteList.h"
#include "uWizardRules.h"
#include "uWriteRules.h"

#include <QCheckBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QTreeWidget>

namespace {

// The list view holds the rows; the rules work on the list they make.
TMultiWriteList ListOf(const QTreeWidget *AView)
{
    QVector<TMultiWriteRow> rows;
    for (int i = 0; i < AView->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *it = AView->topLevelItem(i);
        rows.append(TMultiWriteRow{it->text(0).toInt(), it->text(1).toUInt(), it->text(2)});
    }
    return TMultiWriteList(rows);
}

void Show(QTreeWidget *AView, const TMultiWriteList &AList)
{
    AView->clear();
    for (const TMultiWriteRow &r : AList.Rows())
        AView->addTopLevelItem(new QTreeWidgetItem({QString::number(r.Number), QString::number(r.ID), r.Vers}));
}

void Select(QTreeWidget *AView, int AIndex)
{
    QTreeWidgetItem *it = AIndex >= 0 ? AView->topLevelItem(AIndex) : nullptr;
    if (!it)
        return;
    AView->setCurrentItem(it);
    AView->scrollToItem(it);
    AView->setFocus();
}

// Asks until the answer is an ID number or the user cancels.
std::optional<uint32_t> AskId(const QString &ACaption, const QString &APrompt, const QString &APreset)
{
    QString value = APreset;
    for (;;) {
        if (!InputQueryEx(ACaption, APrompt, value))
            return std::nullopt;
        if (const auto id = ParseId32(value))
            return id;
        ShowWarning(QStringLiteral("Введено некорректное значение"));
    }
}

} // namespace

QString TMainOps::MultiWrite(const TIDs &AIDs)
{
    TJournalRec job;
    TPassArray pass;
    SetPass0(pass, 0);
    if (fMain.PassPanelShown() && fMain.chPass->isChecked()) {
        const QString err = ParsePassList(fMain.ePass->text(), pass);
        if (!err.isEmpty())
            return err;
    }
    int32_t size = 0;
    const QString err = PrepareWriteJob(fMain.eCifFN->text().trimmed(), true, job, size);
    if (!err.isEmpty())
        return err;
    job.fPass = pass;
    return RunJob(fMain.Progress(), ptMultiWrite, size,
                  [&](TThEndEvent end) { return new TMultiWriteTh(fMain.Prog(), job, AIDs, size, std::move(end)); });
}

void TMainOps::InitMulti()
{
    // The page's keys, as the window's key preview had them; an edit field keeps its own editing keys.
    const struct
    {
        QKeySequence key;
        void (TfMain::*handler)();
    } keys[] = {{Qt::Key_Return, &TfMain::sbEditIDClick}, {Qt::Key_Enter, &TfMain::sbEditIDClick},
                {Qt::Key_F2, &TfMain::sbEditIDClick},     {Qt::Key_Insert, &TfMain::sbAddIDClick},
                {Qt::Key_Delete, &TfMain::sbDelIDClick}};
    for (const auto &k : keys) {
        auto *sc = new QShortcut(k.key, fMain.tsCifMultiProg);
        sc->setContext(Qt::WidgetWithChildrenShortcut);
        connect(sc, &QShortcut::activated, &fMain, k.handler);
    }
}

void TMainOps::PutId(int ARow)
{
    QTreeWidget *view = fMain.lvMultiWrite;
    TMultiWriteList list = ListOf(view);
    const bool add = ARow < 0;
    const auto id = add ? AskId(QStringLiteral("Добавление устройства"), QStringLiteral("Введите ID-номер устройства"), QString())
                        : AskId(QStringLiteral("Редактирование ID-номера"),
                                QStringLiteral("Введите новый ID-номер устройства"), QString::number(list.Rows()[ARow].ID));
    if (!id)
        return;
    if (add)
        ARow = list.Add(*id);
    else
        list.SetId(ARow, *id);
    Show(view, list);
    Select(view, ARow);
}

void TMainOps::WriteIdTexts(const QStringList &AIds)
{
    TIDs ids;
    QString err = ParseIdList(AIds, ids);
    if (err.isEmpty())
        err = MultiWrite(ids);
    if (err.isEmpty())
        ShowInfo(wr::kProgramWritten);
    else
        ShowWarning(err);
}

void TfMain::sbAddIDClick()
{
    fOps->PutId(-1);
}

void TfMain::sbEditIDClick()
{
    const int row = lvMultiWrite->indexOfTopLevelItem(lvMultiWrite->currentItem());
    if (row >= 0)
        fOps->PutId(row);
}

void TfMain::sbDelIDClick()
{
    const int row = lvMultiWrite->indexOfTopLevelItem(lvMultiWrite->currentItem());
    if (row < 0)
        return;
    TMultiWriteList list = ListOf(lvMultiWrite);
    if (!AskYesNo(DeleteRowQuestion(list.Rows()[row].ID)))
        return;
    const int next = list.Delete(row);
    Show(lvMultiWrite, list);
    Select(lvMultiWrite, next);
}

void TfMain::PngSpeedButton1Click()
{
    TMultiWriteList list = ListOf(lvMultiWrite);
    list.ClearVers();
    Show(lvMultiWrite, list);
    lvMultiWrite->repaint();
    int answered = 0;
    for (int i = 0; i < list.Count(); ++i) {
        QString text;
        const QString err = fOps->ReadVersFor(QString::number(list.Rows()[i].ID), text);
        if (err.isEmpty())
            ++answered;
        list.SetVers(i, FlattenVersText(err.isEmpty() ? text : err));
        lvMultiWrite->topLevelItem(i)->setText(2, list.Rows()[i].Vers);
    }
    const TVersReadOutcome outcome = VersReadOutcome(answered, list.Count());
    const QString status = VersReadStatusText(outcome);
    if (outcome == TVersReadOutcome::None)
        StatusError(status);
    else if (outcome == TVersReadOutcome::All)
        StatusInfo(status);
    else
        StatusWarning(status);
}

void TfMain::bbMultiWriteClick()
{
    fOps->WriteIdTexts(ListOf(lvMultiWrite).IdTexts());
}

void TfMain::eID63723Change()
{
    eID2->setText(SecondProcessorID(eID63723->text()));
}

void TfMain::bbGetID63723Click()
{
    fOps->ReadIdInto(eID63723);
}

void TfMain::bbGerVer63723Click()
{
    if (eID63723->text().isEmpty())
        bbGetID63723Click();
    if (eID63723->text().isEmpty())
        return;
    (void)fOps->ReadVersInto(eID63723->text(), lVerInfo63723);
    if (!eID2->text().isEmpty())
        (void)fOps->ReadVersInto(eID2->text(), lVerInfo63723_2);
    else
        lVerInfo63723_2->setText(QStringLiteral("Не указан ID-номер"));
}

void TfMain::bbRead63723Click()
{
    fOps->Read63723Menu()->popup(QCursor::pos());
}

void TfMain::bbWrite63723Click()
{
    fOps->WriteIdTexts({eID63723->text(), eID2->text()});
}
