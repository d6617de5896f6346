#pragma once
// An output file of a velta program, replaced only by a complete new one.
//
// "-" is standard output. A symbolic link is followed to its final target,
// which is what gets written (the link stays). A regular file, or a name
// where nothing exists yet, is written under a temporary name beside it
// (".velta-<pid>-<n>-<name>") and renamed over it once complete, keeping
// the old file's permissions. Anything else that exists (a device such as
// /dev/null, a FIFO) is written into directly and never replaced.
//
// Errors are one line: "cannot write 'PATH': reason".
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

// The directory part of a path ("." when it has none).
std::string directoryOf(const std::string& path);
// The last component of a path.
std::string baseNameOf(const std::string& path);

class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();  // discards what was not committed

    // Opens `path` for writing; false with the reason.
    bool open(const std::string& path, std::string& error);
    bool isOpen() const { return stream_ != nullptr; }
    // Where the bytes go while open.
    std::FILE* stream() const { return stream_; }
    bool toStandardOutput() const { return standardOutput_; }
    // The path as given to open().
    const std::string& path() const { return path_; }

    bool write(const void* data, size_t size, std::string& error);
    // Flushes and closes; renames the temporary over the target. False with
    // the reason, and then nothing is left under the temporary name either.
    bool commit(std::string& error);
    // Removes the temporary (what went straight into a device or standard
    // output cannot be taken back).
    void discard();

private:
    std::string failure(int error) const;

    std::string path_;       // as given, for messages
    std::string target_;     // the file it finally names
    std::string temporary_;  // empty when writing straight into the target
    std::FILE* stream_ = nullptr;
    bool standardOutput_ = false;
};

// The whole output in one call.
bool writeOutputFile(const std::string& path, const void* data, size_t size, std::string& error);

// Puts `finished`, a complete file that the caller made beside `path` (a
// program's own temporary, such as ffmpeg's output), in place as the output
// `path` by the rules above: renamed over a regular file or a free name,
// copied into a link's target, a device or a FIFO. `finished` is gone
// afterwards either way.
bool moveIntoOutput(const std::string& finished, const std::string& path, std::string& error);

// True for a name that ends in ".png", in any case.
bool hasPngExtension(std::string_view path);
// An output that will hold a PNG picture must be "-", an existing device or
// FIFO, or a name ending in ".png", so that a "picture.jpg" never holds PNG
// bytes. False with the reason (a usage error).
bool checkPngOutputName(const std::string& path, std::string& error);
// The other way round: an output that holds something else (`what`, such as
// "a packed picture") is not named ….png, unless it is a device or FIFO.
bool checkNotPngOutputName(const std::string& path, const std::string& what, std::string& error);
