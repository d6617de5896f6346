// A virtual keyboard for the Wayland tests, driven step by step from its
// command line, so a test can put a compositor's keyboard events in an order
// wtype never does (a keyboard that is there before its keymap).
//
//   virtual_keyboard STEP...
//     keymap SYM[,SYM...]  its keymap: evdev code 1 is the first keysym, 2 the next...
//     press CODE           the key of evdev code CODE goes down
//     release CODE         ... and up
//     mods MASK            depressed modifiers MASK (Shift 1, Control 4)
//     wait MS              sleep, the requests so far sent
//     new                  this keyboard goes, another (without a keymap) comes
//
// The keyboard is made before the first step and goes after the last. Exits 0,
// or 1 with one line on stderr (the compositor refused, a bad step).
//
// The virtual-keyboard protocol (virtual-keyboard-unstable-v1, version 1) is
// described here as libwayland-client wants it: Debian ships no XML of it.
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

extern const wl_interface keyboardInterface;

const wl_interface* const noTypes[] = {nullptr, nullptr, nullptr, nullptr};
const wl_interface* const createTypes[] = {&wl_seat_interface, &keyboardInterface};

const wl_message managerRequests[] = {
    {"create_virtual_keyboard", "on", const_cast<const wl_interface**>(createTypes)},
};
const wl_interface managerInterface = {"zwp_virtual_keyboard_manager_v1", 1, 1, managerRequests, 0, nullptr};

enum Request : uint32_t { Keymap = 0, Key = 1, Modifiers = 2, Destroy = 3 };
const wl_message keyboardRequests[] = {
    {"keymap", "uhu", const_cast<const wl_interface**>(noTypes)},
    {"key", "uuu", const_cast<const wl_interface**>(noTypes)},
    {"modifiers", "uuuu", const_cast<const wl_interface**>(noTypes)},
    {"destroy", "", const_cast<const wl_interface**>(noTypes)},
};
const wl_interface keyboardInterface = {"zwp_virtual_keyboard_v1", 1, 4, keyboardRequests, 0, nullptr};

struct Globals {
    wl_seat* seat = nullptr;
    wl_proxy* manager = nullptr;
};

void announce(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, "wl_seat") == 0 && !globals->seat)
        globals->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, managerInterface.name) == 0 && !globals->manager)
        globals->manager = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &managerInterface, 1));
}

void withdraw(void*, wl_registry*, uint32_t) {}

const wl_registry_listener registryListener = {announce, withdraw};

[[noreturn]] void die(const std::string& why) {
    std::fprintf(stderr, "virtual_keyboard: %s\n", why.c_str());
    std::exit(1);
}

// The keymap wtype-like tools send: no layout name, one level a key.
std::string keymapText(const std::string& symbols) {
    std::string codes, keys;
    int count = 0;
    size_t start = 0;
    while (start <= symbols.size()) {
        const size_t end = std::min(symbols.find(',', start), symbols.size());
        const std::string symbol = symbols.substr(start, end - start);
        if (symbol.empty()) die("an empty keysym in '" + symbols + "'");
        ++count;
        codes += "<K" + std::to_string(count) + "> = " + std::to_string(count + 8) + ";\n";
        keys += "key <K" + std::to_string(count) + "> {[ " + symbol + " ]};\n";
        start = end + 1;
    }
    return "xkb_keymap {\nxkb_keycodes \"(unnamed)\" {\nminimum = 8;\nmaximum = " + std::to_string(count + 9) +
           ";\n" + codes + "};\nxkb_types \"(unnamed)\" { include \"complete\" };\n" +
           "xkb_compat \"(unnamed)\" { include \"complete\" };\nxkb_symbols \"(unnamed)\" {\n" + keys + "};\n};\n";
}

uint32_t number(const char* text) {
    char* end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (errno || !end || *end || end == text || value > UINT32_MAX) die(std::string("not a number: ") + text);
    return static_cast<uint32_t>(value);
}

uint32_t milliseconds() {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<std::chrono::milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

int main(int argc, char** argv) {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) die("cannot connect to the Wayland display");
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &globals);
    if (wl_display_roundtrip(display) < 0) die("the compositor closed the connection");
    if (!globals.seat) die("the compositor offers no seat");
    if (!globals.manager) die("the compositor offers no virtual keyboards");

    auto create = [&] {
        return wl_proxy_marshal_flags(globals.manager, 0, &keyboardInterface, 1, 0, globals.seat, nullptr);
    };
    wl_proxy* keyboard = create();
    for (int i = 1; i < argc; ++i) {
        const std::string step = argv[i];
        const bool takesArgument = step != "new";
        if (takesArgument && i + 1 >= argc) die("'" + step + "' needs an argument");
        const char* argument = takesArgument ? argv[++i] : nullptr;
        if (step == "keymap") {
            const std::string text = keymapText(argument);
            const int fd = memfd_create("keymap", MFD_CLOEXEC);
            if (fd < 0 || write(fd, text.c_str(), text.size() + 1) != static_cast<ssize_t>(text.size() + 1))
                die(std::string("cannot write the keymap: ") + std::strerror(errno));
            wl_proxy_marshal_flags(keyboard, Keymap, nullptr, 1, 0, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                   static_cast<uint32_t>(text.size() + 1));
            close(fd);
        } else if (step == "press" || step == "release") {
            wl_proxy_marshal_flags(keyboard, Key, nullptr, 1, 0, milliseconds(), number(argument),
                                   step == "press" ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
        } else if (step == "mods") {
            wl_proxy_marshal_flags(keyboard, Modifiers, nullptr, 1, 0, number(argument), 0u, 0u, 0u);
        } else if (step == "wait") {
            if (wl_display_roundtrip(display) < 0) die("the compositor refused a step before 'wait " + std::string(argument) + "'");
            std::this_thread::sleep_for(std::chrono::milliseconds(number(argument)));
        } else if (step == "new") {
            wl_proxy_marshal_flags(keyboard, Destroy, nullptr, 1, WL_MARSHAL_FLAG_DESTROY);
            keyboard = create();
        } else {
            die("unknown step '" + step + "'");
        }
    }
    wl_proxy_marshal_flags(keyboard, Destroy, nullptr, 1, WL_MARSHAL_FLAG_DESTROY);
    if (wl_display_roundtrip(display) < 0) die("the compositor closed the connection");
    wl_display_disconnect(display);
    return 0;
}
