// Once the Sandbox runs and its pools have grown, a frame allocates nothing.
#include <gtest/gtest.h>

#include "allocation_counter.hpp"
#include "sandbox_drive.hpp"

namespace qx {
namespace {

TEST(SteadyFrame, SandboxFramesAllocateNothingAfterTheWarmUp) {
    testing::SandboxDrive sandbox;
    sandbox.warm_up();
    ASSERT_EQ(sandbox.error, "");
    std::uint64_t allocations = 0;
    {
        testing::AllocationCounter counter;
        while (sandbox.frames < sandbox.steady_end && sandbox.playing()) sandbox.frame();
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0u) << "heap allocations in the steady frames; QX_TRAP_ALLOCATIONS=1 under a debugger "
                                  "stops at the first";
    EXPECT_TRUE(sandbox.playing()) << sandbox.error;
    EXPECT_EQ(sandbox.engine.log().count(LogLevel::error), 0u);
}

}  // namespace
}  // namespace qx
