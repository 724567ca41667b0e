#include "platform/secure_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

// The system's source answers, and two draws differ; 300 bytes take more
// than one call where a call gives at most 256.
TEST(SystemRandomBytes, FillsEveryByte)
{
    std::vector<std::uint8_t> a(300, 0), b(300, 0);
    ASSERT_TRUE(systemRandomBytes(a));
    ASSERT_TRUE(systemRandomBytes(b));
    EXPECT_NE(a, b);
    // 44 zero bytes at the end would come by chance once in 2^352 draws.
    EXPECT_FALSE(std::all_of(a.end() - 44, a.end(), [](std::uint8_t x) { return x == 0; }));
    EXPECT_TRUE(systemRandomBytes({}));
}

} // namespace
