#pragma once

class UiTouchSet;

// The stand-in's view: what a backend delivers to it. Touch callbacks come
// between frames, each with the touches concerned in order; the frame
// callback comes from the display link (or its timer).
class UiView
{
public:
    virtual ~UiView() {}

    virtual void touchesBegan(UiTouchSet const& touches) = 0;
    virtual void touchesMoved(UiTouchSet const& touches) = 0;
    virtual void touchesEnded(UiTouchSet const& touches) = 0;
    virtual void touchesCancelled(UiTouchSet const& touches) = 0;

    virtual void drawView() {}
};
