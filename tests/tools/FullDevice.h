#pragma once
// A device whose every write fails with ENOSPC, like /dev/full. As root the
// test makes its own node in its folder (so that nothing a tool might do as
// root touches the host's /dev); otherwise /dev/full itself is safe to use.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <string>

inline std::string fullDevice(const std::string& dir) {
    if (geteuid() != 0) return "/dev/full";
    const std::string node = dir + "/full";
    struct stat info {};
    if (stat(node.c_str(), &info) != 0) mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 7));
    return node;
}
