#include "app/Question.h"

#include <GL/gl.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "compat/Picture.h"
#include "compat/win32.h"
#include "image/Texture.h"
#include "platform/GLWindow.h"
#include "platform/GLWindowClass.h"
#include "texgen/GenLayerPool.h"
#include "texgen/ProgramRunner.h"

namespace {

constexpr const char* kCaption = "Dialog::Query(FULLSCREEN)";
// The show's picture space, which compatViewport maps onto any window size.
constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 480;

// The question and its keys as the texture language draws text: white on
// black, 512 x 128. Text operands: layer, x, baseline y, size, weight / 4,
// font index, then the characters and a zero byte.
enum : uint8_t { Text = 14, Add = 20 };
const uint8_t questionCode[] = {
    Text, 0, 24, 56, 34, 200, 0, 'p', 'l', 'e', 'a', 's', 'u', 'r', 'e', ' ', 'a', 'l', 'l', ' ', 'o', 'v', 'e', 'r',
    ' ', 't', 'h', 'e', ' ', 'p', 'l', 'a', 'c', 'e', '?', 0,
    Text, 1, 24, 108, 22, 150, 0, 'R', 'e', 't', 'u', 'r', 'n', ':', ' ', 'Y', 'e', 's', ' ', ' ', ' ', ' ', 'E', 's',
    'c', 'a', 'p', 'e', ':', ' ', 'N', 'o', 0,
    Add, 0, 1,
};
const TextureProgram questionProgram = {512, 128, 2, 0, 0, 0, -1, 3, questionCode, sizeof questionCode};

// The picture in the middle of the 640 x 480 picture space, row 0 on top.
void draw(Texture& picture) {
    compatViewport(0, 0, kPictureWidth, kPictureHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, kPictureWidth, kPictureHeight, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    picture.bind();
    glColor3f(1.0f, 1.0f, 1.0f);
    const float left = (kPictureWidth - picture.width) / 2.0f;
    const float top = (kPictureHeight - picture.height) / 2.0f;
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(left, top);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(left + picture.width, top);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(left + picture.width, top + picture.height);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(left, top + picture.height);
    glEnd();
}

// Waits for Return or Escape in the window, redrawing meanwhile (a Wayland
// window appears only once a frame is shown, and is redrawn at its new size
// when a compositor tiles it).
QuestionAnswer awaitAnswer(GLWindow& window, Texture& picture) {
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) return QuestionAnswer::Closed;
            if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN) return QuestionAnswer::Yes;
            if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) return QuestionAnswer::No;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (IsWindow(window.handle())) {  // else closed: its quit message is next
            draw(picture);
            window.swapBuffers();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

QuestionAnswer askInOwnWindow() {
    GLWindowClass windowClass;
    GLWindow window(windowClass);
    if (!window.create(kPictureWidth, kPictureHeight, false, kCaption, 24, 8, 24, 8))
        return QuestionAnswer::Failed;
    QuestionAnswer answer = QuestionAnswer::Closed;
    {
        Texture picture;
        picture.wrap = 2;  // clamp to the edge: no wrapped texels at the borders
        GenLayerPool pool;
        ProgramRunner runner(&pool);
        if (runner.runAndUpload(questionProgram, picture)) answer = awaitAnswer(window, picture);
        picture.deleteName();
    }
    window.close();
    // The window's end posts a quit message: taken here, so that the show's
    // frame loop does not end on it.
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    return answer;
}

}  // namespace

QuestionAnswer askFullScreen() {
    switch (MessageBoxA(nullptr, "pleasure all over the place?", kCaption, MB_YESNO)) {
    case IDYES: return QuestionAnswer::Yes;
    case IDNO: return QuestionAnswer::No;
    default: return askInOwnWindow();
    }
}
