/*
 * Fills the span from getentropy in chunks and fails on the first call that errors.
 */
#include "platform/secure_random.h"

#include <algorithm>

#include <unistd.h>
#if __has_include(<sys/random.h>)
#include <sys/random.h>
#endif

bool systemRandomBytes(std::span<std::uint8_t> bytes)
{
    // getentropy gives at most 256 bytes a call.
    constexpr std::size_t MaxCall = 256;
    for (std::size_t done = 0; done < bytes.size();) {
        // For 600 bytes the parts are 256, 256 and 88; an empty span makes no call.
        const std::size_t part = std::min(MaxCall, bytes.size() - done);
        if (getentropy(bytes.data() + done, part) != 0)
            return false;
        done += part;
    }
    return true;
}
