/*
 * Decides whether two paths lead to one file, so that a program can refuse its outputs before
 * anything is overwritten. Existing files are compared by what stat reports, names still free by
 * the place they resolve to. The check over all outputs builds on that pairwise test and stops at
 * the first clash.
 */
#include "tools/cli/SameFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

namespace {

// The place a name that does not exist yet would be created: through any
// symbolic links to their final target (as OutputFile writes), its existing
// folders resolved; empty when that cannot be told.
std::string placeOf(std::string path) {
    // The bound ends a cycle of links, which would otherwise keep this loop running forever.
    for (int links = 0; links < 40; ++links) {
        std::error_code error;
        if (!std::filesystem::is_symlink(path, error)) break;
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error) return "";
        // A relative target counts from the link's own folder: out/a pointing to b.png gives
        // out/b.png.
        path = target.is_absolute() ? target.string() : (std::filesystem::path(path).parent_path() / target).string();
    }
    std::error_code error;
    const std::filesystem::path place = std::filesystem::weakly_canonical(path, error);
    return error ? std::string() : place.string();
}

}  // namespace

bool sameFile(const std::string& a, const std::string& b) {
    // An empty path stands for an option not given, so two absent ones must not clash.
    if (a.empty() || b.empty() || a == "-" || b == "-") return false;
    struct stat first {}, second {};
    const bool firstExists = stat(a.c_str(), &first) == 0;
    const bool secondExists = stat(b.c_str(), &second) == 0;
    if (firstExists && secondExists)
        return S_ISREG(first.st_mode) && S_ISREG(second.st_mode) && first.st_dev == second.st_dev &&
               first.st_ino == second.st_ino;
    if (firstExists || secondExists) return false;
    const std::string place = placeOf(a);
    return !place.empty() && place == placeOf(b);
}

std::string checkOutputsApart(const std::vector<NamedFile>& inputs, const std::vector<NamedFile>& outputs) {
    for (size_t i = 0; i < outputs.size(); ++i) {
        const NamedFile& output = outputs[i];
        for (const NamedFile& input : inputs)
            if (sameFile(output.path, input.path))
                return std::string(output.role) + " '" + output.path + "' is " + input.role + " '" + input.path +
                       "': it would be overwritten";
        // Looking only at earlier outputs tests each pair once and keeps an output from being
        // compared with itself.
        for (size_t k = 0; k < i; ++k)
            if (sameFile(output.path, outputs[k].path))
                return std::string(output.role) + " '" + output.path + "' is the same file as " + outputs[k].role +
                       " '" + outputs[k].path + "'";
    }
    return "";
}
