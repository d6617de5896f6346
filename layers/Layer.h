#pragma once
// A drawable with its own clock (start time, speed, loop) and a viewport whose
// four edges are tracks.
#include <cstdint>
#include "anim/TrackRef.h"

class Layer {
public:
    Layer();
    virtual ~Layer() = default;
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    // Maps global time to local time, sets the viewport, calls draw with
    // local * speed / 1000. Not virtual: the common work of every layer.
    void render(int32_t time);
    // The layer's clock on its own: the local time render gives the viewport
    // tracks for a global `time`, and the time it hands draw. For work that
    // must follow the show without drawing it (a seek's replay).
    int32_t localTime(int32_t time) const;
    int32_t drawTime(int32_t time) const;
    void setStartTime(int32_t ms) { startTime = ms; }
    // The show keeps the defaults; render honours other values.
    void setSpeed(int32_t thousandths) { speed = thousandths; }
    void setLoopLength(int32_t ms) { loopLength = ms; }

    // Receives the layer's scaled local time.
    virtual void draw(int32_t time) = 0;

    // The part of render that is not drawing, for a seek's replay (the show
    // played forward without a picture): hands advanceDraw the time render
    // would hand draw. Not virtual, like render.
    void advance(int32_t time) { advanceDraw(drawTime(time)); }
    // Receives what draw would, and changes what draw would change besides
    // GL state and pixels (a schedule, the music's volume). Every kind says
    // what it keeps, "nothing" included, so a new kind with state cannot be
    // passed over by a seek unnoticed. After draw in the virtual table.
    virtual void advanceDraw(int32_t time) = 0;

    TrackRef viewX{0.0f};        // viewport left edge, pixels
    TrackRef viewY{0.0f};        // viewport bottom edge, pixels
    TrackRef viewWidth{640.0f};
    TrackRef viewHeight{480.0f};
    int32_t startTime = 0;       // global ms at which local time is 0
    int32_t speed = 1000;        // thousandths; 1000 is real time
    int32_t loopLength = 0;      // when not 0, local time wraps with this period
    // The viewport's size as render last set it (picture units), for a draw
    // that shapes itself after it.
    int32_t drawnWidth = 640;
    int32_t drawnHeight = 480;
};
