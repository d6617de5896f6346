#pragma once
// One textured quad in screen space: fills the viewport at scale 1, moved,
// scaled and turned about the view axis by tracks, tinted by colour tracks
// and its opacity. Without a texture it is a flat quad of its colour. It
// leaves the renderer as it found it (RendererState.h).
#include <cstdint>

#include "anim/TrackRef.h"
#include "layers/BlendMode.h"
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
    // A named mode (BlendMode.h): its blend function and weighing.
    void setBlendMode(BlendMode mode);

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
    TrackRef red{1.0f};       // the colour the texture is multiplied by, 0..1
    TrackRef green{1.0f};
    TrackRef blue{1.0f};
    TrackRef xscale{1.0f};    // per axis of the quad, times scale
    TrackRef yscale{1.0f};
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
    BlendWeigh weigh = BlendWeigh::None;
    // False: the quad fills the viewport (its shape); true: it keeps the
    // proportions of the rectangle of the texture it shows (in texture units
    // for a flat quad), as large as fits the viewport at scale 1.
    bool pictureAspect = false;

    // The quad's half width and height at scale 1 for aspect picture, given
    // the viewport's size: one of them is 1.
    void pictureExtent(float viewWidth, float viewHeight, float& halfWidth, float& halfHeight) const;

private:
    void drawQuad() const;
    void drawWeighed(float r, float g, float b, float opacity) const;
};
