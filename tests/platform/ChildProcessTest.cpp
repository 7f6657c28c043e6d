// A child process pinned beside its caller runs on the caller's processor
// while the caller runs only there; unpinned, the caller has its processors
// back, and a child that is gone pins nothing.
#include "platform/ChildProcess.h"

#include <gtest/gtest.h>

#include <sched.h>

namespace
{

using Platform::CChildProcess;

cpu_set_t ProcessorsOf(int processId)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    EXPECT_EQ(::sched_getaffinity(processId, sizeof set, &set), 0);
    return set;
}

TEST(ChildProcessTest, PinningPutsTheChildBesideTheCallerUntilUnpinned)
{
    const cpu_set_t before = ProcessorsOf(0);
    CChildProcess child;
    ASSERT_TRUE(child.Start("/bin/sleep", {"30"}, CChildProcess::SLimits()));
    child.Pin();
    const cpu_set_t caller = ProcessorsOf(0);
    const cpu_set_t pinned = ProcessorsOf(child.GetProcessId());
    EXPECT_EQ(CPU_COUNT(&caller), 1);
    EXPECT_TRUE(CPU_EQUAL(&caller, &pinned));
    // Pinning again changes nothing; unpinning gives the caller back what it
    // had, once.
    child.Pin();
    child.Unpin();
    const cpu_set_t after = ProcessorsOf(0);
    EXPECT_TRUE(CPU_EQUAL(&before, &after));
    child.Unpin();
    const cpu_set_t again = ProcessorsOf(0);
    EXPECT_TRUE(CPU_EQUAL(&before, &again));

    child.Stop();
    child.Pin();
    const cpu_set_t stopped = ProcessorsOf(0);
    EXPECT_TRUE(CPU_EQUAL(&before, &stopped));
    child.Unpin();
}

} // namespace
