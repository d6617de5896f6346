#include "app/Application.h"

#include "app/Demo.h"
#include "app/FrameLoop.h"
#include "app/PumpMessage.h"
#include "compat/Sound.h"
#include "compat/win32.h"
#include "platform/GLWindow.h"
#include "platform/GLWindowClass.h"

namespace {

bool askFullScreen() {
    return MessageBoxA(nullptr, "pleasure all over the place?", "Dialog::Query(FULLSCREEN)", MB_YESNO) == IDYES;
}

void startMusic() {
    FSOUND_Init(44100, 1, 0);
    FSOUND_STREAM* stream = FSOUND_Stream_Open("tundrawaves.mp3", 0, 0, 0);
    if (stream) FSOUND_Stream_Play(0, stream);
}

}  // namespace

int runApplication(const RunOptions& options, std::string& failure) {
    // The class outlives the window: declared first, destroyed last.
    GLWindowClass windowClass;
    GLWindow window(windowClass);

    bool fullScreen = options.screen == ScreenChoice::FullScreen ||
                      (options.screen == ScreenChoice::Ask && askFullScreen());
    if (!window.create(640, 480, fullScreen, "velta", 24, 8, 24, 8)) {
        failure = std::string("cannot open the OpenGL window: ") + compatLastError() +
                  " (velta needs a display; --capture, once available, will not)";
        return 1;
    }
    startMusic();

    int result = 0;
    {
        Demo demo;
        if (!demo.init()) {
            failure = "cannot set up the scene: the OpenGL driver must offer GL_ARB_multitexture";
            result = 1;
        } else {
            FrameClock clock;
            FrameLoopHooks hooks;
            hooks.pumpMessage = pumpMessage;
            hooks.present = [&window](int32_t) { window.swapBuffers(); };
            runFrameLoop(demo, clock, hooks);
        }
    }  // the scene's textures go while the context is still current
    window.close();
    return result;
}
