/*
 * Checks ToneSequence's steps for flag bits and the sound switch, and SpeakerDivisor's values.
 */
#include "app/ToneSequences.h"

#include <gtest/gtest.h>

namespace
{

TEST(ToneSequences, FlagsAndSoundOnChooseTheSequences)
{
    struct Case {
        int flags;
        bool soundOn;
        std::vector<ToneStep> expected;
    };
    // Flag 8 gives the long 1200 tone even with sound off; 16 gives a short click only with sound
    // on; with sound on, 40 puts a 600, 900, 1200 rise first.
    const std::vector<Case> cases {
        {40, false, {{1200, 1000}}},
        {40, true, {{600, 70}, {900, 70}, {1200, 70}, {1200, 1000}}},
        {16, false, {}},
        {16, true, {{2000, 10}}},
        {8, false, {{1200, 1000}}},
        {56, true, {{2000, 10}, {600, 70}, {900, 70}, {1200, 70}, {1200, 1000}}},
        {0, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(ToneSequence(c.flags, c.soundOn), c.expected);
    }
}

TEST(ToneSequences, SpeakerDivisor)
{
    // Below 19 the divisor is 0.
    EXPECT_EQ(SpeakerDivisor(18), 0);
    EXPECT_EQ(SpeakerDivisor(19), 62799);
    EXPECT_EQ(SpeakerDivisor(1200), 994);
}

} // namespace
