#include "game/resources/LoadTexture.h"

#include "base/VuDebug.h"
#include "base/VuFileInputStream.h"
#include "base/VuFileLimits.h"
#include "base/VuMemory.h"
#include "base/VuMemoryStream.h"
#include "base/VuPath.h"
#include "game/GameLog.h"
#include "game/resources/SplashImage.h"
#include "gfx/VuJpegDecoder.h"
#include "gfx/VuPngDecoder.h"
#include "gfx/VuTexture.h"

#include <GLES2/gl2.h>
#include <cmath>
#include <cstring>

static void loadDefaultTexture(VuTexture& texture)
{
    texture.init(32, 32, GL_RGBA);
    texture.loadDefault();
}

// No texture is larger than the device's largest: an image of more pixels
// than that would only take memory it can never show.
static const long long sLargestTexturePixels =
    (long long)VuFileLimits::LARGEST_TEXTURE_SIDE * VuFileLimits::LARGEST_TEXTURE_SIDE;

// Whether an image of that size fits the allowance (0: the largest texture);
// a line names one that does not.
static bool withinAllowance(VuString const& name, long long width, long long height, long maxPixels)
{
    if (maxPixels <= 0 || maxPixels > sLargestTexturePixels)
        maxPixels = long(sLargestTexturePixels);
    if (width <= VuFileLimits::LARGEST_TEXTURE_SIDE && height <= VuFileLimits::LARGEST_TEXTURE_SIDE &&
        width * height <= maxPixels)
        return true;
    if (width > VuFileLimits::LARGEST_TEXTURE_SIDE || height > VuFileLimits::LARGEST_TEXTURE_SIDE)
        VuDebug::errorLine(VuString("Image of ") + int(width) + " x " + int(height) + " wider or taller than the " +
                           VuFileLimits::LARGEST_TEXTURE_SIDE + " pixels a texture may be: " + name);
    else
        VuDebug::errorLine(VuString("Image of ") + int(width) + " x " + int(height) + " larger than the " +
                           int(maxPixels) + " pixels allowed: " + name);
    return false;
}

// The compressed twin: a square 4-bit PVRTC image whose side follows from
// the file size. A twin that is no file, is larger than the largest texture
// or cannot be read whole is set aside with a line, and the image behind it
// loads instead; refused is set for one larger than the allowance.
static bool loadTwin(VuTexture& texture, VuString const& name, VuString const& twin, long maxPixels, bool& refused)
{
    refused = false;
    VuFileInputStream file;
    if (!file.open(twin.getCString(), VuFileLimits::TEXTURE_TWIN))
    {
        VuDebug::errorLine(VuString("Couldn't use compressed image ") + twin + " (" + file.getRefusal() +
                           "), loading " + name + " instead");
        return false;
    }
    long long size = file.getSize();
    // Four bits a pixel.
    int side = int(sqrt(2.0 * double(size)));
    if (!withinAllowance(twin, side, side, maxPixels))
    {
        refused = true;
        return false;
    }
    void* block = VuAlloc((unsigned long)(size > 0 ? size : 1), "loadTexture PVRTC");
    if (!block || (size > 0 && !file.readBuffer(block, (unsigned long)size)))
    {
        VuDebug::errorLine(VuString("Couldn't use compressed image ") + twin +
                           (block ? " (it can't be read whole)" : " (no memory for it)") + ", loading " + name +
                           " instead");
        VuFree(block);
        return false;
    }
    file.close();
    bool alpha = name.contains(".png", true);
    texture.init(side, side, alpha ? GL_RGBA : GL_RGB);
    texture.uploadPVRTC(block, side, side, 4, alpha);
    texture.releaseMemory();
    VuFree(block);
    return true;
}

// Decodes a JPEG of the given size from the stream into the texture as RGB.
static bool decodeJpeg(VuTexture& texture, VuInputStream& stream, unsigned long size, VuString const& name,
                       long maxPixels, bool& refused, VuString& problem)
{
    VuJpegDecoder decoder(stream, size);
    problem = decoder.getProblem();
    if (decoder.getWidth() <= 0 || decoder.getHeight() <= 0)
        return false;
    refused = !withinAllowance(name, decoder.getWidth(), decoder.getHeight(), maxPixels);
    if (refused)
        return false;
    texture.init(decoder.getWidth(), decoder.getHeight(), GL_RGB);
    bool decoded = texture.getData() && decoder.decode(texture.getData(), false);
    problem = decoder.getProblem();
    if (!decoded)
        return false;
    texture.upload();
    texture.releaseMemory();
    return true;
}

// Decodes a PNG into the texture as RGBA; images without alpha get an
// opaque one.
static bool decodePng(VuTexture& texture, VuInputStream& stream, unsigned long size, VuString const& name,
                      long maxPixels, bool& refused, VuString& problem)
{
    VuPngDecoder decoder(stream, size);
    problem = decoder.getProblem();
    int width = decoder.getWidth();
    int height = decoder.getHeight();
    if (!decoder.isValid() || width <= 0 || height <= 0)
        return false;
    refused = !withinAllowance(name, width, height, maxPixels);
    if (refused)
        return false;
    bool alpha = decoder.hasAlpha();
    if (decoder.getRowBytes() != (unsigned long)width * (alpha ? 4 : 3))
        return false;
    texture.init(width, height, GL_RGBA);
    unsigned char* pixels = texture.getData();
    bool decoded = pixels && decoder.decode(pixels, false);
    problem = decoder.getProblem();
    if (!decoded)
        return false;
    if (!alpha)
    {
        // RGB rows packed at the start of the RGBA copy: spread them out from
        // the last pixel back, so no pixel is overwritten before it is read.
        for (long k = long(width) * height - 1; k >= 0; --k)
        {
            unsigned char r = pixels[3 * k];
            unsigned char g = pixels[3 * k + 1];
            unsigned char b = pixels[3 * k + 2];
            pixels[4 * k] = r;
            pixels[4 * k + 1] = g;
            pixels[4 * k + 2] = b;
            pixels[4 * k + 3] = 255;
        }
    }
    texture.upload();
    texture.releaseMemory();
    return true;
}

bool loadTexture(VuTexture& texture, VuString const& name, long maxPixels)
{
    VuString twin = name + ".pvrtc";
    if (VuPath::exists(twin))
    {
        bool refused = false;
        if (loadTwin(texture, name, twin, maxPixels, refused))
            return true;
        if (refused)
        {
            loadDefaultTexture(texture);
            return false;
        }
    }

    if (strcmp(name.getCString(), "splash") == 0)
    {
        VuMemoryStream<16> stream;
        stream.writeBuffer(gSplashJpeg, gSplashJpegSize);
        bool refused = false;
        VuString problem;
        if (decodeJpeg(texture, stream, (unsigned long)stream.getSize(), name, 0, refused, problem))
            return true;
        gameLog(VuString("Couldn't decode image ") + name);
        loadDefaultTexture(texture);
        return false;
    }

    // A name of nothing is no image: the caller wants none.
    if (name.getLength() == 0)
    {
        loadDefaultTexture(texture);
        return false;
    }

    VuFileInputStream file;
    if (!file.open(name.getCString(), VuFileLimits::IMAGE))
    {
        VuString why = strcmp(file.getRefusal(), "missing") == 0 ? VuString("Couldn't find image ") + name
                                                                 : VuString("Couldn't read image ") + name + " (" +
                                                                       file.getRefusal() + ")";
        VuDebug::errorLine(why + ", using the default texture");
        loadDefaultTexture(texture);
        return false;
    }
    bool refused = false;
    VuString problem;
    unsigned long size = (unsigned long)file.getSize();
    bool decoded = name.contains(".png", true) ? decodePng(texture, file, size, name, maxPixels, refused, problem)
                                               : decodeJpeg(texture, file, size, name, maxPixels, refused, problem);
    if (!decoded)
    {
        if (!refused)
            VuDebug::errorLine(VuString("Couldn't decode image ") + name +
                               (problem.getLength() > 0 ? VuString(" (") + problem + ")" : VuString("")) +
                               ", using the default texture");
        loadDefaultTexture(texture);
        return false;
    }
    return true;
}
