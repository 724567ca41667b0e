#pragma once

#include <cstdint>
#include <span>

// Fills every byte from the system's cryptographic random source (getrandom
// on Linux, getentropy on other POSIX systems, BCryptGenRandom on Windows);
// false when the source failed. For owner keys, which must be unguessable.
bool systemRandomBytes(std::span<std::uint8_t> bytes);
