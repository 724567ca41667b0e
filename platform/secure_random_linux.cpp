/*
 * Fills the span from getrandom with no flags, looping until every byte is filled.
 */
#include "platform/secure_random.h"

#include <cerrno>

#include <sys/random.h>

bool systemRandomBytes(std::span<std::uint8_t> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // Blocks only until the kernel's pool was first seeded.
        const ssize_t got = getrandom(bytes.data() + done, bytes.size() - done, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A call may fill fewer bytes than asked for, so the next call starts at done.
        done += static_cast<std::size_t>(got);
    }
    return true;
}
