#include "ui/wayland_seat.h"

#include <cstring>

#include "ui/wayland_platform.h"

#ifdef TOVRIK_WAYLAND_CLIENT
#include <wayland-client.h>
#endif

namespace {

#ifdef TOVRIK_WAYLAND_CLIENT
void noteGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t)
{
    if (std::strcmp(interface, wl_seat_interface.name) == 0)
        *static_cast<bool*>(data) = true;
}

void ignoreRemoval(void*, wl_registry*, uint32_t) {}

const wl_registry_listener SeatListener = {noteGlobal, ignoreRemoval};

// Asks the compositor for its globals over a connection of our own (Qt
// does not show its own in 6.4), which goes again at once. A compositor that
// cannot be reached counts as one with a seat: nothing is changed then.
bool compositorOffersSeat()
{
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr)
        return true;
    wl_registry* registry = wl_display_get_registry(display);
    bool seat = false;
    wl_registry_add_listener(registry, &SeatListener, &seat);
    const bool answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return seat || !answered;
}
#endif

} // namespace

bool hasInputSeat()
{
#ifdef TOVRIK_WAYLAND_CLIENT
    return !onWaylandPlatform() || compositorOffersSeat();
#else
    return true;
#endif
}
