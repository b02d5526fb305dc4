#include "uMultiWriteList.h"

#include <algorithm>

int TMultiWriteList::Add(uint32_t ID)
{
    int top = 0;
    for (const TMultiWriteRow &r : fRows)
        top = std::max(top, r.Number);
    fRows.append(TMultiWriteRow{top + 1, ID, QString()});
    return Count() - 1;
}

void TMultiWriteList::SetId(int Index, uint32_t ID)
{
    fRows[Index].ID = ID;
    fRows[Index].Vers.clear();
}

int TMultiWriteList::Delete(int Index)
{
    if (Index < 0 || Index >= Count())
        return Count() ? std::min(std::max(Index, 0), Count() - 1) : -1;
    fRows.removeAt(Index);
    if (fRows.isEmpty())
        return -1;
    return std::min(Index, Count() - 1);
}

void TMultiWriteList::ClearVers()
{
    for (TMultiWriteRow &r : fRows)
        r.Vers.clear();
}

QStringList TMultiWriteList::IdTexts() const
{
    QStringList out;
    for (const TMultiWriteRow &r : fRows)
        out << QString::number(r.ID);
    return out;
}

QString FlattenVersText(const QString &Text)
{
    QString s = Text;
    s.replace(u'\n', u' ');
    s.replace(QStringLiteral("\r"), QStringLiteral("; "));
    return s.trimmed();
}

TVersReadOutcome VersReadOutcome(int Answered, int Rows)
{
    if (Answered == 0)
        return TVersReadOutcome::None;
    return Answered >= Rows ? TVersReadOutcome::All : TVersReadOutcome::Some;
}

QString VersReadStatusText(TVersReadOutcome Outcome)
{
    switch (Outcome) {
    case TVersReadOutcome::None:
        return QStringLiteral("Данные не считаны");
    case TVersReadOutcome::All:
        return QStringLiteral("Все данные считаны");
    case TVersReadOutcome::Some:
        break;
    }
    return QStringLiteral("Не все данные считаны");
}

QString DeleteRowQuestion(uint32_t ID)
{
    return QStringLiteral("Вы действительно хотите удалить устройство с ID-номером ") + QString::number(ID) +
           QStringLiteral("?");
}
