// Drives a pen drag through XTest and listens for X Damage on one window, to tell how soon
// and how often a drawing program shows what the pointer did.
//
//   markora_damage_probe WINDOW drag X Y MOTIONS INTERVAL_MS
//       press at (X, Y), MOTIONS motions INTERVAL_MS apart along a wavy line, release. Prints
//       one line of figures (see report()); the release comes after the figures are taken.
//   markora_damage_probe WINDOW zigzag X Y MOTIONS INTERVAL_MS
//       the same, along a zigzag 10 pixels a motion and 20 high: every tooth is one motion.
//   markora_damage_probe WINDOW listen MS
//       only listens, for MS milliseconds: how often the window repaints by itself.
//   markora_damage_probe WINDOW strokes N X Y
//       N short strokes as fast as the server takes them, to fill a drawing.
//   markora_damage_probe 0 show NAME QUIET_MS [X Y RRGGBB]
//       presses Super+Shift+P and times the first window named NAME to be mapped, then its
//       repaints until none came for QUIET_MS: "mapped_ms M drawn_ms D painted_ms P repaints R".
//       With a pixel given, drawn_ms is the first repaint after which the window's pixel at
//       (X, Y) has that colour (the drawing's last stroke is there), and the probe listens until
//       it has, or ten seconds have gone by; painted_ms is the last repaint of anything.
//
// Latency of a motion is the time from sending it to the first Damage event after it.
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

class Probe {
public:
    // Window 0: no window watched yet (see watch()).
    explicit Probe(xcb_window_t window)
    {
        m_connection = xcb_connect(nullptr, &m_screenNumber);
        if (xcb_connection_has_error(m_connection))
            fail("cannot open the display");
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(m_connection, &xcb_damage_id);
        const xcb_query_extension_reply_t* test = xcb_get_extension_data(m_connection, &xcb_test_id);
        if (!damage || !damage->present || !test || !test->present)
            fail("the server lacks DAMAGE or XTEST");
        m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
        free(xcb_damage_query_version_reply(m_connection, xcb_damage_query_version(m_connection, 1, 1), nullptr));
        const xcb_setup_t* setup = xcb_get_setup(m_connection);
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
        for (int i = 0; i < m_screenNumber; ++i)
            xcb_screen_next(&screens);
        m_root = screens.data->root;
        if (window != 0)
            watch(window);
    }
    ~Probe() { xcb_disconnect(m_connection); }

    void watch(xcb_window_t window)
    {
        m_damage = xcb_generate_id(m_connection);
        xcb_void_cookie_t created
            = xcb_damage_create_checked(m_connection, m_damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        if (xcb_generic_error_t* error = xcb_request_check(m_connection, created)) {
            free(error);
            fail("cannot watch that window");
        }
    }

    xcb_connection_t* connection() const { return m_connection; }
    xcb_window_t root() const { return m_root; }
    void key(uint8_t keycode, bool down) { fake(down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycode, 0, 0); }

    // The pointer rests over (x, y) first: a press that comes with the pointer's arrival can
    // reach the window before it knows the pointer is in it.
    void press(int x, int y)
    {
        move(x, y);
        sync();
        listen(Clock::now() + std::chrono::milliseconds(50));
        fake(XCB_BUTTON_PRESS, 1, 0, 0);
    }
    void pressHere() { fake(XCB_BUTTON_PRESS, 1, 0, 0); }
    void release() { fake(XCB_BUTTON_RELEASE, 1, 0, 0); }
    Clock::time_point move(int x, int y)
    {
        fake(XCB_MOTION_NOTIFY, 0, x, y);
        return Clock::now();
    }
    void sync() { free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }

    // Collects Damage events until `until`.
    void listen(Clock::time_point until)
    {
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                if ((event->response_type & 0x7f) == m_damageEvent) {
                    m_damages.push_back(Clock::now());
                    // Reported again only once the damage is taken away.
                    xcb_damage_subtract(m_connection, m_damage, XCB_NONE, XCB_NONE);
                    xcb_flush(m_connection);
                    if (onDamage)
                        onDamage();
                }
                free(event);
            }
            const double left = msBetween(Clock::now(), until);
            if (left <= 0)
                return;
            pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            poll(&fd, 1, std::max(0, int(std::ceil(left))));
            if (xcb_connection_has_error(m_connection))
                fail("the display went away");
        }
    }
    const std::vector<Clock::time_point>& damages() const { return m_damages; }
    void forgetDamages() { m_damages.clear(); }
    // Called after each Damage event is recorded.
    std::function<void()> onDamage;

    // The pixel at (x, y) of a window as 0xRRGGBB, or none when it cannot be read.
    std::optional<uint32_t> pixel(xcb_window_t window, int x, int y)
    {
        xcb_get_image_reply_t* reply = xcb_get_image_reply(m_connection,
            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, int16_t(x), int16_t(y), 1, 1, ~0u), nullptr);
        if (!reply)
            return std::nullopt;
        std::optional<uint32_t> rgb;
        // Depth 24 and 32 both come as 32 bits a pixel, least significant byte first: B G R (A).
        if (xcb_get_image_data_length(reply) >= 4) {
            const uint8_t* bytes = xcb_get_image_data(reply);
            rgb = uint32_t(bytes[2]) << 16 | uint32_t(bytes[1]) << 8 | bytes[0];
        }
        free(reply);
        return rgb;
    }

    [[noreturn]] static void fail(const char* why)
    {
        std::fprintf(stderr, "markora_damage_probe: %s\n", why);
        std::exit(2);
    }

private:
    void fake(uint8_t type, uint8_t detail, int x, int y)
    {
        xcb_test_fake_input(m_connection, type, detail, XCB_CURRENT_TIME, type == XCB_MOTION_NOTIFY ? m_root : XCB_NONE,
            int16_t(x), int16_t(y), 0);
        xcb_flush(m_connection);
    }

    xcb_connection_t* m_connection = nullptr;
    int m_screenNumber = 0;
    xcb_window_t m_root = 0;
    xcb_damage_damage_t m_damage = 0;
    uint8_t m_damageEvent = 0;
    std::vector<Clock::time_point> m_damages;
};

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    const double rank = p * double(values.size() - 1);
    const auto low = size_t(std::floor(rank));
    const size_t high = std::min(values.size() - 1, low + 1);
    return values[low] + (values[high] - values[low]) * (rank - double(low));
}

// Events closer than a millisecond belong to one repaint.
int repaints(const std::vector<Clock::time_point>& damages)
{
    int count = 0;
    for (size_t i = 0; i < damages.size(); ++i)
        if (i == 0 || msBetween(damages[i - 1], damages[i]) > 1.0)
            ++count;
    return count;
}

int listen(Probe& probe, int ms)
{
    // A new listener is told of damage from before it came: that is not counted.
    probe.sync();
    probe.listen(Clock::now() + std::chrono::milliseconds(20));
    probe.forgetDamages();
    const Clock::time_point start = Clock::now();
    probe.listen(start + std::chrono::milliseconds(ms));
    const std::vector<Clock::time_point>& damages = probe.damages();
    double lastMs = -1;
    if (!damages.empty())
        lastMs = msBetween(start, damages.back());
    std::printf(
        "listened_ms %d damages %zu repaints %d last_damage_ms %.1f\n", ms, damages.size(), repaints(damages), lastMs);
    return 0;
}

enum class Path { wave, zigzag };

// The standard path goes 3 pixels to the right per motion, with a slow wave.
void pathPoint(Path path, int x, int y, int i, int& px, int& py)
{
    if (path == Path::zigzag) {
        px = x + 10 * i;
        py = y + (i % 2) * 20;
        return;
    }
    px = x + 3 * i;
    py = y + int(std::lround(30 * std::sin(i * 0.05)));
}

int drag(Probe& probe, Path path, int x, int y, int motions, double intervalMs)
{
    const auto interval
        = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(intervalMs));
    probe.press(x, y);
    probe.sync();
    probe.listen(Clock::now() + std::chrono::milliseconds(100));
    probe.forgetDamages();
    std::vector<Clock::time_point> sent;
    const Clock::time_point start = Clock::now();
    for (int i = 1; i <= motions; ++i) {
        probe.listen(start + interval * (i - 1));
        int px = 0, py = 0;
        pathPoint(path, x, y, i, px, py);
        sent.push_back(probe.move(px, py));
    }
    const Clock::time_point lastSent = sent.back();
    probe.listen(lastSent + std::chrono::milliseconds(150));

    const std::vector<Clock::time_point>& damages = probe.damages();
    std::vector<double> latencies;
    size_t next = 0;
    int unanswered = 0;
    for (const Clock::time_point& t : sent) {
        while (next < damages.size() && damages[next] < t)
            ++next;
        if (next == damages.size())
            ++unanswered;
        else
            latencies.push_back(msBetween(t, damages[next]));
    }
    const int bursts = repaints(damages);
    const double spanMs = msBetween(start, lastSent);
    std::printf("motions %d span_ms %.1f damages %zu repaints %d unanswered %d latency_median_ms %.2f "
                "latency_p99_ms %.2f latency_max_ms %.2f\n",
        motions, spanMs, damages.size(), bursts, unanswered, percentile(latencies, 0.5), percentile(latencies, 0.99),
        latencies.empty() ? NAN : *std::max_element(latencies.begin(), latencies.end()));
    std::fflush(stdout);
    // The caller reads the processes' clocks now; the release and what it saves come after.
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        line[0] = 0;
    probe.release();
    probe.sync();
    return 0;
}

int strokes(Probe& probe, int count, int x, int y)
{
    for (int s = 0; s < count; ++s) {
        const int sx = x + (s * 37) % 600, sy = y + (s * 23) % 400;
        probe.move(sx, sy);
        probe.pressHere();
        for (int i = 1; i <= 10; ++i)
            probe.move(sx + 12 * i, sy + (i % 2) * 6);
        probe.release();
        if (s % 50 == 49)
            probe.sync();
    }
    probe.sync();
    return 0;
}

// The first key code that gives `keysym` in the server's keyboard map, or 0.
uint8_t keycodeOf(xcb_connection_t* c, uint32_t keysym)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    const uint8_t first = setup->min_keycode;
    const int count = setup->max_keycode - first + 1;
    xcb_get_keyboard_mapping_reply_t* map
        = xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, first, uint8_t(count)), nullptr);
    if (!map)
        return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    uint8_t found = 0;
    for (int k = 0; k < count && !found; ++k)
        for (int s = 0; s < map->keysyms_per_keycode; ++s)
            if (syms[k * map->keysyms_per_keycode + s] == keysym) {
                found = uint8_t(first + k);
                break;
            }
    free(map);
    return found;
}

std::string windowName(xcb_connection_t* c, xcb_window_t window)
{
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
    std::string name;
    if (reply) {
        name.assign(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
        free(reply);
    }
    return name;
}

// Channels within a few levels of each other: antialiasing and premultiplied alpha aside.
bool sameColour(uint32_t a, uint32_t b)
{
    for (const int shift : {16, 8, 0})
        if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > 24)
            return false;
    return true;
}

struct Spot {
    int x = 0, y = 0;
    uint32_t rgb = 0;
};

int show(Probe& probe, const std::string& name, int quietMs, std::optional<Spot> spot)
{
    xcb_connection_t* c = probe.connection();
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, probe.root(), XCB_CW_EVENT_MASK, &mask);
    const uint8_t super = keycodeOf(c, 0xffeb), shift = keycodeOf(c, 0xffe1), p = keycodeOf(c, 'p');
    if (!super || !shift || !p)
        Probe::fail("no Super_L, Shift_L or p on the keyboard");
    probe.sync();
    const Clock::time_point start = Clock::now();
    for (const uint8_t k : {super, shift, p})
        probe.key(k, true);
    for (const uint8_t k : {p, shift, super})
        probe.key(k, false);

    xcb_window_t mapped = 0;
    Clock::time_point mappedAt;
    while (!mapped) {
        xcb_generic_event_t* event = xcb_wait_for_event(c);
        if (!event)
            Probe::fail("the display went away");
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
            const Clock::time_point at = Clock::now();
            if (windowName(c, map->window).find(name) != std::string::npos) {
                mapped = map->window;
                mappedAt = at;
            }
        }
        free(event);
        if (msBetween(start, Clock::now()) > 60000)
            Probe::fail("no such window was mapped within a minute");
    }
    probe.watch(mapped);
    std::optional<Clock::time_point> drawnAt;
    if (spot)
        probe.onDamage = [&] {
            if (drawnAt)
                return;
            const std::optional<uint32_t> rgb = probe.pixel(mapped, spot->x, spot->y);
            if (rgb && sameColour(*rgb, spot->rgb))
                drawnAt = probe.damages().back();
        };
    // Every repaint until a quiet spell, and with a pixel to look for until it shows.
    for (;;) {
        const size_t before = probe.damages().size();
        probe.listen(Clock::now() + std::chrono::milliseconds(quietMs));
        const bool quiet = probe.damages().size() == before && before > 0;
        if (quiet && (!spot || drawnAt || msBetween(start, Clock::now()) > 10000))
            break;
        if (msBetween(start, Clock::now()) > 60000)
            break;
    }
    probe.onDamage = {};
    const std::vector<Clock::time_point>& damages = probe.damages();
    // Each repaint's time on the side, to tell the drawing from what animates after it.
    std::fprintf(stderr, "damages_ms");
    for (const Clock::time_point& at : damages)
        std::fprintf(stderr, " %.1f", msBetween(start, at));
    std::fprintf(stderr, "\n");
    std::printf("mapped_ms %.1f drawn_ms %.1f painted_ms %.1f repaints %d\n", msBetween(start, mappedAt),
        drawnAt ? msBetween(start, *drawnAt) : NAN, damages.empty() ? NAN : msBetween(start, damages.back()),
        repaints(damages));
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr,
            "usage: markora_damage_probe WINDOW drag|zigzag X Y MOTIONS INTERVAL_MS\n"
            "       markora_damage_probe WINDOW listen MS\n"
            "       markora_damage_probe WINDOW strokes N X Y\n"
            "       markora_damage_probe 0 show NAME QUIET_MS [X Y RRGGBB]\n");
        return 2;
    }
    const auto window = xcb_window_t(std::strtoul(argv[1], nullptr, 0));
    const std::string mode = argv[2];
    if ((mode == "drag" || mode == "zigzag") && argc == 7) {
        Probe probe(window);
        return drag(probe, mode == "drag" ? Path::wave : Path::zigzag, std::atoi(argv[3]), std::atoi(argv[4]),
            std::max(1, std::atoi(argv[5])), std::max(0.0, std::atof(argv[6])));
    }
    if (mode == "listen" && argc == 4) {
        Probe probe(window);
        return listen(probe, std::max(0, std::atoi(argv[3])));
    }
    if (mode == "strokes" && argc == 6) {
        Probe probe(window);
        return strokes(probe, std::max(0, std::atoi(argv[3])), std::atoi(argv[4]), std::atoi(argv[5]));
    }
    if (mode == "show" && (argc == 5 || argc == 8)) {
        std::optional<Spot> spot;
        if (argc == 8)
            spot = Spot{std::atoi(argv[5]), std::atoi(argv[6]), uint32_t(std::strtoul(argv[7], nullptr, 16))};
        Probe probe(0);
        return show(probe, argv[3], std::max(1, std::atoi(argv[4])), spot);
    }
    std::fprintf(stderr, "markora_damage_probe: unknown mode or wrong arguments\n");
    return 2;
}
