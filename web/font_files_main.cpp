// Build-time helper of the page (run by node, reading and writing the real
// files): copies every font file of the texture generator's font table into
// PAGE/fonts/ at its own path, with the licence of each package it comes
// from in PAGE/licences/PACKAGE.txt. A show of one's own fetches those it
// draws with; the built-in show's face is packaged in velta.data.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <set>
#include <string>

#include "texgen/FontFiles.h"

namespace {

bool makeFolders(const std::string& path) {
    for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
        if (mkdir(path.substr(0, at).c_str(), 0755) != 0 && errno != EEXIST) return false;
    return true;
}

bool copyFile(const std::string& from, const std::string& to) {
    if (!makeFolders(to)) return false;
    FILE* in = std::fopen(from.c_str(), "rb");
    if (!in) return false;
    FILE* out = std::fopen(to.c_str(), "wb");
    bool ok = out != nullptr;
    char buffer[65536];
    for (size_t got; ok && (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;) ok = std::fwrite(buffer, 1, got, out) == got;
    ok = ok && !std::ferror(in);
    std::fclose(in);
    if (out && std::fclose(out) != 0) ok = false;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: velta-font-files PAGE_DIR\n");
        return 2;
    }
    const std::string page = argv[1];
    std::set<std::string> files, packages;
    for (int32_t i = 0; i < fontTableSize; ++i) {
        const FontFace& face = fontFaceOf(i);
        files.insert(face.regular);
        if (face.bold) files.insert(face.bold);
        packages.insert(face.package);
    }
    for (const std::string& file : files) {
        if (!copyFile(file, page + "/fonts" + file)) {
            std::fprintf(stderr, "velta-font-files: cannot copy %s (scripts/setup installs the font packages)\n", file.c_str());
            return 1;
        }
    }
    for (const std::string& package : packages) {
        if (!copyFile("/usr/share/doc/" + package + "/copyright", page + "/licences/" + package + ".txt")) {
            std::fprintf(stderr, "velta-font-files: no licence of %s\n", package.c_str());
            return 1;
        }
    }
    return 0;
}
