#pragma once
// An OpenGL context on a hidden window, for the tests and for rendering
// without showing anything. Works under X11 (Xvfb included) and, with no
// display, on SDL's offscreen driver.
//
// Contract:
//   open(w, h)  -> true when a context is current on the calling thread;
//                  false with lastError() naming what failed and why.
//   close()     -> releases context and window; safe to call repeatedly.
//   readPixels  -> GL_BGRA bytes of the current read buffer, bottom row first.
#include <cstdint>
#include <string>
#include <vector>

class HeadlessGL {
public:
    HeadlessGL() = default;
    ~HeadlessGL() { close(); }
    HeadlessGL(const HeadlessGL&) = delete;
    HeadlessGL& operator=(const HeadlessGL&) = delete;

    bool open(int width, int height);
    void close();
    bool isOpen() const { return context_ != nullptr; }
    const std::string& lastError() const { return error_; }

    // Copies the back buffer's pixels (x, y from the bottom left) as BGRA words.
    std::vector<uint32_t> readPixels(int x, int y, int width, int height) const;

private:
    void* window_ = nullptr;
    void* context_ = nullptr;
    std::string error_;
};
