#pragma once
// The devices of a multi-write: one row each, with the number it got when it was added, its ID and
// the versions it last answered.

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>

struct TMultiWriteRow
{
    int Number = 0; // shown as the row's caption; kept when rows before it are deleted
    uint32_t ID = 0;
    QString Vers;
};

class TMultiWriteList
{
public:
    TMultiWriteList() = default;
    explicit TMultiWriteList(QVector<TMultiWriteRow> ARows) : fRows(std::move(ARows)) {}

    const QVector<TMultiWriteRow> &Rows() const { return fRows; }
    int Count() const { return int(fRows.size()); }

    // A new row numbered one above the highest number in the list, so no two rows share a caption.
    int Add(uint32_t ID);
    // A new ID clears the versions read for the old one.
    void SetId(int Index, uint32_t ID);
    // Returns the row to select afterwards: the one now at the same index, or the last row; -1 when
    // the list is empty.
    int Delete(int Index);
    void SetVers(int Index, const QString &Vers) { fRows[Index].Vers = Vers; }
    void ClearVers();
    QStringList IdTexts() const;

private:
    QVector<TMultiWriteRow> fRows;
};

// A versions answer (or error text) as one row shows it: line feeds become blanks, carriage returns
// "; ".
[[nodiscard]] QString FlattenVersText(const QString &Text);

// The status after reading the versions of every row: counts of answers and of rows.
enum class TVersReadOutcome { None, All, Some };
[[nodiscard]] TVersReadOutcome VersReadOutcome(int Answered, int Rows);
[[nodiscard]] QString VersReadStatusText(TVersReadOutcome Outcome);

// The question before a row is deleted.
[[nodiscard]] QString DeleteRowQuestion(uint32_t ID);
