#include "platform/WindowStacking.h"

#include <algorithm>

namespace WindowStacking {

std::vector<Move> plan(const std::vector<Window>& stack)
{
    struct Ours {
        const Window* window;
        std::size_t position;
    };
    std::vector<Ours> ours;
    for (std::size_t i = 0; i < stack.size(); ++i)
        if (stack[i].kind == Kind::ourFixed || stack[i].kind == Kind::ourMovable)
            ours.push_back({&stack[i], i});
    // Highest level first; on equal levels the one higher now stays higher.
    std::sort(ours.begin(), ours.end(), [](const Ours& a, const Ours& b) {
        return a.window->level != b.window->level ? a.window->level > b.window->level : a.position > b.position;
    });

    // What each movable window has right above it now, counting only the windows that cover it.
    const auto aboveNow = [&](std::size_t position) -> std::uint32_t {
        for (std::size_t i = position + 1; i < stack.size(); ++i)
            if (stack[i].kind != Kind::foreignUnmanaged)
                return stack[i].id;
        return 0;
    };
    std::vector<Move> moves;
    bool inPlace = true;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        if (ours[i].window->kind != Kind::ourMovable)
            continue;
        const std::uint32_t below = i == 0 ? 0 : ours[i - 1].window->id;
        moves.push_back({ours[i].window->id, below});
        inPlace = inPlace && aboveNow(ours[i].position) == below;
    }
    if (inPlace)
        moves.clear();
    return moves;
}

} // namespace WindowStacking
