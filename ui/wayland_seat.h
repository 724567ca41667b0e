#pragma once

// False on Wayland while the compositor offers no seat, so no keyboard and
// no pointer (a headless or kiosk compositor, a remote session before its
// client connects); true everywhere else. Qt 6.4 on Wayland then ends the
// program in its text input code as soon as an empty edit with the focus
// draws its cursor: that asks the input method for the writing direction,
// and Qt asks it of a seat that does not exist.
bool hasInputSeat();
