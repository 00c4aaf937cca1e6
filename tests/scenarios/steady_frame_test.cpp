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
        for (int i = 0; i < 300; ++i) sandbox.frame();
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0u) << "heap allocations in 300 steady frames; QX_TRAP_ALLOCATIONS=1 under a debugger "
                                  "stops at the first";
    EXPECT_EQ(sandbox.engine.log().count(LogLevel::error), 0u);
}

}  // namespace
}  // namespace qx
