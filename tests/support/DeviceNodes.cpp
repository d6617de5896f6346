#include "tests/support/DeviceNodes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

std::string testDevice(const std::string& dir, const std::string& name) {
    const unsigned minor = name == "null" ? 3 : name == "full" ? 7 : 0;
    if (minor == 0) return "";
    if (geteuid() != 0) return "/dev/" + name;
    const std::string path = dir + "/" + name;
    if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) != 0) return "";
    // A folder on a file system mounted nodev holds the node but refuses to open it.
    const int fd = open(path.c_str(), O_WRONLY);
    if (fd < 0) return "";
    close(fd);
    return path;
}
