// Shared memory as a child that is not trusted sees it: what the maker
// writes it reads; a block it may only read it cannot write, map writable,
// resize or punch; no block can be resized from either side, so a mapping
// never loses its pages; and a mapping is only as large as the block.
#include "platform/SharedMemory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace
{

using Platform::CSharedMemory;
using EChildAccess = CSharedMemory::EChildAccess;

constexpr size_t kBlock = 1024 * 1024;

// The block as a child inherits it: another descriptor of the same file.
int ChildDescriptor(const CSharedMemory& block)
{
    return ::fcntl(block.GetDescriptor(), F_DUPFD_CLOEXEC, 0);
}

// The block opened anew, writable, as a child could open its descriptor.
int Reopened(const CSharedMemory& block)
{
    const std::string path = "/proc/self/fd/" + std::to_string(block.GetDescriptor());
    return ::open(path.c_str(), O_RDWR | O_CLOEXEC);
}

TEST(SharedMemoryTest, AChildReadsWhatTheMakerWroteAndCannotChangeIt)
{
    CSharedMemory block;
    ASSERT_TRUE(block.Create("test-file", kBlock, EChildAccess::ReadOnly));
    ASSERT_NE(block.Data(), nullptr);
    const std::string text = "written by the maker";
    std::memcpy(block.Data() + kBlock - text.size(), text.data(), text.size());

    CSharedMemory child;
    child.Attach(ChildDescriptor(block), false);
    EXPECT_EQ(child.Data(), nullptr);
    ASSERT_NE(child.Map(kBlock), nullptr);
    EXPECT_EQ(std::string(child.Data() + kBlock - text.size(), text.size()), text);
    // No more than the block.
    EXPECT_EQ(child.Map(kBlock + 1), nullptr);
    EXPECT_EQ(child.GetMappedSize(), kBlock);

    // Every way of writing it is refused.
    const int reopened = Reopened(block);
    ASSERT_GE(reopened, 0);
    EXPECT_EQ(::write(reopened, "x", 1), -1);
    EXPECT_EQ(::mmap(nullptr, kBlock, PROT_READ | PROT_WRITE, MAP_SHARED, reopened, 0), MAP_FAILED);
    EXPECT_NE(::fallocate(reopened, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, 0, kBlock), 0);
    EXPECT_NE(::ftruncate(reopened, 0), 0);
    EXPECT_NE(::ftruncate(reopened, 2 * kBlock), 0);
    EXPECT_NE(::fcntl(reopened, F_ADD_SEALS, F_SEAL_WRITE), 0);
    ::close(reopened);
    // The maker still writes through its own mapping.
    block.Data()[0] = 'm';
    EXPECT_EQ(child.Data()[0], 'm');
}

TEST(SharedMemoryTest, AChildWritesABlockForItButCannotResizeIt)
{
    CSharedMemory block;
    ASSERT_TRUE(block.Create("test-description", kBlock, EChildAccess::ReadWrite));
    CSharedMemory child;
    child.Attach(ChildDescriptor(block), true);
    // The mapping grows as larger parts are asked for.
    ASSERT_NE(child.Map(10), nullptr);
    const size_t first = child.GetMappedSize();
    EXPECT_GE(first, 10u);
    ASSERT_NE(child.Map(kBlock), nullptr);
    EXPECT_EQ(child.GetMappedSize(), kBlock);
    std::memcpy(child.Data() + kBlock - 5, "child", 5);
    EXPECT_EQ(std::string(block.Data() + kBlock - 5, 5), "child");

    const int reopened = Reopened(block);
    ASSERT_GE(reopened, 0);
    EXPECT_NE(::ftruncate(reopened, 0), 0);
    EXPECT_NE(::ftruncate(reopened, 2 * kBlock), 0);
    ::close(reopened);
    // A released block maps nothing more.
    child.Release();
    EXPECT_EQ(child.Map(1), nullptr);
    block.Release();
    EXPECT_EQ(block.Data(), nullptr);
    EXPECT_EQ(block.GetDescriptor(), -1);
}

// A growable block the child writes grows at the maker's word, and the
// child maps the larger block; it never shrinks. A block the child reads
// only never grows.
TEST(SharedMemoryTest, AGrowableBlockGrowsAtTheMakersWordAndNeverShrinks)
{
    CSharedMemory block;
    ASSERT_TRUE(block.Create("test-growing", kBlock, EChildAccess::ReadWrite, true));
    CSharedMemory child;
    child.Attach(ChildDescriptor(block), true);
    EXPECT_EQ(child.Map(3 * kBlock), nullptr);
    ASSERT_TRUE(block.Grow(3 * kBlock));
    EXPECT_EQ(block.GetSize(), 3 * kBlock);
    EXPECT_GE(block.GetMappedSize(), 3 * kBlock);
    ASSERT_NE(child.Map(3 * kBlock), nullptr);
    std::memcpy(child.Data() + 3 * kBlock - 5, "grown", 5);
    EXPECT_EQ(std::string(block.Data() + 3 * kBlock - 5, 5), "grown");
    const int reopened = Reopened(block);
    ASSERT_GE(reopened, 0);
    EXPECT_NE(::ftruncate(reopened, 0), 0);
    ::close(reopened);

    CSharedMemory file;
    ASSERT_TRUE(file.Create("test-file", kBlock, EChildAccess::ReadOnly, true));
    EXPECT_FALSE(file.Grow(2 * kBlock));
    EXPECT_EQ(file.GetSize(), kBlock);
}

TEST(SharedMemoryTest, AnEmptyBlockIsNotMade)
{
    CSharedMemory block;
    EXPECT_FALSE(block.Create("test-empty", 0, EChildAccess::ReadOnly));
    EXPECT_EQ(block.GetDescriptor(), -1);
}

} // namespace
