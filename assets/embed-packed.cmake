# Turns one packed picture file (VQPK) into C++ arrays for the program:
#   cmake -DINPUT=file.vq -DOUTPUT=file.inc -DNAME=packedImage0 -P embed-packed.cmake
# The output defines NAME##Width, NAME##Height, NAME##Mode, NAME##Codebook
# and NAME##Indices; the including file checks their sizes at compile time.
if(NOT DEFINED INPUT OR NOT DEFINED OUTPUT OR NOT DEFINED NAME)
  message(FATAL_ERROR "embed-packed.cmake needs INPUT, OUTPUT and NAME")
endif()

file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hexLength)
math(EXPR size "${hexLength} / 2")
if(size LESS 16)
  message(FATAL_ERROR "${INPUT}: too short for a packed picture")
endif()
string(SUBSTRING "${hex}" 0 8 magic)
if(NOT magic STREQUAL "5651504b")  # "VQPK"
  message(FATAL_ERROR "${INPUT}: not a packed picture (no VQPK header)")
endif()

# Little-endian int32 at byte offset `offset`.
function(read_int32 offset out)
  math(EXPR at "${offset} * 2")
  set(value "")
  foreach(i 3 2 1 0)
    math(EXPR byteAt "${at} + ${i} * 2")
    string(SUBSTRING "${hex}" ${byteAt} 2 byte)
    string(APPEND value "${byte}")
  endforeach()
  math(EXPR value "0x${value}")
  set(${out} ${value} PARENT_SCOPE)
endfunction()

read_int32(4 width)
read_int32(8 height)
read_int32(12 mode)
if(mode EQUAL 1)
  set(codebookBytes 3072)
else()
  set(codebookBytes 512)
endif()
math(EXPR expected "16 + ${codebookBytes} + ${width} * ${height}")
if(NOT size EQUAL expected)
  message(FATAL_ERROR "${INPUT}: ${size} bytes, expected ${expected} for ${width} x ${height} blocks in mode ${mode}")
endif()

function(byte_list hexText out)
  # 16 bytes to a line.
  string(REGEX REPLACE "([0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f])"
         "\\1\n    " text "${hexText}")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," text "${text}")
  string(STRIP "${text}" text)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

math(EXPR codebookHex "${codebookBytes} * 2")
string(SUBSTRING "${hex}" 32 ${codebookHex} codebook)
math(EXPR indicesAt "32 + ${codebookHex}")
string(SUBSTRING "${hex}" ${indicesAt} -1 indices)
byte_list("${codebook}" codebookList)
byte_list("${indices}" indicesList)

get_filename_component(source "${INPUT}" NAME)
file(WRITE "${OUTPUT}.part"
"// Generated from ${source}; do not edit.
constexpr int32_t ${NAME}Width = ${width};
constexpr int32_t ${NAME}Height = ${height};
constexpr int32_t ${NAME}Mode = ${mode};
constexpr uint8_t ${NAME}Codebook[] = {
    ${codebookList}
};
constexpr uint8_t ${NAME}Indices[] = {
    ${indicesList}
};
")
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
