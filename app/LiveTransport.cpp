#include "app/LiveTransport.h"

#include <utility>

#include "app/SaveFrame.h"
#include "app/Transport.h"
#include "app/TransportKeys.h"

void LiveTransport::attach(FrameLoopHooks& hooks) {
    hooks.beforePass = [this](int32_t& time, int32_t& nextEvent) { transport_.beforePass(time, nextEvent); };
    hooks.idle = [this] { return !saveFrame_ && transport_.idle(); };
    auto pump = std::move(hooks.pumpMessage);
    hooks.pumpMessage = [this, pump] {
        // Looks at the message the pump is about to take. Shift is followed
        // through the key messages themselves, so it is the state at the
        // moment of this key, however late the message is read.
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) {
                if (msg.wParam == VK_SHIFT) shift_ = msg.message == WM_KEYDOWN;
                if (msg.message == WM_KEYDOWN && applyTransportKey(transport_, msg.wParam, shift_))
                    title_.refresh(transport_);
                if (msg.message == WM_KEYDOWN && isSaveFrameKey(msg.wParam)) saveFrame_ = true;
            }
        }
        return pump();
    };
    auto present = std::move(hooks.present);
    hooks.present = [this, present](int32_t time) {
        // Read before the swap: afterwards the back buffer holds nothing
        // that can be relied on.
        if (saveFrame_) {
            saveFrame_ = false;
            std::string line;
            const bool saved = saveShownFrame(window_, time, line);
            if (report_) report_(saved, line);
        }
        present(time);
        title_.framePresented(transport_, static_cast<uint32_t>(GetTickCount()));
    };
}
