#pragma once
// The device-class selection frame of the first wizard page: a grid of owner-drawn cells, four a row,
// each a class with its picture and caption.

#include "uPMDevClass.h"

#include <QFrame>
#include <QList>
#include <QPixmap>

#include <array>
#include <functional>
#include <vector>

class QTableWidget;

struct TRecInfo
{
    TPMDevClass dev = pmdNone; // pmdNone: an empty cell
    int imIndex = -1;          // index into the main window's image list
    QString txt;               // a carriage return breaks the line
};
using TRec = std::array<TRecInfo, 4>;

class TfrDevSelect : public QFrame
{
    Q_OBJECT
public:
    // AImages: the main window's image list.
    explicit TfrDevSelect(QWidget *AOwner = nullptr, const QList<QPixmap> &AImages = {});

    TPMDevClass Selected() const;
    void SetSelected(TPMDevClass AValue);
    // Runs the main window's "Далее".
    void Next();
    void SetOnNext(std::function<void()> ANext) { FOnNext = std::move(ANext); }

    QTableWidget *vdtList;
    const std::vector<TRec> &Rows() const { return fRows; }
    const QList<QPixmap> &Images() const { return fImages; }
    int DefaultNodeHeight() const { return fNodeHeight; }
    // Whether focus may move to a cell: only to one with a class.
    bool vdtListFocusChanging(int row, int column) const;
    const TRecInfo *CellAt(int row, int column) const;

protected:
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FrameResize();
    void vdtListNodeDblClick(int row, int column);

    std::vector<TRec> fRows;
    QList<QPixmap> fImages;
    int fNodeHeight = 0;
    std::function<void()> FOnNext;
};
