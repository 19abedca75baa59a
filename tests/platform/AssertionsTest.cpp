// The tests are built with Q_ASSERT live: a programmer error such as touching a grid off the user-interface
// thread must stop the test run instead of racing on quietly.
#include "platform/StringGrid.h"

#include <gtest/gtest.h>
#include <thread>

using platform::StringGrid;

TEST(AssertionsDeathTest, AGridWrittenFromAWorkerThreadStopsTheProgram)
{
#ifdef CORVALENT_NO_ASSERTIONS
    GTEST_SKIP() << "built with CORVALENT_ASSERTIONS off";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            StringGrid grid;
            grid.setColCount(1);
            grid.setRowCount(1);
            std::thread worker([&] { grid.setCell(0, 0, QStringLiteral("x")); });
            worker.join();
        },
        "grids belong to the user-interface thread");
}
