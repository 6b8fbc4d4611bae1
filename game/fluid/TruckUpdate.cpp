#include "game/fluid/Truck.h"

#include "audio/VuAudioChannel.h"
#include "base/VuMath.h"
#include "base/VuRnd.h"
#include "game/GameState.h"
#include "game/Globals.h"
#include "game/fluid/Fluid.h"

#include <cmath>

namespace
{
// How far the wobble turns the wheels: fully at boom length 0, less as the
// boom lengthens, 0.3 at a half turn.
constexpr float kWheelDrive = 0.7f / VU_PI;
static_assert(kWheelDrive == 0.22281691f, "the quotient the recorded solutions were played with");

// The boom's fold angle between its stops: least with the nozzle raised as
// high as it goes, most with the boom folded down.
const float kBoomFoldRaised = 0.3f;
const float kBoomFoldDown = 2.8f;

float clampf(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// Fades move a tenth per step toward full or silent.
float fade(float value, bool rising)
{
    return rising ? fminf(value + 0.1f, 1.0f) : fmaxf(value - 0.1f, 0.0f);
}
} // namespace

void Truck::update()
{
    // Not placed yet: there are no parts to move.
    if (!partList[0])
        return;

    bool playing = gState == STATE_PLAY;
    if (getParticlesLeft() <= 0 || !playing)
        emitting = false;

    for (int i = 0; i < (twoHoses ? 2 : 1); i++)
    {
        updateHoseAttachment(i);
        hoses[i].update();
        collideHose(i);
        hoses[i].spraying = emitting;
    }

    if (emitting)
        emit();

    // Drive: a tenth of the way, at most 0.005 a step. The wheels turn the
    // same way whichever way the truck goes.
    VuVec2 d = (targetPos - pos) * 0.1f;
    float len = d.length();
    if (len > 0.005f)
    {
        d = d * (0.005f / len);
        len = 0.005f;
    }
    pos = pos + d;
    wheelAngle -= 14.0f * len;

    targetAngle = clampf(targetAngle, -VU_HALF_PI, VU_HALF_PI);
    aimAngle += (targetAngle - aimAngle) * 0.6f;

    if (emitting)
        wobble += VuRnd(0.01f, 0.015f) * cosf(aimAngle);

    float b = boomLength;
    float w = wobble;
    float k = 0.3f + (VU_PI - b) * kWheelDrive;
    parts[3].localAngle = 0.4f * w + 0.5f * b - 0.1f - parts[0].angle;
    parts[4].localAngle = 0.4f * w - b;
    parts[5].localAngle = b;
    parts[6].localAngle = -b;
    parts[NOZZLE].localAngle = aimAngle + 0.5f * b;
    float wheel = wheelAngle - 4.0f * k * w;
    parts[1].localAngle = parts[2].localAngle = parts[8].localAngle = parts[9].localAngle = wheel;
    parts[0].pos = VuVec2(pos.x + 0.2f * k * w, pos.y);

    for (int i = 0; i < PART_COUNT; i++)
    {
        Part* part = partList[i];
        Part* parent = part->parent;
        if (!parent)
            continue;
        float c = cosf(parent->angle);
        float s = sinf(parent->angle);
        part->pos = parent->pos + VuVec2(c * part->attach.x - s * part->attach.y,
                                         s * part->attach.x + c * part->attach.y);
        part->angle = part->localAngle + parent->angle;
    }
    foldBoomForward();

    // Fold the boom toward the target height; the new length shows in the
    // next step's kinematics.
    float err = clampf(parts[NOZZLE].pos.y - targetHeight, -0.05f, 0.05f);
    boomSpeed = (err + boomSpeed) * 0.6f;
    float l = boomLength + boomSpeed;
    bool free = l > kBoomFoldRaised && l < kBoomFoldDown;
    boomLength = clampf(l, kBoomFoldRaised, kBoomFoldDown);
    boomFade = fade(boomFade, free && fabsf(err) > 0.01f);
    aimFade = fade(aimFade, fabsf(targetAngle - aimAngle) > 0.01f);

    wobbleSpeed = (wobbleSpeed - 0.2f * wobble) * 0.9f;
    wobble = clampf(wobble + wobbleSpeed, -0.1f, 0.1f);

    if (!playing)
        boomFade = aimFade = 0.0f;

    updateMotionSound();
}

bool Truck::boomAtStop(bool up) const
{
    return up ? boomLength <= kBoomFoldRaised : boomLength >= kBoomFoldDown;
}

void Truck::updateMotionSound()
{
    if (!boomChannel)
        return;
    VuAudioBuffer* sound = nullptr;
    float pitch = 1.0f;
    float volume = 0.0f;
    if (boomFade > 0.0f && boomFade >= aimFade)
    {
        sound = squeakSound;
        pitch = 0.8f + 0.1f * boomLength;
        volume = boomFade;
    }
    else if (aimFade > 0.0f)
    {
        sound = aimSound;
        volume = aimFade;
    }
    else
    {
        boomChannel->stop();
        boomChannel->setBuffer(nullptr);
        return;
    }
    // Attached afresh, the sound plays once; it does not loop.
    if (boomChannel->getBuffer() != sound)
    {
        boomChannel->stop();
        boomChannel->setBuffer(sound);
        boomChannel->play();
    }
    boomChannel->setPitch(pitch);
    boomChannel->setVolume(volume);
}

void Truck::emit()
{
    if (!gFluid)
        return;
    float angle = aimAngle + VuRnd(-0.025f, 0.025f);
    int left = getParticlesLeft();
    // Full pressure until the tank runs low, then weaker down to 0.02.
    float speed = left >= 400 ? 0.05f : (float(left) * 0.0015f + 0.4f) * 0.05f;
    VuVec2 nozzle = parts[NOZZLE].pos;
    gFluid->emit(VuVec2(nozzle.x, nozzle.y - 0.01f), VuVec2(cosf(angle), sinf(angle)) * speed);
}
