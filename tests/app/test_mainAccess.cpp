// Every control of the main window is named for a screen reader by what the user reads, and the
// wizard can be walked with the keyboard alone.
#include "uMainRig.h"

#include "u63718.h"
#include "u827BS01.h"
#include "uAbout.h"
#include "uCompareFiles.h"
#include "uControlWalk.h"
#include "uDialogs.h"
#include "uPassDlg.h"
#include "uProgress.h"
#include "uProgress2.h"
#include "uProtocol.h"
#include "uVerInfo.h"
#include "uWarning.h"

#include "uQtPrint.h"
#include "ufrDevSelect.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// One window of the program, made as the program makes it.
struct TWindowCase
{
    const char *name;
    std::function<std::unique_ptr<QWidget>(QWidget *AMain)> make;
};

template <class TWindow> std::unique_ptr<QWidget> Owned(QWidget *AMain)
{
    return std::make_unique<TWindow>(AMain);
}

} // namespace

// Every control of the main window (every page of it) and of the program's own windows is named for
// a screen reader by what the user reads and reached by the Tab key.
TEST(MainAccess, EveryControlOfEveryWindowHasANameAndTakesTheFocus)
{
    TMainRig rig({}, "-");
    rig.file("line");
    rig.Create();
    TfMain &w = rig.w();
    TProg prog;
    const TWindowCase cases[] = {
        {"main window", nullptr},
        {"comparison", Owned<TfCompareFiles>},
        {"About", Owned<TAboutBox>},
        {"637-18 steps", Owned<Tf63718>},
        {"cable scheme", Owned<TfSpecCable>},
        {"version report", Owned<TfVerInfo>},
        {"line warning", Owned<TfWarning>},
        {"input", [](QWidget *m) -> std::unique_ptr<QWidget> {
             return std::make_unique<TInputQueryFormEx>("Вход", QStringList{"Имя", QString(QChar(1)) + "Пароль"},
                                                        QStringList{"", ""}, TInputCloseQuery(), m);
         }},
        {"password", Owned<TfPassDlg>},
        {"progress", [&prog](QWidget *m) -> std::unique_ptr<QWidget> { return std::make_unique<TfProgress>(prog, m); }},
        {"wait", Owned<TfProgress2>},
        {"827BS01 search", Owned<Tf827BS01>},
    };
    for (const TWindowCase &c : cases) {
        std::unique_ptr<QWidget> own = c.make ? c.make(&w) : nullptr;
        QWidget &window = own ? *own : static_cast<QWidget &>(w);
        const QStringList faults = UnreachableControls(window);
        EXPECT_TRUE(faults.isEmpty()) << c.name << ":\n  " << faults.join("\n  ").toStdString();
    }
    // Labels that carry what the user reads.
    for (QWidget *l : {static_cast<QWidget *>(w.lCifFN), static_cast<QWidget *>(w.lVerInfo)})
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(l)->text(QAccessible::Name).isEmpty()) << l->objectName().toStdString();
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
