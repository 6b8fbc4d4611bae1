#pragma once

class VuShader;
class VuTexture;

// Blend modes of a VuRenderState.
enum VuBlendMode
{
    BLEND_NONE = 0,  // blending off
    BLEND_ALPHA = 1, // source alpha, one minus source alpha
    BLEND_ADD = 2    // source alpha, one
};

// The switches of one batch, filled by the caller and applied with
// VuRenderer::setState. A fresh state draws opaque, writes depth and colour,
// and tests and culls nothing.
struct VuRenderState
{
    enum
    {
        BLEND_NONE = ::BLEND_NONE,
        BLEND_ALPHA = ::BLEND_ALPHA,
        BLEND_ADD = ::BLEND_ADD
    };

    enum { TEXTURE_UNITS = 4 };

    VuRenderState()
        : color{ 1.0f, 1.0f, 1.0f, 1.0f }, blendMode(BLEND_NONE), textures{ nullptr, nullptr, nullptr, nullptr },
          shader(nullptr), depthMask(true), colorMask(true), depthTest(false), depthEqualPasses(false), cullFace(false)
    {
    }

    // The two batches most draws are: blended over whatever is drawn, with no
    // depth test (menus, overlays, smoke, fire); and blended among the bodies,
    // tested against their depth without writing it (the truck, the dudes,
    // the water). Everything else as in a fresh state.
    static VuRenderState blended(VuShader* shader, VuTexture* texture, int blendMode = BLEND_ALPHA)
    {
        VuRenderState state;
        state.blendMode = blendMode;
        state.textures[0] = texture;
        state.shader = shader;
        return state;
    }
    static VuRenderState blendedInDepth(VuShader* shader, VuTexture* texture, int blendMode = BLEND_ALPHA)
    {
        VuRenderState state = blended(shader, texture, blendMode);
        state.depthTest = true;
        state.depthMask = false;
        return state;
    }

    void setColor(float r, float g, float b, float a)
    {
        color[0] = r;
        color[1] = g;
        color[2] = b;
        color[3] = a;
    }

    float color[4];          // RGBA multiplier, sent as uColor with each draw
    int blendMode;           // a VuBlendMode
    VuTexture* textures[4];  // units 0 to 3
    VuShader* shader;        // required for drawing
    bool depthMask;
    bool colorMask;
    bool depthTest;
    // A fragment at exactly the stored depth passes too: drawing a mesh a
    // second time over itself.
    bool depthEqualPasses;
    bool cullFace;
};
