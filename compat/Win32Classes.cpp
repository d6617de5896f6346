// Window classes, and the module, icon and cursor handles they carry.
#include <map>
#include <string>

#include "compat/Platform.h"
#include "compat/Win32Shared.h"

namespace {

using compat::ClassRecord;

// Keyed by class name, matched exactly and with case. A map's entries stay in place as others come
// and go, which RegisterClassA relies on when it keeps a pointer into a record.
std::map<std::string, ClassRecord>& classes() { return compat::platform().classes.registry; }

// Opaque non-null values; nothing is ever loaded behind them.
HINSTANCE const kModule = reinterpret_cast<HINSTANCE>(uintptr_t{0x400000});
HICON const kApplicationIcon = reinterpret_cast<HICON>(uintptr_t{0x10001});
HCURSOR const kArrowCursor = reinterpret_cast<HCURSOR>(uintptr_t{0x10003});

}  // namespace

namespace compat {

// The procedure of a registered class, or null.
WNDPROC classProcedure(const char* className) {
    // The name must not be null, as it is turned into a std::string for the search.
    auto it = classes().find(className);
    return it == classes().end() ? nullptr : it->second.description.lpfnWndProc;
}

}  // namespace compat

HINSTANCE GetModuleHandleA(LPCSTR moduleName) {
    if (moduleName) compat::unsupported("GetModuleHandleA", std::string("module name \"") + moduleName + "\"");
    return kModule;
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
    if (instance || name != IDI_APPLICATION) compat::unsupported("LoadIconA", "any icon but (NULL, IDI_APPLICATION)");
    return kApplicationIcon;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
    if (instance || name != IDC_ARROW) compat::unsupported("LoadCursorA", "any cursor but (NULL, IDC_ARROW)");
    return kArrowCursor;
}

// Returns the new class's atom, or 0 when the name or procedure is lacking or the name is taken; a
// second registration leaves the first unchanged.
ATOM RegisterClassA(const WNDCLASSA* windowClass) {
    if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc) {
        compat::report("Win32", "RegisterClassA: a class needs a name and a window procedure");
        return 0;
    }
    if (windowClass->style & ~CS_OWNDC)
        compat::unsupported("RegisterClassA", "class style " + std::to_string(windowClass->style));
    if (windowClass->cbClsExtra != 0 || windowClass->cbWndExtra != 0)
        compat::unsupported("RegisterClassA", "extra class or window bytes");
    std::string name = windowClass->lpszClassName;
    if (classes().count(name)) {
        compat::report("Win32", "RegisterClassA: class \"" + name + "\" is already registered");
        return 0;
    }
    ClassRecord& record = classes()[name];
    record.name = name;
    record.description = *windowClass;
    // The copied description still points at the caller's name, which may not last, so it is
    // turned to the record's own string. This has to follow the copy.
    record.description.lpszClassName = record.name.c_str();
    // The menu name would likewise be the caller's pointer, and is dropped.
    record.description.lpszMenuName = nullptr;
    // Unregistering does not give a number back, so a class registered again under the same name
    // gets a new atom.
    record.atom = compat::platform().classes.nextAtom++;
    return record.atom;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
    if (!className) return FALSE;
    auto it = classes().find(className);
    if (it == classes().end()) {
        compat::report("Win32", std::string("UnregisterClassA: no class \"") + className + "\"");
        return FALSE;
    }
    // Checked before the erase, so a class stays registered while it has windows.
    if (compat::classHasWindows(className)) {
        compat::report("Win32", std::string("UnregisterClassA: class \"") + className + "\" still has windows");
        return FALSE;
    }
    classes().erase(it);
    return TRUE;
}
