/*
 * Picks the drawable's colour format by looking for GL_OES_rgb8_rgba8 in the current context's
 * extension list.
 */
#include "platform/linux/DrawableFormat.h"

#include "gfx/VuGlExtensions.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

unsigned int drawableColorFormat()
{
    char const* extensions = reinterpret_cast<char const*>(glGetString(GL_EXTENSIONS));
    return VuGlExtensions::listHas(extensions, "GL_OES_rgb8_rgba8") ? GL_RGBA8_OES : GL_RGB565;
}
