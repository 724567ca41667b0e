#include "platform/secure_random.h"

#include <limits>

#include "platform/windows_api.h"

#include <bcrypt.h>

bool systemRandomBytes(std::span<std::uint8_t> bytes)
{
    // Nothing to fill: BCryptGenRandom refuses a null buffer even for none.
    if (bytes.empty())
        return true;
    if (bytes.size() > std::numeric_limits<ULONG>::max())
        return false;
    const NTSTATUS status = BCryptGenRandom(nullptr, bytes.data(), static_cast<ULONG>(bytes.size()),
                                            BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    return status >= 0; // BCRYPT_SUCCESS
}
