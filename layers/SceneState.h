#pragma once
// The fixed renderer state every layer draws under, set once when the scene
// is made (Demo::init) and by the layer tests, so that they draw as the show
// does: a frustum from -1 to 1 at distance 1 (to 10000), depth test with
// GL_LEQUAL, counter-clockwise front faces with back faces culled, 2D
// texturing on; the colour buffer cleared to white.
void setSceneState();
