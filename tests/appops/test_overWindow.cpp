// Pass-through as the window runs it: the box on the port page, the switch inside "Далее", the
// keep-alive on the programming pages only.
#include "uMainOps.h"
#include "uPagesRig.h"

#include "ufrDevSelect.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

TEST(OverWindow, SwitchInsideNextThenKeepAliveOnTheProgrammingPage)
{
    TPagesRig rig({"--id", "4242"}, QStringLiteral("converter"));
    ASSERT_TRUE(rig.ok()) << rig.sim().error().toStdString();
    TfMain &w = rig.w();
    ASSERT_TRUE(rig.enter(pmdOU, QString(), [&] {
        EXPECT_TRUE(w.chOverMode->isVisibleTo(w.tsComPort));
        EXPECT_TRUE(w.chOverMode->isEnabled()) << "the port is open on this page";
        w.chOverMode->setChecked(true); // ticked; the switch waits for "Далее"
    })) << rig.error().toStdString();
    EXPECT_EQ(rig.sim().stat("switchnormal"), 1);
    EXPECT_TRUE(w.fOps->Over().Active());
    w.bbGetID->click();
    EXPECT_EQ(w.eID->text(), "4242") << "the device behind the converter answers";
    EXPECT_TRUE(WaitFor([&] { return rig.sim().stat("keepalive") >= 1; }, 4500)) << "the keep-alive holds the converter";

    // Back on the port page the keep-alive stops; the box stays ticked for the next "Далее".
    w.bbBack->click();
    EXPECT_EQ(w.ActivePage(), w.tsComPort);
    EXPECT_FALSE(w.fOps->Over().Active());
    EXPECT_TRUE(w.chOverMode->isChecked());
    EXPECT_TRUE(rig.shown.empty()) << rig.texts().join(" | ").toStdString();

    // Unticking an inactive pass-through says nothing.
    w.chOverMode->click();
    EXPECT_FALSE(w.chOverMode->isChecked());
    EXPECT_TRUE(rig.shown.empty());
}

TEST(OverWindow, NetworkUnitsNeverShowTheBox)
{
    TPagesRig rig({"--id", "4242"});
    ASSERT_TRUE(rig.ok());
    TfMain &w = rig.w();
    w.frDevSelect->SetSelected(pmd803);
    w.bbNext->click();
    ASSERT_EQ(w.ActivePage(), w.tsComPort);
    EXPECT_FALSE(w.chOverMode->isVisibleTo(w.tsComPort));
    EXPECT_FALSE(w.fOps->Over().Pending());
}
