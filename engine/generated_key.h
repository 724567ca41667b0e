#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// An owner key made from a cryptographic random source, for a person to copy
// by hand: five groups of four characters joined by hyphens,
// "k7pm-2xqe-9dzt-wf4h-c8nr". Its 32 characters are the digits and
// lower-case letters without those that look alike (0 and o, 1 and l), so
// each character carries 5 bits and the key 100.
inline constexpr std::u16string_view GeneratedKeyAlphabet = u"23456789abcdefghijkmnpqrstuvwxyz";
inline constexpr int GeneratedKeyGroups = 5;
inline constexpr int GeneratedKeyGroupLength = 4;
inline constexpr int GeneratedKeyBits = 100;

// Fills every byte from a cryptographic random source; false when the
// source failed, leaving the bytes of no use.
using RandomBytes = std::function<bool(std::span<std::uint8_t>)>;

// A new key, or nothing when the source failed.
std::optional<std::u16string> generateOwnerKey(const RandomBytes& random);
