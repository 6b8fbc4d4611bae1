#pragma once

// Keyboard key states by key code (0 to 1023): held now, went down since the
// last frame, went up since the last frame. Letters are case-blind: 'A' to 'Z'
// read and write the entries of 'a' to 'z'.
class VuInput
{
public:
    enum
    {
        KEY_COUNT = 1024
    };

    VuInput();

    bool isKeyDown(int key) const;
    bool wasKeyPressed(int key) const;
    bool wasKeyReleased(int key) const;

    // For a platform with a keyboard: report a key going down or up, and
    // forget the presses and releases once a frame has read them.
    void setKeyDown(int key, bool down);
    void clearKeyEvents();

private:
    bool mDown[KEY_COUNT];
    bool mPressed[KEY_COUNT];
    bool mReleased[KEY_COUNT];
};
