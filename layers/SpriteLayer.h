#pragma once
// One textured quad in screen space: fills the viewport at scale 1, moved,
// scaled and turned about the view axis by tracks, tinted only in opacity.
#include <cstdint>

#include "anim/TrackRef.h"
#include "layers/Layer.h"

class Texture;

class SpriteLayer : public Layer {
public:
    SpriteLayer() = default;

    // The sprite binds it when drawing and never deletes it.
    void setTexture(Texture* newTexture) { texture = newTexture; }
    // Shows the rectangle (left, top, width, height) of a texture that
    // measures textureWidth x textureHeight units; outside the texture's 0..1
    // range its wrap mode decides what is seen.
    void setTextureRect(float left, float top, float width, float height, float textureWidth, float textureHeight);
    void setBlend(bool enabled, uint32_t source, uint32_t destination);

    void draw(int32_t time) override;
    // A sprite keeps nothing from frame to frame: its tracks are read at the
    // time it draws.
    void advanceDraw(int32_t) override {}

    // True when a quad blended at this opacity cannot change a pixel: every
    // fragment's alpha is then 0 (GL clamps the colour; the one texture unit
    // modulates, so it only multiplies), and the blend function adds none of
    // the source and keeps all of the destination. Such a quad is not
    // rasterized: a software renderer would spend a full-screen fill on nothing.
    bool invisibleAt(float opacity) const;

    TrackRef scale{1.0f};
    TrackRef rotation{0.0f};  // degrees, counter-clockwise
    TrackRef alpha{1.0f};     // handed to GL unclamped
    TrackRef x{0.0f};         // 1.0 is half the viewport width
    TrackRef y{0.0f};         // 1.0 is half the viewport height, up
    Texture* texture = nullptr;
    float textureLeft = 0.0f;
    float textureTop = 0.0f;
    float textureRight = 1.0f;
    float textureBottom = 1.0f;
    float quadLeft = -1.0f;
    float quadTop = 1.0f;
    float quadRight = 1.0f;
    float quadBottom = -1.0f;
    bool blend = false;
    uint32_t sourceFactor = 0;
    uint32_t destinationFactor = 0;

private:
    void drawQuad() const;
};
