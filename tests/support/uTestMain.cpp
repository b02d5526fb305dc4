// Every test program runs with a Qt application object, as the programs do, and finds devsim and the
// published test data of its own build tree unless the caller says otherwise.
#include <gtest/gtest.h>

#include <QCoreApplication>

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
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
