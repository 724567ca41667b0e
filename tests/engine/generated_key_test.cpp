/*
 * Checks that generateOwnerKey draws one byte per character, takes only each byte's low five bits
 * as an index into GeneratedKeyAlphabet, and writes twenty characters as five groups of four
 * joined by '-'. It also checks that a failing or empty source gives no key.
 */
#include "engine/generated_key.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A source that hands out the given bytes, counting what it was asked for.
struct ScriptedSource {
    std::vector<std::uint8_t> bytes;
    std::size_t asked = 0;

    RandomBytes source()
    {
        // Once the scripted bytes run out, the source writes zeros and still reports success.
        return [this](std::span<std::uint8_t> out) {
            for (std::uint8_t& byte : out)
                byte = asked < bytes.size() ? bytes[asked++] : 0;
            return true;
        };
    }
};

TEST(GeneratedKey, FiveGroupsOfFourFromTheSourcesLowBits)
{
    ScriptedSource random;
    // 0..31 reach every character in order; the high bits do not count.
    for (int i = 0; i < 20; ++i)
        random.bytes.push_back(static_cast<std::uint8_t>(i | (i % 2 ? 0xE0 : 0x20)));
    const std::optional<std::u16string> key = generateOwnerKey(random.source());
    ASSERT_TRUE(key);
    EXPECT_EQ(*key, u"2345-6789-abcd-efgh-ijkm");
    EXPECT_EQ(random.asked, 20u);

    // The low bits of 0xFF are 31, the alphabet's last index.
    random = ScriptedSource{std::vector<std::uint8_t>(20, 0xFF)};
    EXPECT_EQ(generateOwnerKey(random.source()), u"zzzz-zzzz-zzzz-zzzz-zzzz");
}

TEST(GeneratedKey, AlphabetHasNoLookAlikes)
{
    for (const char16_t c : std::u16string_view(u"01lo"))
        EXPECT_EQ(GeneratedKeyAlphabet.find(c), std::u16string_view::npos);
    EXPECT_GE(GeneratedKeyBits, 100);
}

TEST(GeneratedKey, NothingWhenTheSourceFails)
{
    EXPECT_FALSE(generateOwnerKey([](std::span<std::uint8_t>) { return false; }));
    // A default RandomBytes holds no callable, and it gives no key either.
    EXPECT_FALSE(generateOwnerKey(RandomBytes{}));
}

} // namespace
