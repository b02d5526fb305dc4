// Every test program runs with a Qt application object, as the programs do. A program with window
// tests (built with ZRL_TEST_WIDGETS) gets a widget application, on the offscreen platform when no
// display was chosen.
#include <gtest/gtest.h>

#ifdef ZRL_TEST_WIDGETS
#include <QApplication>
using TTestApp = QApplication;
#else
#include <QCoreApplication>
using TTestApp = QCoreApplication;
#endif

int main(int argc, char **argv)
{
#ifdef ZRL_TEST_WIDGETS
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    TTestApp app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
