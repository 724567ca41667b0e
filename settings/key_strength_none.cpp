// A build without zxcvbn (a cross build that has no copy of it) makes no
// estimate: set-owner-key then gives no warning, and its help says so.
#include "settings/key_strength.h"

std::optional<double> estimatedKeyBits(std::u16string_view, std::u16string_view)
{
    return std::nullopt;
}

bool estimatesKeyStrength()
{
    return false;
}
