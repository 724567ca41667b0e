#include "engine/key_fingerprint.h"

#include <string>

#include "engine/sha1.h"

namespace {

// Set apart from every hash input of a generation, which starts with the
// salt, so that the code says nothing of any password's hash.
constexpr std::string_view FingerprintPrefix = "Tovrik owner key fingerprint 1\n";

} // namespace

std::uint32_t ownerKeyFingerprintValue(std::u16string_view ownerKey)
{
    std::string bytes(FingerprintPrefix);
    bytes.reserve(bytes.size() + ownerKey.size());
    for (const char16_t unit : ownerKey)
        bytes.push_back(static_cast<char>(unit & 0xFF));
    clx::sha1 digest;
    digest.compute(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                   static_cast<std::uint32_t>(bytes.size()));
    const std::uint32_t value = digest.word(0) % KeyFingerprintValues;
    // The low bytes of the key are as secret as the key.
    digest.reset();
    volatile char* byte = bytes.data();
    for (std::size_t i = 0; i < bytes.size(); ++i)
        byte[i] = 0;
    return value;
}

std::u16string ownerKeyFingerprint(std::u16string_view ownerKey)
{
    std::uint32_t value = ownerKeyFingerprintValue(ownerKey);
    std::u16string code(7, u'-');
    for (int position = 6; position >= 0; --position) {
        if (position == 3)
            continue;
        code[static_cast<std::size_t>(position)] = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    }
    return code;
}

std::u16string spokenFingerprint(std::u16string_view fingerprint)
{
    std::u16string spoken;
    for (const char16_t unit : fingerprint) {
        if (unit < u'0' || unit > u'9')
            continue;
        if (!spoken.empty())
            spoken += u' ';
        spoken += unit;
    }
    return spoken;
}
