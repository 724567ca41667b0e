/*
 * Builds a random owner key. It draws one random byte per character, keeps each byte's low five
 * bits as an index into the alphabet, puts a hyphen between groups, then zeroes the bytes.
 */
#include "engine/generated_key.h"

#include <array>

static_assert(GeneratedKeyAlphabet.size() == 32, "one character a 5-bit value");
static_assert(GeneratedKeyGroups * GeneratedKeyGroupLength * 5 == GeneratedKeyBits);

std::optional<std::u16string> generateOwnerKey(const RandomBytes& random)
{
    constexpr std::size_t Characters = GeneratedKeyGroups * GeneratedKeyGroupLength;
    // One byte a character: its low five bits are uniform, as 256 is a
    // multiple of 32.
    std::array<std::uint8_t, Characters> bytes{};
    // An empty function or a failed source gives no key.
    if (!random || !random(bytes))
        return std::nullopt;
    std::u16string key;
    key.reserve(Characters + GeneratedKeyGroups - 1);
    for (std::size_t i = 0; i < Characters; ++i) {
        // A hyphen goes before characters 4, 8, 12 and 16: 20 characters plus 4 hyphens, which is
        // the size reserved.
        if (i > 0 && i % GeneratedKeyGroupLength == 0)
            key += u'-';
        key += GeneratedKeyAlphabet[bytes[i] & 0x1F];
    }
    // Writing through a volatile pointer keeps the compiler from dropping the zeroing of bytes
    // that are never read again.
    volatile std::uint8_t* byte = bytes.data();
    for (std::size_t i = 0; i < bytes.size(); ++i)
        byte[i] = 0;
    return key;
}
