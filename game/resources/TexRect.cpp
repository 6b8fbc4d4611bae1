/*
 * Turns an image into a grid of textured cells over the unit square and draws it stretched over a
 * rectangle. init loads the texture, marks in a temporary mask which cells to keep, writes all the
 * vertices and then indices for the marked cells only. trimMask fills that mask from the image's
 * alpha, reading the file a second time because the loaded texture is not read back. render places
 * the square with a matrix, so the buffers are built once and serve any rectangle.
 */
#include "game/resources/TexRect.h"

#include "base/VuFileInputStream.h"
#include "base/VuMatrix4.h"
#include "base/VuMemory.h"
#include "game/GameLog.h"
#include "game/Globals.h"
#include "game/resources/LoadTexture.h"
#include "game/resources/ResourceManager.h"
#include "gfx/VuPngDecoder.h"
#include "gfx/VuRenderState.h"
#include "gfx/VuRenderer.h"

#include <GLES2/gl2.h>
#include <cstring>

namespace
{
// 16-bit indices address at most 65536 vertices: 256 by 256.
const int kMaxGrid = 256;

// Marks the cells that hold a pixel of non-zero alpha. The image is decoded
// bottom row first, so mask row r covers the image rows drawn in grid row r.
void trimMask(unsigned char* mask, int n, VuInputStream& stream, int size, const char* path)
{
    VuPngDecoder decoder(stream, (unsigned long)size);
    int w = decoder.getWidth();
    int h = decoder.getHeight();
    // Each early return here and below leaves the mask as init zeroed it, so no cell gets
    // triangles.
    if (!decoder.isValid() || w <= 0 || h <= 0 || !decoder.hasAlpha())
    {
        VuDebug::errorLine(VuString("No alpha channel to trim, nothing will be drawn: ") + path);
        return;
    }
    // The loop below steps 4 bytes a pixel and reads alpha at offset 3, which holds only for
    // tightly packed rows of that size.
    if (decoder.getRowBytes() != (unsigned long)w * 4)
    {
        VuDebug::errorLine(VuString("Unexpected row layout, nothing will be drawn: ") + path);
        return;
    }
    unsigned long bytes = (unsigned long)w * (unsigned long)h * 4;
    unsigned char* pixels = static_cast<unsigned char*>(VuAlloc(bytes, "TexRect trim"));
    if (!pixels)
        return;
    if (!decoder.decode(pixels, true))
    {
        VuDebug::errorLine(VuString("Couldn't decode image to trim, nothing will be drawn: ") + path);
        VuFree(pixels);
        return;
    }
    int last = n * n - 1;
    for (int y = 0; y < h; y++)
    {
        // Scales to the n-1 cells between n vertices: with h 640 and n 17, y 639 gives 639*16/640
        // = 15, the last cell row. The long long keeps the product from overflowing, and the
        // result is at most n-2, so the clamp on index is only a guard.
        int row = int((long long)y * (n - 1) / h);
        unsigned char const* line = pixels + (unsigned long)y * (unsigned long)w * 4;
        for (int x = 0; x < w; x++)
        {
            if (line[x * 4 + 3] == 0)
                continue;
            int column = int((long long)x * (n - 1) / w);
            int index = row * n + column;
            mask[index < last ? index : last] = 1;
        }
    }
    VuFree(pixels);
}
} // namespace

TexRect::TexRect() : blended(false)
{
    resetFormat();
}

void TexRect::resetFormat()
{
    format.resetToTextured2d();
}

void TexRect::init(const char* path, bool trim, int n, long maxPixels, char const* allowance)
{
    if (!path)
        path = "";
    if (!loadTexture(texture, path, maxPixels, allowance))
    {
        clear();
        return;
    }
    // Below 2 the spacing 1/(n-1) would divide by zero or turn negative; above 256 the vertex
    // numbers would pass 65535.
    if (n < 2 || n > kMaxGrid)
    {
        int fixed = n < 2 ? 2 : kMaxGrid;
        gameLog(VuString("Grid of ") + n + " for " + path + " out of range, using " + fixed);
        n = fixed;
    }

    int vertexCount = n * n;
    unsigned char* mask = static_cast<unsigned char*>(VuAlloc((unsigned long)vertexCount, "TexRect mask"));
    if (!mask)
    {
        clear();
        return;
    }

    resetFormat();
    vertexBuffer.init(format, vertexCount);
    // Room for six indices a vertex, more than the (n-1)*(n-1) cells can use: for n 2 that is 24
    // where one cell takes 6.
    indexBuffer.init(vertexCount * 6);

    if (!trim)
    {
        memset(mask, 1, size_t(vertexCount));
    }
    else
    {
        memset(mask, 0, size_t(vertexCount));
        blended = true;
        VuFileInputStream file;
        if (file.open(path, VuFileLimits::IMAGE))
            trimMask(mask, n, file, file.getSize(), path);
        else
            memset(mask, 1, size_t(vertexCount)); // only a compressed twin: keep every cell
    }

    // For n 3 the spacing is 0.5: positions 0, 0.5 and 1, texture coordinates 0.001, 0.5 and
    // 0.999.
    float c = 1.0f / float(n - 1);
    for (int j = 0; j < n; j++)
    {
        for (int i = 0; i < n; i++)
        {
            // Written row by row, so vertex (i, j) has number j*n+i, which the quads below rely
            // on.
            vertexBuffer.addVertex();
            vertexBuffer.write(c * float(i), c * float(j));
            vertexBuffer.nextField();
            // The inset keeps sampling off the image's border.
            vertexBuffer.write(0.001f + 0.998f * c * float(i), 0.001f + 0.998f * c * float(j));
        }
    }
    for (int j = 0; j < n - 1; j++)
    {
        for (int i = 0; i < n - 1; i++)
        {
            // The corners go round the cell: for n 3, i 1, j 0 they are 1, 2, 5, 4.
            if (mask[j * n + i])
                indexBuffer.quad(j * n + i, j * n + i + 1, (j + 1) * n + i + 1, (j + 1) * n + i);
        }
    }

    vertexBuffer.makeVbo();
    indexBuffer.makeIbo();
    VuFree(mask);
}

void TexRect::render(VuRenderer* renderer, const VuVec2& min, const VuVec2& max, float alpha)
{
    if (!renderer || indexBuffer.getCount() == 0 || alpha <= 0.0f)
        return;
    if (!gResourceManager)
    {
        gameLog("No resources to draw a textured rectangle with");
        return;
    }

    VuRenderState state;
    state.color[3] = alpha;
    state.blendMode = (blended || alpha < 1.0f) ? BLEND_ALPHA : BLEND_NONE;
    state.textures[0] = &texture;
    state.shader = &gResourceManager->shader2dTex;
    // No depth is written, so the rectangle does not hide what is drawn after it.
    state.depthMask = false;
    renderer->setState(state);

    // Scale on the diagonal, offset in 12 and 13: min (10, 20) and max (110, 70) give scales 100
    // and 50, taking corner (1, 1) to (110, 70).
    VuMatrix4 matrix;
    matrix.m[0] = max.x - min.x;
    matrix.m[5] = max.y - min.y;
    matrix.m[10] = 1.0f;
    matrix.m[12] = min.x;
    matrix.m[13] = min.y;
    renderer->drawTriangles(matrix, &vertexBuffer, &indexBuffer, -1, 0);
}

// The empty index buffer makes render return at once, so the checkerboard is held but not drawn.
void TexRect::clear()
{
    texture.init(32, 32, GL_RGBA);
    texture.loadDefault();
    resetFormat();
    vertexBuffer.init(format, 0);
    indexBuffer.init(0);
}
