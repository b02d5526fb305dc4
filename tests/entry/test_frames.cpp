// The selection and parameter frames and the list view with wide hints, on the offscreen platform.
#include "uEnterPmParams.h"
#include "ufrDevSelect.h"
#include "uWideHintListView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

namespace {

QList<QPixmap> Images()
{
    QList<QPixmap> list;
    for (int i = 0; i < 9; ++i) {
        QPixmap p(32, 32);
        p.fill(Qt::darkGray);
        list << p;
    }
    return list;
}

bool HasBlue(const QImage &img)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.blue() > 200 && c.red() < 60 && c.green() < 60)
                return true;
        }
    return false;
}

} // namespace

TEST(DevSelectFrame, FocusOnlyOnClassCellsAndSelectedFollowsIt)
{
    TfrDevSelect fr(nullptr, Images());
    fr.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fr));
    EXPECT_EQ(fr.Selected(), pmdNone) << "nothing focused";
    const TPMDevClass grid[2][4] = {{pmdOU, pmdPults, pmdBS, pmdMR}, {pmdTablo, pmd803, pmdOther, pmdNone}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(fr.CellAt(r, c)->dev, grid[r][c]);
    EXPECT_EQ(fr.CellAt(0, 2)->txt, QString::fromUtf8("Блок\rсопряжения"));
    EXPECT_EQ(fr.CellAt(0, 2)->imIndex, 4);

    fr.SetSelected(pmdOther);
    EXPECT_EQ(fr.vdtList->currentRow(), 1);
    EXPECT_EQ(fr.vdtList->currentColumn(), 2);
    // The empty cell takes the focus neither by a click, nor by the keys, nor when told to.
    const QRect empty = fr.vdtList->visualItemRect(fr.vdtList->item(1, 3));
    QTest::mouseClick(fr.vdtList->viewport(), Qt::LeftButton, {}, empty.center());
    EXPECT_EQ(fr.Selected(), pmdOther);
    fr.vdtList->setFocus();
    QTest::keyClick(fr.vdtList, Qt::Key_Right);
    EXPECT_EQ(fr.Selected(), pmdOther);
    fr.vdtList->setCurrentCell(1, 3);
    EXPECT_EQ(fr.Selected(), pmdOther);
    QTest::keyClick(fr.vdtList, Qt::Key_Up);
    EXPECT_EQ(fr.Selected(), pmdBS);
    fr.SetSelected(pmdNone);
    EXPECT_EQ(fr.Selected(), pmdNone);
    EXPECT_FALSE(fr.vdtList->currentIndex().isValid());

    // Rows as tall as the tallest caption plus the picture and 10; columns share the width.
    for (int r = 0; r < 2; ++r)
        EXPECT_EQ(fr.vdtList->rowHeight(r), fr.DefaultNodeHeight());
    EXPECT_GT(fr.DefaultNodeHeight(), 32 + 10 + fr.fontMetrics().height());
    fr.resize(800, 400);
    QApplication::processEvents();
    EXPECT_EQ(fr.vdtList->columnWidth(0), fr.vdtList->viewport()->width() / 4);
}

TEST(DevSelectFrame, EnterAndDoubleClickGoOnAndTheFocusedCellIsDrawnBlue)
{
    TfrDevSelect fr(nullptr, Images());
    int next = 0;
    fr.SetOnNext([&next] { ++next; });
    fr.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fr));
    fr.SetSelected(pmdMR);
    fr.vdtList->setFocus();
    QTest::keyClick(fr.vdtList, Qt::Key_Return);
    EXPECT_EQ(next, 1);
    const QRect tablo = fr.vdtList->visualItemRect(fr.vdtList->item(1, 0));
    QTest::mouseClick(fr.vdtList->viewport(), Qt::LeftButton, {}, tablo.center());
    QTest::mouseDClick(fr.vdtList->viewport(), Qt::LeftButton, {}, tablo.center());
    EXPECT_EQ(next, 2);
    EXPECT_EQ(fr.Selected(), pmdTablo);
    const QRect empty = fr.vdtList->visualItemRect(fr.vdtList->item(1, 3));
    QTest::mouseDClick(fr.vdtList->viewport(), Qt::LeftButton, {}, empty.center());
    EXPECT_EQ(next, 2) << "an empty cell does not go on";

    const QImage shot = fr.vdtList->viewport()->grab().toImage();
    EXPECT_TRUE(HasBlue(shot.copy(tablo))) << "frame and caption of the focused cell";
    EXPECT_FALSE(HasBlue(shot.copy(fr.vdtList->visualItemRect(fr.vdtList->item(0, 0)))));
    EXPECT_FALSE(HasBlue(shot.copy(empty)));
}

TEST(EnterPmParamsFrame, PartsShownPerClassInTheirOrder)
{
    TfrEnterPmParams fr;
    fr.resize(400, 500);
    fr.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fr));
    QWidget *parts[] = {fr.pDevID, fr.pAdminPass, fr.p738, fr.rg765Proc, fr.lInfo};
    struct
    {
        TPMDevClass devClass;
        std::array<bool, 5> shown;
    } cases[] = {
        {pmdNone, {0, 0, 0, 0, 0}},  {pmdOther, {0, 0, 0, 0, 0}}, {pmdOU, {1, 1, 0, 0, 0}},
        {pmdPults, {0, 0, 1, 0, 0}}, {pmdBS, {0, 0, 0, 1, 0}},    {pmdBSx2, {0, 0, 0, 1, 0}},
        {pmdMR, {1, 0, 0, 0, 0}},    {pmdTablo, {0, 0, 0, 0, 0}}, {pmd803, {0, 0, 0, 0, 1}},
    };
    for (const auto &c : cases) {
        fr.Prepare(c.devClass);
        QApplication::processEvents();
        int lastTop = -1;
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(!parts[i]->isHidden(), c.shown[size_t(i)]) << PMDevClassCode(c.devClass).toStdString() << " part " << i;
            if (!parts[i]->isHidden()) {
                EXPECT_GT(parts[i]->y(), lastTop) << "shown parts keep their order from the top";
                lastTop = parts[i]->y();
            }
        }
        EXPECT_EQ(fr.IsVisible(frtOUPass), c.shown[0]);
        EXPECT_EQ(fr.IsVisible(frtMRPass), c.shown[0]);
        EXPECT_EQ(fr.IsVisible(frt738Pass), c.shown[2]);
        EXPECT_EQ(fr.IsVisible(frtBSProc), c.shown[3]);
    }
    EXPECT_THROW((void)fr.IsVisible(frtInfo), std::runtime_error);
    fr.Prepare(pmdBSx2);
    EXPECT_EQ(fr.BSProcIndex(), 1);
    fr.Prepare(pmdBS);
    EXPECT_EQ(fr.BSProcIndex(), 0);
    EXPECT_EQ(ClassWithProcessor(pmdBS, 0), pmdBS);
    fr.SetBSProcIndex(1);
    EXPECT_EQ(ClassWithProcessor(pmdBS, fr.BSProcIndex()), pmdBSx2);
    fr.Prepare(pmd803);
    EXPECT_TRUE(fr.lInfo->text().startsWith(QString::fromUtf8("Внимание! Для программирования данного устройства")));
    EXPECT_EQ(fr.lInfo->palette().color(QPalette::WindowText), QColor(Qt::red));
}

TEST(EnterPmParamsFrame, PasswordsAndId)
{
    TfrEnterPmParams fr;
    struct
    {
        TPMDevClass devClass;
        const char *id, *admin, *pass738;
        TPassType kind;
        const char *pass;
        int64_t devId;
    } cases[] = {
        {pmdOU, "4660", "55", "66", ptAdmin, "55", 4660},
        {pmdOU, "abc", "", "66", ptNone, "", 0},
        {pmdMR, "17", "55", "66", ptAdmin, "55", 17}, // the hidden administrator edit still answers
        {pmdPults, "17", "55", "66", ptCrypt, "66", 0},
        {pmdPults, "17", "55", "", ptNone, "", 0},
        {pmdBS, "17", "55", "66", ptNone, "", 0},
    };
    for (const auto &c : cases) {
        fr.Prepare(c.devClass);
        fr.leDevID->setText(c.id);
        fr.leAdminPass->setText(c.admin);
        fr.lePass738->setText(c.pass738);
        QString pass = "stale";
        EXPECT_EQ(fr.GetPass(pass), c.kind) << PMDevClassCode(c.devClass).toStdString();
        EXPECT_EQ(pass, c.pass);
        EXPECT_EQ(fr.DevID(), c.devId);
    }
    EXPECT_EQ(fr.leAdminPass->echoMode(), QLineEdit::Password);
    EXPECT_EQ(fr.leAdminPass->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, fr.leAdminPass), '*');
}

TEST(WideHintListView, HintIsTheHandlersTextBesideTheItem)
{
    TListView lv;
    lv.resize(300, 200);
    lv.addItem("z683 v1.0");
    lv.addItem("second");
    lv.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&lv));
    const QRect first = lv.visualItemRect(lv.item(0));
    auto askHint = [&] {
        QHelpEvent e(QEvent::ToolTip, first.center(), lv.viewport()->mapToGlobal(first.center()));
        QApplication::sendEvent(lv.viewport(), &e);
    };
    askHint();
    EXPECT_EQ(lv.HintWindow(), nullptr) << "without a handler the platform's hints apply";

    const QString longText = QString("Прошивка для устройства ").repeated(12);
    lv.SetOnInfoTip([&](QListWidgetItem *, const QString &caption) { return caption + ": " + longText; });
    askHint();
    TMyHintWindow *hint = lv.HintWindow();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->Text(), "z683 v1.0: " + longText);
    const QPoint itemTopLeft = lv.viewport()->mapToGlobal(first.topLeft());
    EXPECT_EQ(hint->pos(), itemTopLeft + QPoint(TListView::kHintOffsetX + TListView::kCursorSize, TListView::kCursorSize));
    EXPECT_LE(hint->width(), lv.viewport()->width());
    EXPECT_GT(hint->height(), 3 * hint->fontMetrics().height()) << "the long text is wrapped, not cut";
}
