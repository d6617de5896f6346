/*
 * Holds one constant row per operation and turns instruction bytes into arguments for its handler.
 * A byte is looked up with findOpcode, decodeOperands then fills an Operands from the row's
 * operand kinds, and the row's run function passes the entries on to the operation. What ties
 * these together is position: operand i is byte i + 1 of the instruction, kind i of the row and
 * entry i of the layer, integer or real array, whichever its kind selects. Changing a row's
 * operands therefore means changing its handler too.
 */
#include "texgen/OpcodeTable.h"

#include <cstring>

#include "texgen/ColourOps.h"
#include "texgen/CombineOps.h"
#include "texgen/FilterOps.h"
#include "texgen/GenMath.h"
#include "texgen/SourceOps.h"
#include "texgen/TextOp.h"
#include "texgen/WarpOps.h"

namespace {

using K = OperandKind;
// Shorthands that keep the rows readable; the rarer kinds are spelled out in braces.
constexpr OperandSpec L(const char* name) { return {K::Layer, name}; }
constexpr OperandSpec I(const char* name) { return {K::Integer, name}; }
constexpr OperandSpec F(const char* name) { return {K::Fraction, name}; }

void runConvolve(const Operands& o) {
    // Weights are the signed kernel bytes over the divisor byte, in single
    // precision (the validator refuses divisor 0).
    float weights[9];
    // Entries 3 to 11 are k00 to k22 row by row, entry 2 the divisor. Byte 255 decodes to -1, so
    // with divisor 4 its weight is -0.25; the casts to float come before the division, which would
    // otherwise drop the fraction.
    for (int32_t i = 0; i < 9; ++i)
        weights[i] = static_cast<float>(o.integer[3 + i]) / static_cast<float>(o.integer[2]);
    Convolve3x3(*o.layer[0], *o.layer[1], weights);
}

// Each row gives number, name, summary, operand count, hasText, readsAround, operands and handler.
// The count must match the list, as it sets both the instruction's length and how many bytes are
// decoded. Numbers must be unique, because findOpcode would give the last of two equal ones. A
// handler must read the array its operand's kind fills, since the other arrays keep null or 0 in
// that position.
const OpcodeInfo rows[] = {
    {0, "Fill", "every value becomes value",
     2, false, false, {L("layer"), F("value")}, [](const Operands& o) { Fill(*o.layer[0], o.real[1]); }},
    {10, "Plasma", "fractal noise; seed picks it, a higher smoothness makes it smoother",
     3, false, false, {L("layer"), I("seed"), F("smoothness")},
     [](const Operands& o) { Plasma(*o.layer[0], o.integer[1], o.real[2]); }},
    {11, "Cells", "distance to the nearest of count random points, over sqrt((1 - gain) * w * h / 8)",
     4, false, false, {L("layer"), I("seed"), I("count"), F("gain")},
     [](const Operands& o) { Cells(*o.layer[0], o.integer[1], o.integer[2], o.real[3]); }},
    {12, "Radial", "a centred disc, nearly 1 in the middle falling to 0 at its rim; 0 outside",
     1, false, false, {L("layer")}, [](const Operands& o) { Radial(*o.layer[0]); }},
    {13, "BitPattern", "8 x 8 pattern, rows row0..row7, cells size pixels square, tiled; bit 0 is the left cell",
     10, false, false,
     {L("layer"), I("size"), {K::Pattern, "row0"}, {K::Pattern, "row1"}, {K::Pattern, "row2"}, {K::Pattern, "row3"},
      {K::Pattern, "row4"}, {K::Pattern, "row5"}, {K::Pattern, "row6"}, {K::Pattern, "row7"}},
     [](const Operands& o) { BitPattern(*o.layer[0], o.integer[1], o.bytes + 2); }},
    {14, "Text", "clears the layer to 0, then draws text (1 where it is solid) from column x on baseline row y",
     6, true, false, {L("layer"), I("x"), I("y"), I("size"), {K::Weight, "weight"}, I("font")},
     [](const Operands& o) {
         // The layer is the first operand but the last argument here; the weight arrives already
         // multiplied by 4.
         Text(o.integer[1], o.integer[2], o.integer[3], o.integer[4], o.integer[5], o.text, *o.layer[0]);
     }},
    {15, "Ramp", "triangle wave of v = phase + x * xStep + y * yStep: 1 at even v, 0 at odd v",
     4, false, false, {L("layer"), F("phase"), {K::Step, "xStep"}, {K::Step, "yStep"}},
     [](const Operands& o) { Ramp(*o.layer[0], o.real[1], o.real[2], o.real[3]); }},
    {20, "Add", "dst = dst + src",
     2, false, false, {L("dst"), L("src")}, [](const Operands& o) { Add(*o.layer[0], *o.layer[1]); }},
    {21, "Subtract", "dst = dst - src",
     2, false, false, {L("dst"), L("src")},
     [](const Operands& o) { Subtract(*o.layer[0], *o.layer[1]); }},
    {22, "Multiply", "dst = dst * src",
     2, false, false, {L("dst"), L("src")},
     [](const Operands& o) { Multiply(*o.layer[0], *o.layer[1]); }},
    {23, "Max", "dst = src where src > dst",
     2, false, false, {L("dst"), L("src")}, [](const Operands& o) { Max(*o.layer[0], *o.layer[1]); }},
    {24, "Dot3", "dst = a1 * b1 + a2 * b2 + a3 * b3",
     7, false, false, {L("dst"), L("a1"), L("a2"), L("a3"), L("b1"), L("b2"), L("b3")},
     [](const Operands& o) {
         Dot3(*o.layer[0], *o.layer[1], *o.layer[2], *o.layer[3], *o.layer[4], *o.layer[5], *o.layer[6]);
     }},
    {25, "Mix", "dst = (1 - t) * src + t * dst",
     3, false, false, {L("dst"), L("src"), F("t")},
     [](const Operands& o) { Mix(*o.layer[0], *o.layer[1], o.real[2]); }},
    {26, "MaskMix", "dst = (1 - mask) * src + mask * dst",
     3, false, false, {L("dst"), L("src"), L("mask")},
     [](const Operands& o) { MaskMix(*o.layer[0], *o.layer[1], *o.layer[2]); }},
    {27, "Min", "dst = src where src < dst",
     2, false, false, {L("dst"), L("src")}, [](const Operands& o) { Min(*o.layer[0], *o.layer[1]); }},
    {30, "HsvAdjust", "rotates the hue of (red, green, blue) by hue turns, scales saturation and value",
     6, false, false, {L("red"), L("green"), L("blue"), F("hue"), F("saturation"), F("value")},
     [](const Operands& o) {
         HsvAdjust(*o.layer[0], *o.layer[1], *o.layer[2], o.real[3], o.real[4], o.real[5]);
     }},
    {31, "Tint", "red, green, blue = src * redFactor, greenFactor, blueFactor",
     7, false, false, {L("src"), L("red"), L("green"), L("blue"), F("redFactor"), F("greenFactor"), F("blueFactor")},
     [](const Operands& o) {
         // Here operand 0 is src and operands 1 to 3 are the targets, so the factors start at
         // entry 4.
         Tint(*o.layer[0], *o.layer[1], *o.layer[2], *o.layer[3], o.real[4], o.real[5], o.real[6]);
     }},
    {32, "Brighten", "moves a, b, c towards 1 by mask * the brightest of them",
     4, false, false, {L("mask"), L("a"), L("b"), L("c")},
     [](const Operands& o) { Brighten(*o.layer[0], *o.layer[1], *o.layer[2], *o.layer[3]); }},
    {40, "SineWarp", "dst = src shifted by sine waves (freq waves across, amp of the size)",
     8, false, true,
     {L("dst"), L("src"), I("freqH"), I("freqV"), F("ampH"), F("ampV"), F("phaseH"), F("phaseV")},
     [](const Operands& o) {
         SineWarp(*o.layer[0], *o.layer[1], o.integer[2], o.integer[3], o.real[4], o.real[5], o.real[6], o.real[7]);
     }},
    {41, "Lookup", "dst = src at (u, v), both 0..1 across the layer",
     4, false, true, {L("dst"), L("src"), L("u"), L("v")},
     [](const Operands& o) { Lookup(*o.layer[0], *o.layer[1], *o.layer[2], *o.layer[3]); }},
    {42, "Displace", "dst = src at (x + (w-1) * xOffset * strength, y + (h-1) * yOffset * strength)",
     5, false, true, {L("dst"), L("src"), L("xOffset"), L("yOffset"), F("strength")},
     [](const Operands& o) { Displace(*o.layer[0], *o.layer[1], *o.layer[2], *o.layer[3], o.real[4]); }},
    {50, "Convolve3x3", "dst = 3 x 3 kernel (k00 top left .. k22) / divisor over src",
     12, false, true,
     {L("dst"), L("src"), {K::Divisor, "divisor"}, {K::Signed, "k00"}, {K::Signed, "k01"}, {K::Signed, "k02"},
      {K::Signed, "k10"}, {K::Signed, "k11"}, {K::Signed, "k12"}, {K::Signed, "k20"}, {K::Signed, "k21"},
      {K::Signed, "k22"}},
     runConvolve},
    {51, "BlurX", "dst = mean of the 2 * radius + 1 values of src around each along its row",
     3, false, true, {L("dst"), L("src"), I("radius")},
     [](const Operands& o) { BlurX(*o.layer[0], *o.layer[1], o.integer[2]); }},
    {52, "BlurY", "dst = mean of the 2 * radius + 1 values of src around each along its column",
     3, false, true, {L("dst"), L("src"), I("radius")},
     [](const Operands& o) { BlurY(*o.layer[0], *o.layer[1], o.integer[2]); }},
    {53, "BlurAngle", "dst = src box-blurred along lines at angle degrees (0 along rows, 90 columns)",
     4, false, true, {L("dst"), L("src"), I("radius"), {K::Angle, "angle"}},
     [](const Operands& o) { BlurAngle(*o.layer[0], *o.layer[1], o.integer[2], o.real[3]); }},
    {54, "ZoomBlur", "in place: smears towards (centreX, centreY) of the layer; mix how much, pull how far",
     5, false, false, {L("layer"), F("centreX"), F("centreY"), F("mix"), F("pull")},
     [](const Operands& o) { ZoomBlur(*o.layer[0], o.real[1], o.real[2], o.real[3], o.real[4]); }},
};

constexpr int32_t rowCount = static_cast<int32_t>(sizeof(rows) / sizeof(rows[0]));

// Direct lookup by opcode byte: with 256 entries each byte value is a valid index, and those
// without a row stay null.
struct Index {
    const OpcodeInfo* byNumber[256] = {};
    Index() {
        for (const OpcodeInfo& row : rows) byNumber[row.number] = &row;
    }
};

}  // namespace

const OpcodeInfo* findOpcode(uint8_t number) {
    // Built on the first call and shared afterwards; C++ makes this initialisation happen once
    // even when threads call together.
    static const Index index;
    return index.byNumber[number];
}

const OpcodeInfo* findOpcodeByName(const char* name, size_t length) {
    // Comparing lengths first lets name be a slice of a longer text without a zero byte, and keeps
    // a prefix such as "Blur" from matching "BlurX".
    for (const OpcodeInfo& row : rows)
        if (std::strlen(row.name) == length && std::memcmp(row.name, name, length) == 0) return &row;
    return nullptr;
}

const OpcodeInfo* opcodeRows() { return rows; }
int32_t opcodeRowCount() { return rowCount; }

// Nothing is checked here: the instruction must be complete and each layer byte must index an
// existing entry of layers. Entries a kind does not use are left as they were, so a handler sees
// null or 0 there only if the Operands passed in is fresh.
void decodeOperands(const OpcodeInfo& info, const uint8_t* code, GenLayer* const* layers, Operands& operands) {
    // BitPattern takes its eight rows straight from here, at bytes + 2, past layer and size.
    operands.bytes = code + 1;
    for (int32_t i = 0; i < info.operandCount; ++i) {
        const uint8_t b = code[1 + i];
        switch (info.operands[i].kind) {
            case K::Layer: operands.layer[i] = layers[b]; break;
            case K::Integer:
            case K::Divisor:
            case K::Pattern: operands.integer[i] = b; break;
            case K::Fraction: operands.real[i] = genmath::fraction(b); break;
            // Byte 255 gives 1/16, so a Ramp along x with it repeats every 32 pixels, by the
            // formula in its row.
            case K::Step: operands.real[i] = static_cast<float>(b) * genmath::inv4080; break;
            // No byte gives 90 degrees exactly: 127 is about 89.65 and 128 about 90.35.
            case K::Angle: operands.real[i] = static_cast<float>(b) * genmath::angleDegreesPerByte; break;
            // Fits weights up to 1020 into a byte; 600, where bold begins, is byte 150.
            case K::Weight: operands.integer[i] = b * 4; break;
            // 255 becomes -1 and 128 becomes -128.
            case K::Signed: operands.integer[i] = static_cast<int8_t>(b); break;
        }
    }
    // Points into the instruction itself, so the code bytes must stay in place while the operands
    // are used.
    operands.text = info.hasText ? reinterpret_cast<const char*>(code + 1 + info.operandCount) : nullptr;
}
