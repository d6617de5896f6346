#pragma once
// Mesa unloads its DRI driver when the test context closes at exit; memory the
// driver still holds then shows up as leaks "from an unknown module", which no
// suppression can name. Pinning the loaded driver keeps it mapped, so that
// memory stays reachable from the driver's globals. Call once a context exists.
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>
#include <vector>

inline void pinGlDriver() {
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) -> int {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
                static_cast<std::vector<std::string>*>(found)->push_back(info->dlpi_name);
            return 0;
        },
        &drivers);
    // Outside the iteration, which holds the loader's lock.
    for (const std::string& driver : drivers) dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
