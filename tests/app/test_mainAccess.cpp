// Every control of the main window is named for a screen reader by what the user reads, and the
// wizard can be walked with the keyboard alone.
#include "uMainRig.h"

#include "uQtPrint.h"
#include "ufrDevSelect.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

bool IsControl(const QWidget *w)
{
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w) ||
           qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractItemView *>(w) ||
           qobject_cast<const QPlainTextEdit *>(w);
}

QString Describe(const QWidget *w)
{
    return QStringLiteral("%1 (%2)").arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()));
}

} // namespace

TEST(MainAccess, EveryControlHasANameAndTakesTheFocus)
{
    TMainRig rig({}, "-");
    rig.file("line");
    rig.Create();
    TfMain &w = rig.w();
    QStringList unnamed, unfocusable;
    for (QWidget *c : w.findChildren<QWidget *>()) {
        // The combo box's own list and the views' inner parts speak for their owner.
        if (!IsControl(c) || c->inherits("QComboBoxListView") || qobject_cast<QAbstractItemView *>(c->parentWidget()) ||
            qobject_cast<QComboBox *>(c->parentWidget()))
            continue;
        if (c->windowType() == Qt::Popup || c->objectName().startsWith("qt_")) // Qt's own parts
            continue;
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(c);
        if (!a || a->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << Describe(c);
        if (c->focusPolicy() == Qt::NoFocus)
            unfocusable << Describe(c);
    }
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(", ").toStdString();
    EXPECT_TRUE(unfocusable.isEmpty()) << unfocusable.join(", ").toStdString();
    // Labels that carry what the user reads.
    for (QWidget *l : {static_cast<QWidget *>(w.lCifFN), static_cast<QWidget *>(w.lVerInfo)})
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(l)->text(QAccessible::Name).isEmpty()) << Describe(l).toStdString();
}

TEST(MainAccess, KeyboardAloneReachesThePortPage)
{
    TMainRig rig({"working", "--class", "OU"}, "-");
    rig.Create();
    TfMain &w = rig.w();
    QApplication::setActiveWindow(&w);
    w.frDevSelect->vdtList->setFocus();
    QTest::keyClick(w.frDevSelect->vdtList, Qt::Key_Home);
    ASSERT_NE(w.frDevSelect->Selected(), pmdNone) << "the first cell holds a class";
    QTest::keyClick(w.frDevSelect->vdtList, Qt::Key_Return);
    EXPECT_EQ(w.ActivePage(), w.tsComPort);
    w.bbBack->setFocus();
    QTest::keyClick(w.bbBack, Qt::Key_Space);
    EXPECT_EQ(w.ActivePage(), w.tsSelectDevice);
}
