#include "game/resources/LoadTexture.h"

#include "base/VuDebug.h"
#include "base/VuFileInputStream.h"
#include "base/VuFileLimits.h"
#include "base/VuMemory.h"
#include "base/VuMemoryStream.h"
#include "base/VuPath.h"
#include "game/GameLog.h"
#include "game/resources/SplashImage.h"
#include "gfx/VuGlExtensions.h"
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

// Why an image of that size, loaded into texture, is past an allowance, or
// "" when it fits: the largest texture, maxPixels (named by allowance; 0:
// no bound of the caller's), and the pixels every picture the game holds may
// take together, of which what texture holds now is given back as the image
// replaces it.
static VuString pastAllowance(VuTexture const& texture, long long width, long long height, long maxPixels,
                              char const* allowance)
{
    if (maxPixels <= 0 || maxPixels > sLargestTexturePixels)
        maxPixels = long(sLargestTexturePixels);
    if (width > VuFileLimits::LARGEST_TEXTURE_SIDE || height > VuFileLimits::LARGEST_TEXTURE_SIDE)
        return VuString("wider or taller than the ") + VuFileLimits::LARGEST_TEXTURE_SIDE + " pixels a texture may be";
    if (width * height > maxPixels)
        return VuString("larger than the ") + int(maxPixels) + " " + (allowance ? allowance : "pixels allowed");
    long long held = VuTexture::getLivePixels() - texture.getPixels();
    if (width * height > GAME_PICTURE_PIXELS - held)
        return VuString("past the ") + int(GAME_PICTURE_PIXELS) + " pixels the game's pictures may take together (" +
               int(held) + " held)";
    return VuString();
}

// Whether an image of that size fits the allowances; a line names one that
// does not.
static bool withinAllowance(VuTexture const& texture, VuString const& name, long long width, long long height,
                            long maxPixels, char const* allowance)
{
    VuString why = pastAllowance(texture, width, height, maxPixels, allowance);
    if (why.getLength() == 0)
        return true;
    VuDebug::errorLine(VuString("Image of ") + int(width) + " x " + int(height) + " " + why + ": " + name);
    return false;
}

// The side of a square 4-bit PVRTC image of that many bytes, or 0 when no
// such image is that size: the device takes power-of-two squares of 8 pixels
// and more, and a file of any other size is broken or is no twin.
static int twinSide(long long size)
{
    for (int side = 8; side <= VuFileLimits::LARGEST_TEXTURE_SIDE; side *= 2)
    {
        if ((long long)VuTexture::getPvrtcSize(side, side, 4) == size)
            return side;
    }
    return 0;
}

static void setTwinAside(VuString const& twin, VuString const& why, VuString const& name)
{
    VuDebug::errorLine(VuString("Couldn't use compressed image ") + twin + " (" + why + "), loading " + name +
                       " instead");
}

// The compressed twin: a square 4-bit PVRTC image whose side follows from
// the file size. A twin the GL cannot use (no file, a size no such image
// has, larger than the allowance, a GL without PVRTC, or one that cannot be
// read whole) is set aside with a line naming it and why, and the image
// beside it loads instead. It is judged from its size alone before anything
// is allocated for it.
static bool loadTwin(VuTexture& texture, VuString const& name, VuString const& twin, long maxPixels,
                     char const* allowance)
{
    VuFileInputStream file;
    if (!file.open(twin.getCString(), VuFileLimits::TEXTURE_TWIN))
    {
        setTwinAside(twin, file.getRefusal(), name);
        return false;
    }
    long long size = file.getSize();
    int side = twinSide(size);
    if (side == 0)
    {
        setTwinAside(twin, VuString() + int(size) + " bytes, the size of no square compressed image", name);
        return false;
    }
    VuString past = pastAllowance(texture, side, side, maxPixels, allowance);
    if (past.getLength() > 0)
    {
        setTwinAside(twin, VuString("an image of ") + side + " x " + side + " " + past, name);
        return false;
    }
    if (!VuGlExtensions::hasPvrtc())
    {
        setTwinAside(twin, "this device's GL shows no PVRTC", name);
        return false;
    }
    void* block = VuAlloc((unsigned long)size, "loadTexture PVRTC");
    if (!block || !file.readBuffer(block, (unsigned long)size))
    {
        setTwinAside(twin, block ? "it can't be read whole" : "no memory for it", name);
        VuFree(block);
        return false;
    }
    file.close();
    bool alpha = name.contains(".png", true);
    texture.init(side, side, alpha ? GL_RGBA : GL_RGB, false);
    bool shown = texture.uploadPVRTC(block, side, side, 4, alpha);
    VuFree(block);
    if (!shown)
        setTwinAside(twin, "the GL refused it", name);
    return shown;
}

// Decodes a JPEG of the given size from the stream into the texture as RGB.
static bool decodeJpeg(VuTexture& texture, VuInputStream& stream, unsigned long size, VuString const& name,
                       long maxPixels, char const* allowance, bool& refused, VuString& problem)
{
    VuJpegDecoder decoder(stream, size);
    problem = decoder.getProblem();
    if (decoder.getWidth() <= 0 || decoder.getHeight() <= 0)
        return false;
    refused = !withinAllowance(texture, name, decoder.getWidth(), decoder.getHeight(), maxPixels, allowance);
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
                      long maxPixels, char const* allowance, bool& refused, VuString& problem)
{
    VuPngDecoder decoder(stream, size);
    problem = decoder.getProblem();
    int width = decoder.getWidth();
    int height = decoder.getHeight();
    if (!decoder.isValid() || width <= 0 || height <= 0)
        return false;
    refused = !withinAllowance(texture, name, width, height, maxPixels, allowance);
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

bool loadTexture(VuTexture& texture, VuString const& name, long maxPixels, char const* allowance)
{
    VuString twin = name + ".pvrtc";
    if (VuPath::exists(twin))
    {
        if (loadTwin(texture, name, twin, maxPixels, allowance))
            return true;
    }

    if (strcmp(name.getCString(), "splash") == 0)
    {
        VuMemoryStream<16> stream;
        stream.writeBuffer(gSplashJpeg, gSplashJpegSize);
        bool refused = false;
        VuString problem;
        if (decodeJpeg(texture, stream, (unsigned long)stream.getSize(), name, 0, nullptr, refused, problem))
            return true;
        VuDebug::errorLine(VuString("Couldn't decode image ") + name);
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
    bool decoded = name.contains(".png", true)
                       ? decodePng(texture, file, size, name, maxPixels, allowance, refused, problem)
                       : decodeJpeg(texture, file, size, name, maxPixels, allowance, refused, problem);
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
