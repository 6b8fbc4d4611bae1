/*
 * Builds GL programs through VuShader from the game's shader folder, from text in memory and from
 * deliberately bad files, then checks the input locations and the exact text printed. A source
 * loaded from a single path holds both stages, split into VERTEX and FRAGMENT sections. The
 * failures follow the steps of a build: finding the file, compiling each stage, linking. A
 * CapturePrint is made before the load it checks, so its text belongs to that load alone.
 */
#include "GfxTestSupport.h"

#include "gfx/VuShader.h"
#include "support/BrokenFiles.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <unistd.h>
#include <string>
#include <vector>

namespace
{
// Returns bare names in whatever order readdir gives them. A folder that cannot be opened yields
// an empty list, so a test that only looped over it would pass without checking anything.
std::vector<std::string> shaderFiles()
{
    std::vector<std::string> names;
    std::string folder = std::string(DRIBBO_SOURCE_DIR) + "/data/shaders";
    if (DIR* dir = opendir(folder.c_str()))
    {
        while (dirent* entry = readdir(dir))
        {
            std::string name = entry->d_name;
            // The length test keeps size() - 5 from wrapping below zero and drops a file called
            // just ".glsl". For "2d.glsl", seven characters long, the comparison starts at index
            // 2.
            if (name.size() > 5 && name.compare(name.size() - 5, 5, ".glsl") == 0)
                names.push_back(name);
        }
        closedir(dir);
    }
    return names;
}

// Binary mode writes the text byte for byte, which matters where a test compares the printed
// source with the string written here.
std::string writeTemp(char const* name, char const* text)
{
    std::string path = ::testing::TempDir() + name;
    FILE* file = fopen(path.c_str(), "wb");
    fputs(text, file);
    fclose(file);
    return path;
}

// Vertex section on, fragment section off, in the vertex stage only: the
// fragment stage then lacks main and fails to compile unless the switching
// works the other way round for it.
char const* const sTwoSections =
    "#ifdef VERTEX\n"
    "attribute vec4 aPosition;\n"
    "#endif\n"
    "uniform mediump vec4 uColor;\n"
    "#ifdef VERTEX\n"
    "uniform mat4 uMvpMatrix;\n"
    "void main() { gl_Position = uMvpMatrix * aPosition; }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "void main() { gl_FragColor = uColor; }\n"
    "#endif\n";
}

TEST(VuShader, EveryGameShaderCompilesAndLinks)
{
    GFX_REQUIRE_GL();
    std::vector<std::string> names = shaderFiles();
    // The second loop takes its names from the folder, so a new shader is covered without a change
    // here. These names guard the other side: an empty or misplaced folder fails instead of
    // looping zero times.
    char const* const expected[] = { "2dtex.glsl", "2dtexalpha.glsl", "2d.glsl", "smoke.glsl",
                                     "plain.glsl", "fluid.glsl",      "hose.glsl" };
    for (char const* name : expected)
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    for (std::string const& name : names)
    {
        gfxtest::CapturePrint capture;
        VuShader shader;
        EXPECT_TRUE(shader.load(gfxtest::shaderPath(name.c_str()).c_str())) << name << "\n" << capture.text();
        EXPECT_TRUE(shader.isLoaded()) << name;
        // A GL location is -1 when the linked program has no active input of that name, so a
        // shader that declares the matrix but never uses it may fail here as well.
        EXPECT_NE(shader.getMvpMatrixLocation(), -1) << name;
        EXPECT_NE(shader.getPositionLocation(), -1) << name;
        EXPECT_EQ(capture.text(), "") << name;
    }
}

TEST(VuShader, GameShadersReadTheInputsTheirUsersFeed)
{
    GFX_REQUIRE_GL();
    // The flags are checked in both directions: an input that appears unexpectedly fails just like
    // one that is lost. Samplers are only checked for presence, so an extra one goes unnoticed.
    struct Case
    {
        char const* name;
        bool texCoord, normal, alpha, color;
        std::vector<char const*> samplers;
    };
    std::vector<Case> const cases = {
        { "2dtex.glsl", true, false, false, true, { "uTexture0" } },
        { "2dtexalpha.glsl", true, false, true, true, { "uTexture0" } },
        { "2d.glsl", false, false, false, true, {} },
        { "smoke.glsl", true, false, true, true, { "uTexture0" } },
        { "plain.glsl", true, true, false, true, { "uTexture0" } },
        { "fluid.glsl", true, false, true, true, { "uTexture0", "uTexture1" } },
        { "hose.glsl", false, true, false, true, {} },
    };
    for (Case const& c : cases)
    {
        VuShader shader;
        ASSERT_TRUE(shader.load(gfxtest::shaderPath(c.name).c_str())) << c.name;
        EXPECT_EQ(shader.getTexCoordLocation() != -1, c.texCoord) << c.name;
        EXPECT_EQ(shader.getNormalLocation() != -1, c.normal) << c.name;
        EXPECT_EQ(shader.getAlphaLocation() != -1, c.alpha) << c.name;
        EXPECT_EQ(shader.getColorLocation() != -1, c.color) << c.name;
        for (char const* sampler : c.samplers)
            EXPECT_NE(glGetUniformLocation(shader.getProgram(), sampler), -1) << c.name << " " << sampler;
    }
}

TEST(VuShader, SectionsAreSwitchedPerStage)
{
    GFX_REQUIRE_GL();
    VuShader shader;
    // One text feeds both stages. With both sections on, a stage would define main twice; with
    // both off, it would have none.
    EXPECT_TRUE(shader.loadString(sTwoSections, sTwoSections));
    // uColor is read only by the fragment main and uMvpMatrix only by the vertex main, so finding
    // both shows that both stages reached the linked program.
    EXPECT_NE(shader.getColorLocation(), -1);
    EXPECT_NE(shader.getMvpMatrixLocation(), -1);
    EXPECT_EQ(shader.getObjectMatrixLocation(), -1);
    EXPECT_EQ(shader.getNormalLocation(), -1);
}

TEST(VuShader, ASectionWithTwoBlanksIsOffInBothStages)
{
    GFX_REQUIRE_GL();
    // "#ifdef  VERTEX" is not rewritten and VERTEX is never defined, so the
    // vertex stage has no main. GLSL compilers may accept a stage without
    // main and refuse only the link, which is why the link is checked.
    char const* text = "#ifdef  VERTEX\n"
                       "void main() { gl_Position = vec4(0.0); }\n"
                       "#endif\n"
                       "#ifdef FRAGMENT\n"
                       "void main() { gl_FragColor = vec4(1.0); }\n"
                       "#endif\n";
    gfxtest::CapturePrint capture;
    VuShader shader;
    EXPECT_FALSE(shader.loadString(text, text));
    EXPECT_FALSE(shader.isLoaded());
    // rfind(x, 0) == 0 is a prefix test, as it only tries position 0. A program built from strings
    // has no path, so its link message carries the source text instead.
    bool reported = capture.text().rfind("Failed to compile vertex shader ", 0) == 0 ||
                    capture.text().rfind(std::string("Failed to link shader ") + text + "\n", 0) == 0;
    EXPECT_TRUE(reported) << capture.text();
}

TEST(VuShader, FragmentErrorPrintsTheWholeFile)
{
    GFX_REQUIRE_GL();
    char const* text = "#ifdef VERTEX\n"
                       "attribute vec4 aPosition;\n"
                       "void main() { gl_Position = aPosition; }\n"
                       "#endif\n"
                       "#ifdef FRAGMENT\n"
                       "void main() { gl_FragColor = undefinedThing; }\n"
                       "#endif\n";
    std::string path = writeTemp("broken_fragment.glsl", text);
    gfxtest::CapturePrint capture;
    VuShader shader;
    EXPECT_FALSE(shader.load(path.c_str()));
    EXPECT_FALSE(shader.isLoaded());
    std::string expected = std::string("Failed to compile fragment shader ") + text + "\n";
    EXPECT_EQ(capture.text().compare(0, expected.size(), expected), 0) << capture.text();
    EXPECT_GT(capture.text().size(), expected.size()); // the info log follows
}

TEST(VuShader, LinkFailureIsReportedWithThePath)
{
    GFX_REQUIRE_GL();
    // Both stages compile, but the fragment stage reads a varying the vertex
    // stage never declares.
    char const* text = "#ifdef VERTEX\n"
                       "attribute vec4 aPosition;\n"
                       "void main() { gl_Position = aPosition; }\n"
                       "#endif\n"
                       "#ifdef FRAGMENT\n"
                       "varying vec4 vMissing;\n"
                       "void main() { gl_FragColor = vMissing; }\n"
                       "#endif\n";
    std::string path = writeTemp("unlinked.glsl", text);
    gfxtest::CapturePrint capture;
    VuShader shader;
    EXPECT_FALSE(shader.load(path.c_str()));
    EXPECT_FALSE(shader.isLoaded());
    EXPECT_EQ(shader.getPositionLocation(), -1);
    std::string expected = "Failed to link shader " + path + "\n";
    EXPECT_EQ(capture.text().compare(0, expected.size(), expected), 0) << capture.text();
    EXPECT_GT(capture.text().size(), expected.size()); // the info log follows
}

// A shader that fails to build and is then unloaded leaves no GL error
// behind, for the next caller of glGetError to take for its own.
TEST(VuShader, AFailedBuildLeavesNoGlErrorOnceUnloaded)
{
    GFX_REQUIRE_GL();
    // Shared by the fragment and link cases, so their vertex stage is good and the build gets as
    // far as the step named in stage.
    char const* vertexOk = "attribute vec4 aPosition;\nvoid main() { gl_Position = aPosition; }\n";
    struct Case
    {
        char const* stage;
        char const* vertex;
        char const* fragment;
    } const cases[] = {
        {"vertex", "void main() { gl_Position = undefinedThing; }\n", "void main() { gl_FragColor = vec4(1.0); }\n"},
        {"fragment", vertexOk, "void main() { gl_FragColor = undefinedThing; }\n"},
        {"link", vertexOk, "varying vec4 vMissing;\nvoid main() { gl_FragColor = vMissing; }\n"},
    };
    for (Case const& c : cases)
    {
        // glGetError returns one recorded error and clears it, so it is called until nothing is
        // left. An error remaining from earlier work would otherwise be blamed on this build.
        while (glGetError() != GL_NO_ERROR)
        {
        }
        gfxtest::CapturePrint capture;
        VuShader shader;
        EXPECT_FALSE(shader.loadString(c.vertex, c.fragment)) << c.stage;
        shader.unload();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << c.stage;
    }
}

TEST(VuShader, MissingFilesAreReported)
{
    GFX_REQUIRE_GL();
    std::string good = gfxtest::shaderPath("2d.glsl");
    std::string missing = std::string(DRIBBO_SOURCE_DIR) + "/data/shaders/no_such_shader.glsl";
    {
        gfxtest::CapturePrint capture;
        VuShader shader;
        EXPECT_FALSE(shader.load(missing.c_str()));
        // The whole text is compared: the one-path form must report a missing file once, as the
        // vertex shader, and not again for the fragment stage.
        EXPECT_EQ(capture.text(), "Could not find vertex shader " + missing + "\n");
    }
    {
        gfxtest::CapturePrint capture;
        VuShader shader;
        EXPECT_FALSE(shader.load(good.c_str(), missing.c_str()));
        EXPECT_EQ(capture.text(), "Could not find fragment shader " + missing + "\n");
    }
    {
        VuShader shader;
        EXPECT_TRUE(shader.load(good.c_str(), good.c_str()));
    }
}

TEST(VuShader, ProgramWithoutColourUniformHasNoColourLocation)
{
    GFX_REQUIRE_GL();
    char const* text = "#ifdef VERTEX\n"
                       "attribute vec4 aPosition;\n"
                       "uniform mat4 uMvpMatrix;\n"
                       "void main() { gl_Position = uMvpMatrix * aPosition; }\n"
                       "#endif\n"
                       "#ifdef FRAGMENT\n"
                       "void main() { gl_FragColor = vec4(1.0, 0.0, 1.0, 1.0); }\n"
                       "#endif\n";
    VuShader shader;
    ASSERT_TRUE(shader.loadString(text, text));
    // A missing colour uniform is not a load error; the program links and the location is merely
    // -1.
    EXPECT_EQ(shader.getColorLocation(), -1);
    shader.unload();
    EXPECT_EQ(shader.getProgram(), 0u);
    EXPECT_FALSE(shader.isLoaded());
}

// A shader's place holding a pipe, a folder or a huge file: refused with a
// line naming it and why, at once and without reading it.
TEST(VuShader, ABrokenShaderFileIsRefusedNamingIt)
{
    GFX_REQUIRE_GL();
    using support::Broken;
    // mkdtemp replaces the X characters in place, so this must be a writable array; afterwards it
    // holds the folder's real name.
    char pattern[] = "/tmp/dribbo-shader-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string path = std::string(pattern) + "/2d.glsl";
    struct Case
    {
        Broken kind;
        char const* why;
    } const cases[] = {
        {Broken::PIPE, " (not a regular file)"},
        {Broken::FOLDER, " (a folder, not a file)"},
        {Broken::HUGE, " (larger than the 1048576 bytes allowed)"},
    };
    for (Case const& c : cases)
    {
        // 4LL << 30 is 4294967296, which is 4096 times the 1048576 bytes allowed; as a plain int
        // the shift would overflow. The path is the same in each round, so one kind has to replace
        // the last.
        ASSERT_TRUE(support::makeBroken(path, c.kind, 4LL << 30));
        support::ResidentWatch resident;
        // Opening a pipe for reading normally waits until something opens it for writing, so the
        // watch has to be in place before the load. A true result from stop() counts as a load
        // that blocked.
        support::PipeWatch watch({path});
        gfxtest::CapturePrint capture;
        VuShader shader;
        EXPECT_FALSE(shader.load(path.c_str()));
        EXPECT_FALSE(watch.stop()) << support::brokenName(c.kind) << ": the load blocked";
        EXPECT_EQ(capture.text(), "Could not find vertex shader " + path + c.why + "\n");
        // 64 * 1024 kilobytes is 64 MiB, loose enough for ordinary growth yet far below the 4 GiB
        // of the huge file.
        EXPECT_LT(resident.growthKilobytes(), 64 * 1024) << support::brokenName(c.kind);
    }
    // rmdir only removes an empty folder, so the file has to go first.
    support::makeBroken(path, Broken::MISSING);
    rmdir(pattern);
}
