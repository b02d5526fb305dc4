// Every test program runs with a Qt application object, as the programs do, and finds devsim and the
// published test data of its own build tree unless the caller says otherwise. A program with window
// tests (built with ZRL_TEST_WIDGETS) gets a widget application, on the offscreen platform unless
// another was chosen.
#include <gtest/gtest.h>

#ifdef ZRL_TEST_WIDGETS
#include <QApplication>
using TTestApp = QApplication;
#else
#include <QCoreApplication>
using TTestApp = QCoreApplication;
#endif

namespace {
void defaultEnv(const char *name, const char *value)
{
    if (!qEnvironmentVariableIsSet(name))
        qputenv(name, value);
}
} // namespace

int main(int argc, char **argv)
{
    defaultEnv("QT_QPA_PLATFORM", "offscreen");
    defaultEnv("ZRL_DEVSIM", ZRL_DEFAULT_DEVSIM);
    defaultEnv("ZRL_TESTDATA", ZRL_DEFAULT_TESTDATA);
    TTestApp app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
