#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A short code of the owner key, to compare the key on two machines without
// showing it: six decimal digits in two groups, "482-913". It depends on
// exactly what the passwords take of the key, the low byte of each unit, so
// keys that give the same passwords share it, and one typo changes it with
// near certainty. Six digits (about 20 bits) tell an attacker who sees them
// almost nothing of the key.
inline constexpr std::uint32_t KeyFingerprintValues = 1000000;

// The code's number, 0..999999: the first digest word of SHA-1 over a
// prefix of its own and the low bytes of the key's units.
std::uint32_t ownerKeyFingerprintValue(std::u16string_view ownerKey);

// The code as shown: "482-913".
std::u16string ownerKeyFingerprint(std::u16string_view ownerKey);

// The code digit by digit, "4 8 2 9 1 3", for a screen reader to say one
// digit at a time.
std::u16string spokenFingerprint(std::u16string_view fingerprint);
