// The canvas the page gives the show (id "canvas"): its drawing buffer is
// sized by the page (its box at the device's pixel ratio).
#include <emscripten/html5.h>

#include "compat/web/WebPrivate.h"

namespace compat {

void canvasSize(int& width, int& height) {
    width = 0;
    height = 0;
    if (emscripten_get_canvas_element_size("#canvas", &width, &height) != EMSCRIPTEN_RESULT_SUCCESS || width <= 0 ||
        height <= 0) {
        width = 640;
        height = 480;
    }
}

}  // namespace compat
