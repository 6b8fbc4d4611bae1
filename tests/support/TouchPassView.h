#pragma once

// The view as the shell builds it: its touch callbacks feed a touch pass,
// which writes the device's touch slots at the screen's content scale.

#include "game/Device.h"
#include "platform/ios/TouchPass.h"
#include "platform/linux/UiView.h"

namespace support
{
class TouchPassView : public UiView
{
public:
    explicit TouchPassView(float contentScale = 1.0f) : scale(contentScale) {}
    void touchesBegan(UiTouchSet const& t) override { pass.touchesBegan(t, device, scale); }
    void touchesMoved(UiTouchSet const& t) override { pass.touchesMoved(t, device, scale); }
    void touchesEnded(UiTouchSet const& t) override { pass.touchesEnded(t, device, scale); }
    void touchesCancelled(UiTouchSet const& t) override { pass.touchesCancelled(t, device, scale); }

    float scale;
    Device device;
    TouchPass pass;
};
} // namespace support
