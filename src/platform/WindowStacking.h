#pragma once

#include <cstdint>
#include <vector>

// Where our windows belong among everything else on the screen, worked out from the server's
// stacking order. The window manager places the windows it manages, ours among them; the
// windows it leaves alone (canvases, panels) we place ourselves, each one right below the next
// of ours with a higher level and above every window the window manager stacks.
namespace WindowStacking {

enum class Kind {
    // Another program's window that the window manager leaves alone (menus, popups): ignored.
    foreignUnmanaged,
    // Another program's window, or the window manager's own: ours stay above it.
    foreignManaged,
    // Ours, where the window manager (or Qt, for menus) put it: the others are placed around it.
    ourFixed,
    // Ours and out of the window manager's hands: moved into place.
    ourMovable,
};

struct Window {
    std::uint32_t id = 0;
    Kind kind = Kind::foreignManaged;
    int level = 0;
};

struct Move {
    std::uint32_t window = 0;
    // Stacked right below this window; 0 puts it on top of every other.
    std::uint32_t below = 0;
    bool operator==(const Move&) const = default;
};

// `stack` lists the shown windows bottom to top, as the server does. No moves when every
// window is in place already, so that our own restacking, announced back, settles at once.
std::vector<Move> plan(const std::vector<Window>& stack);

} // namespace WindowStacking
