#pragma once

#include "game/fluid/Hose.h"

#include "base/VuVec2.h"
#include "gfx/VuIndexBuffer.h"
#include "gfx/VuTexture.h"
#include "gfx/VuVertexBuffer.h"
#include "gfx/VuVertexFormat.h"

class VuAudioBuffer;
class VuAudioChannel;
class VuRenderer;

// The player's fire truck (gTruck), the only source of water in a level: ten
// rigid textured parts (chassis, four wheels, four boom segments, nozzle)
// placed by forward kinematics from constant tables, and one or two hoses
// hanging from the nozzle. The touch control writes the wishes (emitting,
// targetHeight, targetAngle, the held handles); update turns them into
// motion, water, recoil and sound; render draws hoses, parts and hints.
// init must run before the first update or render. Main thread only.
class Truck
{
public:
    enum { PART_COUNT = 10, FIRST_ARM = 3, NOZZLE = 7 };

    // Where an arm's picture is parted when the arm is drawn in: just past
    // its joint, from its pivot along its length in truck units. Below it
    // the picture stands as it is; above it the rest slides down over the
    // arm's own length by armRetract.
    static constexpr float ARM_SPLIT = 8.0f * 0.65f / 255.0f;

    struct Part
    {
        VuVec2 pos;      // world position of the pivot
        float angle;     // world angle
        VuVec2 pivot;    // joint point in truck units
        VuVec2 quadMin;  // image rectangle corners in truck units, minus pivot
        VuVec2 quadMax;
        VuVec2 uvMin;
        VuVec2 uvMax;
        VuVec2 attach;   // where the pivot sits in the parent's frame
        Part* parent;    // null for the chassis
        float localAngle;
    };

    Truck();

    void init();
    void update();
    void render(VuRenderer* renderer);
    // Water left and playing.
    bool canEmit() const;
    // The boom stands at its stop that way (up: the nozzle raised as high as
    // it goes; else folded down as far as it goes): a target beyond moves it
    // no farther.
    bool boomAtStop(bool up) const;
    void emit();
    // Keeps the hose out of the truck's body, above its floor and on the screen.
    void collideHose(int i);
    void updateHoseAttachment(int i);
    // The corners of part i's picture in the world as it is drawn: (min x,
    // min y), (max x, min y), (max x, max y), (min x, max y) of its image
    // rectangle, turned by the part's angle; an arm drawn in ends its
    // armRetract short of its rectangle's far edge (min y, the image's top).
    void partCorners(int i, VuVec2 out[4]) const;
    // The twin nozzle's quad as it is drawn, in drawRectRot's corner order:
    // its texture corners (0, 0.5), (0.5, 0.5), (0.5, 1), (0, 1).
    void twinNozzleCorners(VuVec2 out[4]) const;

    Part parts[PART_COUNT];
    Part* partList[PART_COUNT];
    // How much shorter than its picture each boom arm is drawn, its far end
    // slid in toward its joint when the boom folds far (0 for the others).
    float armRetract[PART_COUNT];
    float boomLength;  // fold angle of the boom, in [0.3, 2.8]
    float boomSpeed;
    float aimAngle;
    float wobble;
    float wobbleSpeed;
    float targetHeight;
    float targetAngle;
    float wheelAngle;
    VuVec2 targetPos;
    VuVec2 pos;
    VuVertexFormat format;
    VuVertexBuffer vb;
    VuIndexBuffer ib;
    VuTexture truckTexture;
    VuTexture twinNozzleTexture;
    Hose hoses[2];
    bool emitting;
    bool twoHoses;
    VuAudioBuffer* spraySound;
    VuAudioChannel* sprayChannel;
    VuAudioBuffer* squeakSound;
    VuAudioBuffer* aimSound;
    VuAudioChannel* boomChannel;
    float boomFade;
    float aimFade;
    VuTexture overlayTexture;
    bool boomHandleHeld;
    bool aimHandleHeld;
    float boomHintAlpha;
    float aimHintAlpha;

private:
    Truck(Truck const&) = delete;
    Truck& operator=(Truck const&) = delete;

    void updateMotionSound();
    void foldBoomForward();
    void renderParts(VuRenderer* renderer);
    VuVec2 nozzleShift() const;
    // Where part i's pivot is drawn: its own, but for the nozzle's picture.
    VuVec2 drawnPivot(int i) const;
    void renderHints(VuRenderer* renderer);
};

// Fills out from row i of the truck tables; a part with a parent starts at
// the parent's position plus its (unrotated) attachment.
void initPart(Truck* truck, Truck::Part* parent, Truck::Part* out, int i);

// Water the player may still spend in this level: the level's "amountloose"
// minus the particles emitted since the fluid's last init. Zero or negative
// once spent (a burst may overshoot).
int getParticlesLeft();
