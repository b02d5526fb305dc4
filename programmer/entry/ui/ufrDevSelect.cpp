#include "ufrDevSelect.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <iterator>

namespace {

struct TCellRow
{
    TPMDevClass dev;
    int imIndex;
    const char *txt;
};

// The cells filling the rows left to right; the eighth stays empty.
// clang-format off
const TCellRow kCells[] = {
    {pmdOU,    2, "Отсчётное устройство, блок управления"},
    {pmdPults, 3, "Пульт, контроллер, миникомпьютер"},
    {pmdBS,    4, "Блок\rсопряжения"},
    {pmdMR,    5, "Модуль расширения, частотный преобразователь"},
    {pmdTablo, 6, "Модуль\rиндикации"},
    {pmd803,   7, "Зирел-803"},
    {pmdOther, 8, "Другое\rустройство"},
};
// clang-format on

constexpr int kColumns = 4;
constexpr int kImageTop = 5;
constexpr int kCaptionGap = 5;
constexpr int kCaptionInset = 1;
constexpr int kRowExtra = 10;
constexpr int kFocusRadius = 20;
const QSize kDesignSize(520, 320);

QString Shown(const QString &txt)
{
    QString s = txt;
    return s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

constexpr int kTextFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

class TCellDelegate : public QStyledItemDelegate
{
public:
    explicit TCellDelegate(TfrDevSelect *frame) : QStyledItemDelegate(frame), fFrame(frame) {}

    // vdtListDrawNode
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const TRecInfo *cell = fFrame->CellAt(index.row(), index.column());
        if (!cell || cell->dev == pmdNone)
            return;
        const bool focused = fFrame->vdtList->currentIndex() == index;
        const QRect r = option.rect;
        p->save();
        int top = r.top() + kImageTop;
        if (cell->imIndex >= 0 && cell->imIndex < fFrame->Images().size()) {
            const QPixmap &img = fFrame->Images()[cell->imIndex];
            p->drawPixmap(r.left() + (r.width() - img.width()) / 2, top, img);
            top += img.height();
        }
        const QRect text(r.left() + kCaptionInset, top + kCaptionGap, r.width() - 2 * kCaptionInset,
                         r.bottom() - top - kCaptionGap);
        p->setPen(focused ? QColor(Qt::blue) : option.palette.color(QPalette::WindowText));
        p->drawText(text, kTextFlags, Shown(cell->txt));
        if (focused) {
            p->setRenderHint(QPainter::Antialiasing);
            p->setPen(QPen(QColor(Qt::blue), 1));
            p->setBrush(Qt::NoBrush);
            p->drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), kFocusRadius, kFocusRadius);
        }
        p->restore();
    }

private:
    TfrDevSelect *fFrame;
};

} // namespace

TfrDevSelect::TfrDevSelect(QWidget *AOwner, const QList<QPixmap> &AImages) : QFrame(AOwner), fImages(AImages)
{
    setObjectName(QStringLiteral("frDevSelect"));
    vdtList = new QTableWidget(this);
    vdtList->setAccessibleName(QStringLiteral("Класс устройства"));
    vdtList->setObjectName(QStringLiteral("vdtList"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(vdtList);
    vdtList->horizontalHeader()->hide();
    vdtList->verticalHeader()->hide();
    vdtList->setShowGrid(false);
    vdtList->setSelectionMode(QAbstractItemView::NoSelection);
    vdtList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vdtList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vdtList->setItemDelegate(new TCellDelegate(this));
    vdtList->installEventFilter(this);
    // The columns share the viewport's width, known only once the viewport itself has been resized.
    vdtList->viewport()->installEventFilter(this);

    // Creation: the cells, a new row every four.
    vdtList->clear();
    vdtList->setColumnCount(kColumns);
    for (std::size_t i = 0; i < std::size(kCells); ++i) {
        if (i % kColumns == 0)
            fRows.push_back(TRec{});
        fRows.back()[i % kColumns] = TRecInfo{kCells[i].dev, kCells[i].imIndex, QString::fromUtf8(kCells[i].txt)};
    }
    vdtList->setRowCount(int(fRows.size()));
    for (int r = 0; r < vdtList->rowCount(); ++r)
        for (int c = 0; c < kColumns; ++c) {
            auto *item = new QTableWidgetItem;
            // An empty cell can be neither clicked into nor reached by the keys.
            item->setFlags(fRows[size_t(r)][size_t(c)].dev == pmdNone ? Qt::NoItemFlags : Qt::ItemIsEnabled);
            // The cells are drawn; a screen reader reads the caption drawn in them.
            item->setData(Qt::AccessibleTextRole, QString(fRows[size_t(r)][size_t(c)].txt).replace(QLatin1Char('\r'), QLatin1Char(' ')));
            vdtList->setItem(r, c, item);
        }

    resize(kDesignSize);
    FrameResize();
    // Every row as tall as the tallest caption (wrapped in column 0 less a pixel each side) plus the picture.
    const int width = vdtList->columnWidth(0) - 2 * kCaptionInset;
    int tallest = 0;
    for (const TRec &row : fRows)
        for (const TRecInfo &cell : row)
            if (cell.dev != pmdNone)
                tallest = std::max(tallest, fontMetrics().boundingRect(QRect(0, 0, width, 10000), kTextFlags, Shown(cell.txt)).height());
    int imageHeight = 0;
    for (const QPixmap &img : fImages)
        imageHeight = std::max(imageHeight, img.height());
    fNodeHeight = tallest + imageHeight + kRowExtra;
    vdtList->verticalHeader()->setDefaultSectionSize(fNodeHeight);
    for (int r = 0; r < vdtList->rowCount(); ++r)
        vdtList->setRowHeight(r, fNodeHeight);

    // Nothing is focused until the user or the program picks a cell (also when the list gets the focus).
    vdtList->setCurrentIndex(QModelIndex());
    connect(vdtList, &QTableWidget::cellDoubleClicked, this, &TfrDevSelect::vdtListNodeDblClick);
    connect(vdtList, &QTableWidget::currentCellChanged, this, [this](int row, int column, int prevRow, int prevColumn) {
        if (row >= 0 && !vdtListFocusChanging(row, column)) {
            const QSignalBlocker block(vdtList);
            vdtList->setCurrentCell(prevRow, prevColumn);
        }
        vdtList->viewport()->update();
    });
}

const TRecInfo *TfrDevSelect::CellAt(int row, int column) const
{
    if (row < 0 || column < 0 || row >= int(fRows.size()) || column >= kColumns)
        return nullptr;
    return &fRows[size_t(row)][size_t(column)];
}

bool TfrDevSelect::vdtListFocusChanging(int row, int column) const
{
    const TRecInfo *cell = CellAt(row, column);
    return cell && cell->dev != pmdNone;
}

TPMDevClass TfrDevSelect::Selected() const
{
    const QModelIndex i = vdtList->currentIndex();
    const TRecInfo *cell = i.isValid() ? CellAt(i.row(), i.column()) : nullptr;
    return cell ? cell->dev : pmdNone;
}

void TfrDevSelect::SetSelected(TPMDevClass AValue)
{
    if (AValue == pmdNone) {
        vdtList->setCurrentIndex(QModelIndex());
        vdtList->viewport()->update();
        return;
    }
    for (int r = 0; r < int(fRows.size()); ++r)
        for (int c = 0; c < kColumns; ++c)
            if (fRows[size_t(r)][size_t(c)].dev == AValue) {
                vdtList->setCurrentCell(r, c);
                return;
            }
}

void TfrDevSelect::Next()
{
    if (FOnNext)
        FOnNext();
}

void TfrDevSelect::vdtListNodeDblClick(int row, int column)
{
    if (vdtListFocusChanging(row, column))
        Next();
}

void TfrDevSelect::resizeEvent(QResizeEvent *e)
{
    QFrame::resizeEvent(e);
    FrameResize();
}

void TfrDevSelect::FrameResize()
{
    const int w = vdtList->viewport()->width() > 0 ? vdtList->viewport()->width() : width();
    for (int c = 0; c < kColumns; ++c)
        vdtList->setColumnWidth(c, w / kColumns);
}

// vdtListKeyPress: Enter goes on, and the key goes no further.
bool TfrDevSelect::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == vdtList->viewport() && event->type() == QEvent::Resize)
        FrameResize();
    if (watched == vdtList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Next();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}
