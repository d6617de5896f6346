/*
 * Collects the files a show depends on, each path once. Paths named in the model are taken first;
 * fonts follow, found from the text pictures and by walking the bytecode of each texture program
 * for its Text instructions.
 */
#include "show/ShowFileList.h"

#include <cstring>

#include "texgen/FontFiles.h"
#include "texgen/OpcodeTable.h"
#include "texgen/ProgramLoader.h"

namespace {

// The first entry for a path wins, flags included. The search is linear over the list so far.
void addOnce(std::vector<ShowFileUse>& files, ShowFileUse use) {
    for (const ShowFileUse& file : files)
        if (file.path == use.path) return;
    files.push_back(std::move(use));
}

void addFont(std::vector<ShowFileUse>& files, int32_t font, int32_t weight) {
    const FontFace& face = fontFaceOf(font);
    addOnce(files, {fontFilePath(face, weight), true, false, std::string("/usr/share/doc/") + face.package + "/copyright"});
}

// Text pictures are drawn from a font and have no path of their own to list.
bool fromFile(const ShowPicture& picture) {
    return picture.file != PictureFile::None && picture.file != PictureFile::Text;
}

// The faces a program's Text instructions draw with, walked by the opcode
// table's lengths (a byte naming no operation is one byte long).
bool addProgramFonts(const std::string& path, std::vector<ShowFileUse>& files, std::string* error) {
    ProgramFile program;
    if (!loadProgram(path, program, error, defaultMemoryLimit, ProgramUse::List)) return false;
    const uint8_t* code = program.code.data();
    const size_t size = program.code.size();
    // Looked up once, so that the walk can recognise the instruction by comparing row pointers.
    const OpcodeInfo* text = findOpcodeByName("Text", 4);
    for (size_t at = 0; at < size;) {
        const OpcodeInfo* info = findOpcode(code[at]);
        if (!info) {
            ++at;
            continue;
        }
        // The operation's own byte plus its operand bytes.
        size_t length = 1u + info->operandCount;
        if (at + length > size) break;  // a cut instruction is never run
        if (info == text) {
            // Weight is stored in quarters: a byte of 100 means 400.
            const int32_t weight = code[at + 5] * 4, font = code[at + 6];
            addFont(files, font, weight);
        }
        if (info->hasText) {
            // The text follows the operands and ends with a zero byte, which counts towards the
            // length. With 7 bytes before the text "Hi", the zero is at at + 9 and the length
            // becomes 10. Without a zero the walk ends.
            const void* end = std::memchr(code + at + length, 0, size - at - length);
            if (!end) break;
            length = static_cast<size_t>(static_cast<const uint8_t*>(end) - (code + at)) + 1;
        }
        at += length;
    }
    return true;
}

}  // namespace

bool listShowFiles(const ShowModel& model, std::vector<ShowFileUse>& files, std::string* error) {
    files.clear();
    for (const ShowPicture& picture : model.pictures)
        if (fromFile(picture)) addOnce(files, {picture.path, false, false, {}});
    for (const std::string& include : model.includes) addOnce(files, {include, false, true, {}});
    if (!model.musicPath.empty()) addOnce(files, {model.musicPath, false, false, {}});
    // A second pass over the pictures, so that fonts come after every named file. If a program
    // fails to load, the list keeps what was gathered before it.
    for (const ShowPicture& picture : model.pictures) {
        if (picture.file == PictureFile::Program && !addProgramFonts(picture.path, files, error)) return false;
        if (picture.file == PictureFile::Text) addFont(files, picture.font, picture.weight);
    }
    return true;
}
