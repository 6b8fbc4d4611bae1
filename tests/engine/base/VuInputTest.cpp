/*
 * Checks the key table of VuInput through its public calls: a held state lasts until the key is
 * set up again, while the pressed and released marks last until clearKeyEvents(). The tests build
 * their own VuInput, so no key state passes from one to the next.
 */
#include "base/VuInput.h"

#include <gtest/gtest.h>

TEST(VuInput, StartsWithNothingHeld)
{
    VuInput input;
    for (int key = 0; key < VuInput::KEY_COUNT; ++key)
    {
        ASSERT_FALSE(input.isKeyDown(key) || input.wasKeyPressed(key) || input.wasKeyReleased(key)) << key;
    }
}

TEST(VuInput, LettersAreCaseBlind)
{
    VuInput input;
    input.setKeyDown('W', true);
    EXPECT_TRUE(input.isKeyDown('w'));
    EXPECT_TRUE(input.isKeyDown('W'));
    EXPECT_TRUE(input.wasKeyPressed('w'));

    input.setKeyDown('r', true);
    EXPECT_TRUE(input.isKeyDown('R'));

    // Only 'A' to 'Z' fold: the codes just outside keep their own entries.
    input.setKeyDown('@', true);
    input.setKeyDown('[', true);
    // '@' is 64 and '[' is 91, one step outside 'A' (65) and 'Z' (90). Adding 32 gives '`' (96)
    // and '{' (123), so a fold one code too wide would show up here.
    EXPECT_FALSE(input.isKeyDown('`'));
    EXPECT_FALSE(input.isKeyDown('{'));
    EXPECT_TRUE(input.isKeyDown('@'));
    EXPECT_TRUE(input.isKeyDown('['));
}

TEST(VuInput, PressesAndReleasesLastOneFrame)
{
    VuInput input;
    input.setKeyDown(32, true);
    input.clearKeyEvents();
    EXPECT_TRUE(input.isKeyDown(32));
    EXPECT_FALSE(input.wasKeyPressed(32));

    input.setKeyDown(32, false);
    EXPECT_FALSE(input.isKeyDown(32));
    EXPECT_TRUE(input.wasKeyReleased(32));
    input.clearKeyEvents();
    EXPECT_FALSE(input.wasKeyReleased(32));
}

TEST(VuInput, CodesOutsideTheTableReadAsUp)
{
    VuInput input;
    input.setKeyDown(1024, true);
    input.setKeyDown(-1, true);
    EXPECT_FALSE(input.isKeyDown(1024));
    EXPECT_FALSE(input.wasKeyPressed(-1));
    EXPECT_FALSE(input.wasKeyReleased(100000));
}
