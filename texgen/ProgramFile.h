#pragma once
// Texture programs and layer contents as files, little-endian.
// Program file: "VTPG", eight int32 (width, height, layerCount, redLayer,
// greenLayer, blueLayer, alphaLayer, opCount), then the instruction stream
// to the end of the file. Layer file: layerCount x height x width float32,
// layer 0 first, row 0 first.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "image/MemoryLimit.h"
#include "texgen/GenLayerPool.h"
#include "texgen/TextureProgram.h"

struct ProgramFile {
    TextureProgram header{};     // code and codeSize unused; see program()
    std::vector<uint8_t> code;

    // The record, its code pointing into `code` (valid while this object is unchanged).
    TextureProgram program() const;
};

constexpr size_t programFileHeaderSize = 36;

// Bytes a run of the program takes: its layers and its packed picture, 4 a
// value or pixel. 0 when the header's sizes are outside what the validator
// accepts (it refuses those itself).
uint64_t programRunBytes(const TextureProgram& program);

// What a program is read for: to be run, which takes its layers and
// picture (programRunBytes), or only to be listed, which holds nothing but
// its instruction stream (a program too large to run can still be read).
enum class ProgramUse { Run, List };

// False with the one-line reason when holding codeBytes of its instruction
// stream, and for ProgramUse::Run running the program, would take more than
// memoryLimit.
bool programWithinMemory(const TextureProgram& program, uint64_t codeBytes, uint64_t memoryLimit, std::string* error,
                         ProgramUse use = ProgramUse::Run);

// False with a reason when the bytes are too short for the header or lack
// the magic, or when running the program (programRunBytes) and holding its
// instruction stream would take more than memoryLimit bytes. The program
// itself is not validated here.
bool parseProgramFile(const uint8_t* bytes, size_t size, ProgramFile& file, std::string* error,
                      uint64_t memoryLimit = defaultMemoryLimit);
// As parseProgramFile, reading the header first and checking its sizes
// before the rest of the file is held; a longer file than the limit leaves
// room for is refused once that much has been read.
bool readProgramFile(const std::string& path, ProgramFile& file, std::string* error,
                     uint64_t memoryLimit = defaultMemoryLimit);
// As readProgramFile, from a stream whose first bytes, `start`, were read
// from it already (to tell a program file from a text).
bool readProgramStream(std::FILE* in, std::string_view start, ProgramFile& file, std::string* error,
                       uint64_t memoryLimit = defaultMemoryLimit, ProgramUse use = ProgramUse::Run);
// Opens a file for reading ("rb"), refusing a directory (which fopen would
// open); null with "cannot open: REASON" or "cannot read: REASON".
std::FILE* openForReading(const std::string& path, std::string* error);
std::vector<uint8_t> encodeProgramFile(const TextureProgram& program);
bool writeProgramFile(const std::string& path, const TextureProgram& program, std::string* error);

// Bytes of a layer file for `layerCount` layers of width x height.
uint64_t layerFileSize(int32_t layerCount, int32_t width, int32_t height);
// Writes layers 0..layerCount-1 of the pool (through a temporary name).
bool writeLayerFile(const std::string& path, const GenLayerPool& pool, int32_t layerCount, std::string* error);
// Fills layers 0..layerCount-1 of the pool, which must hold them, reading no
// more than they hold; false with a reason when the file cannot be read or
// its size does not match (the layers' values are then unspecified).
bool readLayerFile(const std::string& path, GenLayerPool& pool, int32_t layerCount, std::string* error);
