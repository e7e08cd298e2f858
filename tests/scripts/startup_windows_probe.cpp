// The window manager's view of one program's top-level windows, read from the X server for
// startup_windows_test.sh in one process (a loaded machine takes longer to start a process than
// the X server takes to answer):
//   startup_windows_probe <pid> settle <count> <seconds>
//       waits until the program has <count> windows in the window manager's client list, each
//       with a state and a frame, the same over two reads running, and prints them;
//   startup_windows_probe <pid> wait <title> <Normal|Iconic> <seconds>
//       waits until the window whose title begins with <title> is in that state with a frame,
//       the windows the same over two reads running, and prints them;
//   startup_windows_probe <pid> list
//       prints the windows as they are now.
// One line a window, in the order of the client list:
//   <title>|<Normal|Iconic|none>|<frame left> <frame top> <frame right> <frame bottom>|<window>
// the frame being the client area grown by _NET_FRAME_EXTENTS, "none" where the window manager
// has set no extents yet. Exits 1 where the wait runs out or the program ends first (printing
// the last read), 2 on a wrong call or without a display.
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

template <typename T>
using reply_of = std::unique_ptr<T, decltype(&std::free)>;

struct atoms {
    xcb_atom_t client_list, pid, name, utf8, state, extents;
};

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    reply_of<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr),
        &std::free);
    return r ? r->atom : XCB_ATOM_NONE;
}

reply_of<xcb_get_property_reply_t> property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t p)
{
    return {xcb_get_property_reply(c, xcb_get_property(c, 0, w, p, XCB_ATOM_ANY, 0, 4096), nullptr),
            &std::free};
}

std::vector<std::uint32_t> values32(const reply_of<xcb_get_property_reply_t>& r)
{
    if (!r || r->format != 32)
        return {};
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(r.get()));
    return {v, v + xcb_get_property_value_length(r.get()) / 4};
}

std::string text(const reply_of<xcb_get_property_reply_t>& r)
{
    if (!r || r->format != 8)
        return {};
    return {static_cast<const char*>(xcb_get_property_value(r.get())),
            static_cast<std::size_t>(xcb_get_property_value_length(r.get()))};
}

struct window_line {
    std::string title;
    std::string state = "none";
    std::string frame = "none";
    xcb_window_t id = 0;

    std::string line() const
    {
        char id_text[16];
        std::snprintf(id_text, sizeof id_text, "0x%x", static_cast<unsigned>(id));
        return title + "|" + state + "|" + frame + "|" + id_text;
    }
};

std::vector<window_line> read_windows(xcb_connection_t* c, xcb_window_t root, const atoms& a,
                                      std::uint32_t pid)
{
    std::vector<window_line> lines;
    for (const std::uint32_t id : values32(property(c, root, a.client_list))) {
        const auto pids = values32(property(c, id, a.pid));
        if (pids.empty() || pids.front() != pid)
            continue;
        window_line line;
        line.id = id;
        line.title = text(property(c, id, a.name));
        if (line.title.empty())
            line.title = text(property(c, id, XCB_ATOM_WM_NAME));
        const auto state = values32(property(c, id, a.state));
        if (!state.empty())
            line.state = state.front() == 1 ? "Normal" : state.front() == 3 ? "Iconic" : "none";
        const auto extents = values32(property(c, id, a.extents));
        reply_of<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr), &std::free);
        reply_of<xcb_translate_coordinates_reply_t> at(
            xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, root, 0, 0),
                                            nullptr),
            &std::free);
        if (extents.size() == 4 && geometry && at) {
            // left, right, top, bottom
            const int left = at->dst_x - static_cast<int>(extents[0]);
            const int top = at->dst_y - static_cast<int>(extents[2]);
            const int right = at->dst_x + geometry->width + static_cast<int>(extents[1]);
            const int bottom = at->dst_y + geometry->height + static_cast<int>(extents[3]);
            line.frame = std::to_string(left) + " " + std::to_string(top) + " " +
                         std::to_string(right) + " " + std::to_string(bottom);
        }
        lines.push_back(line);
    }
    return lines;
}

// A program that has ended (gone, or a zombie its parent has not waited for) shows no more
// windows.
bool ended(std::uint32_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    const auto name_end = line.rfind(')');
    return name_end == std::string::npos || line.compare(name_end, 3, ") Z") == 0;
}

std::string print(const std::vector<window_line>& lines)
{
    std::string all;
    for (const window_line& line : lines)
        all += line.line() + "\n";
    return all;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: startup_windows_probe <pid> settle|wait|list ...\n");
        return 2;
    }
    const auto pid = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
    const std::string mode = argv[2];
    int screen_number = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screen_number);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "startup_windows_probe: no display\n");
        return 2;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screen_number; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    const atoms a{atom(c, "_NET_CLIENT_LIST"), atom(c, "_NET_WM_PID"), atom(c, "_NET_WM_NAME"),
                  atom(c, "UTF8_STRING"), atom(c, "WM_STATE"), atom(c, "_NET_FRAME_EXTENTS")};

    // The condition the mode waits for, on a read and the read before it.
    std::function<bool(const std::vector<window_line>&, const std::string&)> done;
    int seconds = 0;
    if (mode == "list") {
        done = [](const auto&, const auto&) { return true; };
    } else if (mode == "settle" && argc == 5) {
        const std::size_t count = std::strtoul(argv[3], nullptr, 10);
        seconds = std::atoi(argv[4]);
        done = [count](const std::vector<window_line>& now, const std::string& before) {
            if (now.size() != count)
                return false;
            for (const window_line& line : now)
                if (line.state == "none" || line.frame == "none")
                    return false;
            return print(now) == before;
        };
    } else if (mode == "wait" && argc == 6) {
        const std::string title = argv[3];
        const std::string state = argv[4];
        seconds = std::atoi(argv[5]);
        done = [title, state](const std::vector<window_line>& now, const std::string& before) {
            for (const window_line& line : now)
                if (line.title.rfind(title, 0) == 0 && line.state == state &&
                    line.frame != "none")
                    return print(now) == before;
            return false;
        };
    } else {
        std::fprintf(stderr, "usage: startup_windows_probe <pid> settle|wait|list ...\n");
        return 2;
    }

    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::string before;
    for (;;) {
        const auto now = read_windows(c, root, a, pid);
        const bool met = done(now, before);
        before = print(now);
        if (met || ended(pid) || std::chrono::steady_clock::now() > give_up) {
            std::fputs(before.c_str(), stdout);
            xcb_disconnect(c);
            return met ? 0 : 1;
        }
        // The window manager and the program are other processes: they change the windows
        // when they have run.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}
