#include <gtest/gtest.h>

#include <QCoreApplication>

// Loader code runs with an application object (threads, timers), so its tests do too.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
