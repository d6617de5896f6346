#pragma once
// The renderer state between layers. Every layer may count on the scene's
// state (below) when its draw starts, and leaves every item of it as it found
// it when its draw ends, whatever it set while drawing: a colour, a blend or
// a texture one layer sets never reaches the next, so a layer looks the same
// whichever layers come before it, and a capture started part-way (--from)
// shows what a whole one does.
//
// The scene's state, as the scene's start-up sets it:
//   model-view the current matrix, the projection a frustum from -1 to 1 at
//   distance 1; depth test on (less or equal), depth writes on; back faces
//   culled, counter-clockwise the front; texturing on, on texture unit 0
//   only, the environment modulating; blending off, the blend equation the
//   sum, the blend function whatever it was; the current colour whatever it
//   was. A layer that draws sets every item it depends on (the colour and the
//   blend function always) and restores them all.
//
// RendererState is that list as values read back from GL, for checking it.
#include <cstdint>
#include <string>

struct RendererState {
    static constexpr int kMatrixValues = 16;
    float colour[4] = {};
    float texCoord[4] = {};
    int32_t blendEnabled = 0, blendSource = 0, blendDestination = 0, blendEquation = 0;
    int32_t blendSourceAlpha = 0, blendDestinationAlpha = 0;
    int32_t depthTest = 0, depthMask = 0, depthFunc = 0;
    int32_t cullFace = 0, cullMode = 0, frontFace = 0;
    int32_t activeUnit = 0;
    int32_t texturing[2] = {}, binding[2] = {}, envMode[2] = {};
    int32_t matrixMode = 0;
    float modelView[kMatrixValues] = {};
    float projection[kMatrixValues] = {};

    bool operator==(const RendererState&) const = default;
};

// The state as it stands, with a context current. Reads units 0 and 1 and
// leaves the active unit as it found it.
RendererState readRendererState();

// The items in which two states differ, by name ("" when none), for messages.
std::string rendererStateDifferences(const RendererState& before, const RendererState& after);

// Saves every item of the list above (GL's attribute and matrix stacks), for
// a layer's draw; restoreRendererState puts them back. Each save has its
// restore within the same draw.
void saveRendererState();
void restoreRendererState();
