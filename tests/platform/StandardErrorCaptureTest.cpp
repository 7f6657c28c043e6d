// Holding back standard error: what the stream and the descriptor get
// meanwhile is handed over, and standard error is back afterwards.

#include "platform/StandardErrorCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

TEST(StandardErrorCaptureTest, WhatIsWrittenMeanwhileIsHandedOverAndStandardErrorComesBack)
{
    testing::internal::CaptureStderr();
    std::fprintf(stderr, "before\n");
    std::string held;
    {
        Platform::CStandardErrorCapture capture;
        // Buffered by the stream and written straight to the descriptor, as
        // a library may do either.
        std::fprintf(stderr, "stream line\n");
        const char direct[] = "descriptor line\n";
        ASSERT_EQ(write(STDERR_FILENO, direct, sizeof direct - 1), ssize_t(sizeof direct - 1));
        held = capture.Finish();
        EXPECT_EQ(capture.Finish(), "");
        std::fprintf(stderr, "after\n");
    }
    EXPECT_EQ(held, "stream line\ndescriptor line\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "before\nafter\n");
}

TEST(StandardErrorCaptureTest, MoreThanItHoldsIsCut)
{
    Platform::CStandardErrorCapture capture;
    const std::string line(1000, 'x');
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(write(STDERR_FILENO, line.data(), line.size()), ssize_t(line.size()));
    EXPECT_EQ(capture.Finish().size(), 64u * 1024);
}
