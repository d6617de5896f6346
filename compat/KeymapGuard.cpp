// Keeps SDL 2.26's Wayland keyboard handling inside the keymap it holds.
//
// For a keymap without a layout name (what virtual keyboards send: on-screen
// keyboards, input methods, remote-desktop tools, wtype) SDL reads each key
// with xkb_keymap_key_get_syms_by_level(its keymap, key, the layout of the
// last modifiers event, 0), and libxkbcommon indexes the key's layouts with
// that number unchecked. When keyboards come and go the seat's wl_keyboard
// is made again, and its keymap and held keys arrive while SDL still holds
// the layout of the keyboard before (or, for a keyboard whose modifiers come
// before its keymap, no keymap or state at all, and SDL walks the keys of the
// null keymap): a read past the key's layouts, and a crash. SDL calls libxkbcommon through the dynamic linker,
// so velta's own definitions below are the ones it reaches: each checks what
// the library would trust, and passes valid calls on unchanged. A key read
// out of range is one SDL does not know, and it drops it (as it drops any
// key it cannot read).
#include <dlfcn.h>

#include <cstdint>

extern "C" {

struct xkb_keymap;
struct xkb_state;
using xkb_keycode_t = std::uint32_t;
using xkb_keysym_t = std::uint32_t;
using xkb_layout_index_t = std::uint32_t;
using xkb_level_index_t = std::uint32_t;
using xkb_mod_mask_t = std::uint32_t;
using xkb_state_component = int;  // an enum in libxkbcommon, int-sized

}  // extern "C"

namespace {

// libxkbcommon's own definition of NAME (the next one after velta's).
template <typename Function>
Function* library(const char* name) {
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

using LayoutsForKey = xkb_layout_index_t(xkb_keymap*, xkb_keycode_t);
using LevelsForKey = xkb_level_index_t(xkb_keymap*, xkb_keycode_t, xkb_layout_index_t);
using SymsByLevel = int(xkb_keymap*, xkb_keycode_t, xkb_layout_index_t, xkb_level_index_t, const xkb_keysym_t**);
using UpdateMask = xkb_state_component(xkb_state*, xkb_mod_mask_t, xkb_mod_mask_t, xkb_mod_mask_t,
                                       xkb_layout_index_t, xkb_layout_index_t, xkb_layout_index_t);
using KeySyms = int(xkb_state*, xkb_keycode_t, const xkb_keysym_t**);
using KeyRepeats = int(xkb_keymap*, xkb_keycode_t);
using KeyVisitor = void(xkb_keymap*, xkb_keycode_t, void*);
using ForEachKey = void(xkb_keymap*, KeyVisitor*, void*);

}  // namespace

extern "C" {

// The definitions SDL's keyboard handlers reach; exported from velta
// (see compat/CMakeLists.txt).
__attribute__((visibility("default"))) int xkb_keymap_key_get_syms_by_level(
    xkb_keymap* keymap, xkb_keycode_t key, xkb_layout_index_t layout, xkb_level_index_t level,
    const xkb_keysym_t** symbols) {
    static LayoutsForKey* const layouts = library<LayoutsForKey>("xkb_keymap_num_layouts_for_key");
    static LevelsForKey* const levels = library<LevelsForKey>("xkb_keymap_num_levels_for_key");
    static SymsByLevel* const real = library<SymsByLevel>("xkb_keymap_key_get_syms_by_level");
    if (symbols) *symbols = nullptr;
    if (!keymap || !layouts || !levels || !real) return 0;
    if (layout >= layouts(keymap, key) || level >= levels(keymap, key, layout)) return 0;
    return real(keymap, key, layout, level, symbols);
}

__attribute__((visibility("default"))) xkb_state_component xkb_state_update_mask(
    xkb_state* state, xkb_mod_mask_t depressed, xkb_mod_mask_t latched, xkb_mod_mask_t locked,
    xkb_layout_index_t depressedLayout, xkb_layout_index_t latchedLayout, xkb_layout_index_t lockedLayout) {
    static UpdateMask* const real = library<UpdateMask>("xkb_state_update_mask");
    if (!state || !real) return 0;
    return real(state, depressed, latched, locked, depressedLayout, latchedLayout, lockedLayout);
}

__attribute__((visibility("default"))) int xkb_state_key_get_syms(xkb_state* state, xkb_keycode_t key,
                                                                  const xkb_keysym_t** symbols) {
    static KeySyms* const real = library<KeySyms>("xkb_state_key_get_syms");
    if (symbols) *symbols = nullptr;
    if (!state || !real) return 0;
    return real(state, key, symbols);
}

__attribute__((visibility("default"))) int xkb_keymap_key_repeats(xkb_keymap* keymap, xkb_keycode_t key) {
    static KeyRepeats* const real = library<KeyRepeats>("xkb_keymap_key_repeats");
    if (!keymap || !real) return 0;
    return real(keymap, key);
}

// A modifiers event that comes before any keymap (the seat's keyboard gone,
// another still there: the compositor enters velta's window with modifiers
// and no keymap) has SDL walk the keys of the keymap it does not have yet.
__attribute__((visibility("default"))) void xkb_keymap_key_for_each(xkb_keymap* keymap, KeyVisitor* visit,
                                                                   void* data) {
    static ForEachKey* const real = library<ForEachKey>("xkb_keymap_key_for_each");
    if (!keymap || !visit || !real) return;
    real(keymap, visit, data);
}

}  // extern "C"
