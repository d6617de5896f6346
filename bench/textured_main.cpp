// velta-bench-textured FILE.png: the first-frame baseline of the minimal
// program (velta-bench-minimal --first-frame) plus what any textured program
// pays once: a 128 x 128 RGBA texture uploaded and one blended, textured
// quad drawn over the viewport, which makes the driver build its texturing
// pipeline. Whole-process start-up against velta in bench/startup.py.
#include <GL/gl.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "bench/BaselineFrame.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: velta-bench-textured FILE.png\n");
        return 2;
    }
    GLuint name = 0;
    const int status = firstFrameTo(argv[1], "velta-bench-textured", [&name] {
        std::vector<uint32_t> texels(128 * 128);
        for (size_t i = 0; i < texels.size(); ++i) texels[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 128, 128, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
        glBegin(GL_TRIANGLE_STRIP);
        glTexCoord2f(0, 0);
        glVertex2f(-1, 1);
        glTexCoord2f(0, 1);
        glVertex2f(-1, -1);
        glTexCoord2f(1, 0);
        glVertex2f(1, 1);
        glTexCoord2f(1, 1);
        glVertex2f(1, -1);
        glEnd();
    });
    return status;
}
