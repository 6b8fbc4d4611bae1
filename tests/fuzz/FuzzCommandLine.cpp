#include "fuzz/FuzzSupport.h"
#include "platform/linux/ProgramOptions.h"

#include <cstdlib>
#include <string>
#include <vector>

// The input is a command line, its words parted by NUL bytes. Whatever it
// holds, a line that parses leaves every count within its range.
extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    std::vector<std::string> words(1, "dribbo");
    words.emplace_back();
    for (size_t i = 0; i < size; i++)
    {
        if (data[i] == 0)
            words.emplace_back();
        else
            words.back() += char(data[i]);
    }
    std::vector<char const*> argv;
    for (std::string const& word : words)
        argv.push_back(word.c_str());

    ProgramOptions options;
    VuString error;
    if (options.parse(int(argv.size()), argv.data(), error))
    {
        bool counts = options.frames >= -1 && options.workers >= -1 && options.workers <= 2 && options.every >= 1;
        bool window = options.headless || (!options.script.getLength() && !options.out.getLength() &&
                                           !options.audio.getLength());
        if (!counts || !window)
            abort();
    }
    else if (error.getLength() == 0)
    {
        abort(); // a refused line always says why
    }
    return 0;
}
