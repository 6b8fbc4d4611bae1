/*
 * Turns the command line into the fields of ProgramOptions in one pass, stopping at the first
 * error with a message for the caller. Flags are handled in parse itself, while options with a
 * value are looked up in two tables that pair a name with the member to fill. A new count or text
 * option therefore needs a table row, its field and a usage line, but no new branch.
 */
#include "platform/linux/ProgramOptions.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace
{
// Accepts a whole decimal number from low to high and leaves out untouched otherwise. "12x" fails
// because stop rests on the x, and an empty text because stop never moved.
bool toCount(char const* text, int low, int high, int& out)
{
    char* stop = nullptr;
    // strtol sets errno on overflow but never clears it, so an old error would otherwise reject a
    // good number.
    errno = 0;
    long value = strtol(text, &stop, 10);
    if (errno || stop == text || *stop || value < low || value > high)
        return false;
    out = (int)value;
    return true;
}
struct CountOption
{
    char const* name;
    int low;
    int high;
    // A pointer to member lets one constant table serve whichever ProgramOptions object is being
    // parsed.
    int ProgramOptions::*field;
    char const* what;
};

// The last column completes the message "takes ..., not ...", as in "--workers takes 0, 1 or 2,
// not 3".
CountOption const COUNT_OPTIONS[] = {
    {"--frames", 0, INT_MAX, &ProgramOptions::frames, "a count"},
    {"--workers", 0, 2, &ProgramOptions::workers, "0, 1 or 2"},
    {"--every", 1, INT_MAX, &ProgramOptions::every, "a count of 1 or more"},
};

CountOption const* findCount(char const* name)
{
    for (CountOption const& option : COUNT_OPTIONS)
    {
        if (strcmp(name, option.name) == 0)
            return &option;
    }
    return nullptr;
}

struct TextOption
{
    char const* name;
    VuString ProgramOptions::*field;
};

TextOption const TEXT_OPTIONS[] = {
    {"--script", &ProgramOptions::script}, {"--out", &ProgramOptions::out},     {"--audio", &ProgramOptions::audio},
    {"--trace", &ProgramOptions::trace},   {"--level", &ProgramOptions::level},
};

TextOption const* findText(char const* name)
{
    for (TextOption const& option : TEXT_OPTIONS)
    {
        if (strcmp(name, option.name) == 0)
            return &option;
    }
    return nullptr;
}
} // namespace

// The -1 in frames and workers means not given: both rows start at 0, so no command line can set
// it.
ProgramOptions::ProgramOptions() : headless(false), help(false), developer(false), frames(-1), workers(-1), every(1)
{
}

char const* ProgramOptions::usage()
{
    return "usage: dribbo [--dev] [--workers 0|1|2] [--level PATH] [--trace FILE] [--frames N]\n"
           "       dribbo --headless [--frames N] [--script FILE] [--workers 0|1|2] [--out DIR [--every K]]\n"
           "                         [--audio FILE.wav] [--trace FILE] [--level PATH] [--dev]\n"
           "  --headless      render without a window (EGL surfaceless), 600 frames unless --frames\n"
           "  --frames N      run N display refreshes (the window then keeps its last frame until closed)\n"
           "  --script FILE   touches and lifecycle events by refresh: \"<n> down|move|up|cancel <id> <x> <y>\",\n"
           "                  \"<n> resign|background|foreground|active|terminate\"\n"
           "  --workers N     worker threads: 0, 1 or 2\n"
           "  --out DIR       write frames as landscape PNG into DIR, every K-th frame with --every K\n"
           "  --audio FILE    record the sound mix as a WAV file\n"
           "  --trace FILE    one line per frame the game ran, numbered from 0 without gaps:\n"
           "                  frame state world level used alive fires huts-burnt score ms\n"
           "  --level PATH    start in that level (data-relative, as \"data/worlds/1/level01.xml\")\n"
           "  --dev           developer keys: \"s\" saves the level being played, \"f\" freezes it, \"w\" puts every\n"
           "                  fire out\n";
}

// Fields set before an error keep their values, so the object is only complete when this returns
// true. An option given twice keeps the later value.
bool ProgramOptions::parse(int argc, char const* const* argv, VuString& error)
{
    for (int i = 1; i < argc; ++i)
    {
        char const* arg = argv[i];
        // The next argument is taken as the value whatever it looks like: "--out --headless" names
        // a folder "--headless" and sets no flag.
        char const* value = i + 1 < argc ? argv[i + 1] : nullptr;
        bool takesValue = true;
        if (strcmp(arg, "--headless") == 0)
        {
            headless = true;
            takesValue = false;
        }
        else if (strcmp(arg, "--dev") == 0)
        {
            developer = true;
            takesValue = false;
        }
        else if (strcmp(arg, "--help") == 0 || strcmp(arg, "-h") == 0)
        {
            help = true;
            takesValue = false;
        }
        else if (!findCount(arg) && !findText(arg))
        {
            // Past this branch arg is in one of the tables, so the last branch can use findText's
            // result without a null check.
            error = VuString("unknown option ") + arg;
            return false;
        }
        else if (!value)
        {
            error = VuString(arg) + " needs a value";
            return false;
        }
        else if (CountOption const* option = findCount(arg))
        {
            if (!toCount(value, option->low, option->high, this->*option->field))
            {
                error = VuString(arg) + " takes " + option->what + ", not " + value;
                return false;
            }
        }
        else
            this->*findText(arg)->field = value;
        // Steps over the value, so that it is not read as an option itself.
        if (takesValue)
            ++i;
    }
    // Checked after the loop so that order does not matter: "--out shots --headless" passes.
    if (!headless && (script.getLength() || out.getLength() || audio.getLength()))
    {
        error = "--script, --out and --audio need --headless";
        return false;
    }
    return true;
}
