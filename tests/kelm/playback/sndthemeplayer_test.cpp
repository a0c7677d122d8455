/*
 * Checks how themes put their parts in order, at three depths. The first tests flatten a theme
 * resource into a sequence and look at the resulting order, position and time. The next moves a
 * SndThemePlayer by hand from one theme to another, and the last plays a looping theme through the
 * whole library and recognises the parts by their tones. Themes refer to their parts by plain
 * pointers, so parts and entries must outlive the theme that uses them.
 */
#include "Extern/Kelm/private/engine/common/src/playback/sndthemeplayer.h"

#include "Extern/Kelm/private/engine/common/src/playback/sndthememanager.h"
#include "Extern/Kelm/private/engine/common/src/resources/snddescriptor.h"
#include "tests/kelm/sndlibrary_fixture.h"
#include "tests/support/audio_analysis.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace sndthemeplayer_test
{
// Silences of 1, 2, 3, ... seconds: their durations tell them apart.
struct Parts
{
    Parts()
    {
        for (std::int32_t i = 0; i < 4; ++i)
        {
            silences[i] = SndResource{};
            silences[i].id = 0x00080001 + i;
            silences[i].type = SND_C_RES_SILENCE;
            silences[i].loaded = 1;
            silences[i].silence.duration = (i + 1) * SND_C_ONE;
        }
    }
    SndResource silences[4];
};

// Wraps the entries in a theme without copying them: `parts` points into the vector, which must
// outlive the theme and must not grow. `start` is the entry where the first pass begins, and a
// `repeat` of 0 makes the theme loop.
SndResource Theme(std::vector<SndThemePart>& entries, std::int32_t start, std::int32_t repeat)
{
    SndResource theme{};
    theme.id = 0x00050001;
    theme.type = SND_C_RES_THEME;
    theme.loaded = 1;
    theme.theme.startIndex = start;
    theme.theme.partCount = static_cast<std::int32_t>(entries.size());
    theme.theme.repeatCount = repeat;
    theme.theme.parts = entries.data();
    theme.theme.partEntryCount = static_cast<std::int32_t>(entries.size());
    return theme;
}

std::vector<SndResource*> PartsOf(SndResource& theme)
{
    std::unique_ptr<SndThemeSequence, void (*)(SndThemeSequence*)> sequence(SND_BuildThemeSequence(&theme),
                                                                            SND_DestroyThemeSequence);
    return sequence->parts;
}

TEST(SndThemeSequence, PassesSectionsAndUnloadedParts)
{
    Parts p;
    SndResource* a = &p.silences[0];
    SndResource* b = &p.silences[1];
    SndResource* c = &p.silences[2];
    std::vector<SndThemePart> plain = {{a, 0, 0, 0, 0}, {b, 0, 0, 0, 0}, {c, 0, 0, 0, 0}};
    // Two passes from start 1: the first gives b and c, the second begins again at entry 0 and
    // gives a, b, c.
    SndResource repeated = Theme(plain, 1, 2);
    EXPECT_EQ(PartsOf(repeated), (std::vector<SndResource*>{b, c, a, b, c}));

    // The two flags after the resource open and close a section, and the number after them is its
    // count of passes. Here a opens, c closes and the count is 2, so a, b, c comes twice. Below, a
    // both opens and closes with 3 and plays three times before b.
    std::vector<SndThemePart> section = {{a, 1, 0, 2, 0}, {b, 0, 0, 0, 0}, {c, 0, 1, 0, 0}};
    SndResource sectioned = Theme(section, 0, 1);
    EXPECT_EQ(PartsOf(sectioned), (std::vector<SndResource*>{a, b, c, a, b, c}));

    std::vector<SndThemePart> single = {{a, 1, 1, 3, 0}, {b, 0, 0, 0, 0}};
    SndResource once = Theme(single, 0, 1);
    EXPECT_EQ(PartsOf(once), (std::vector<SndResource*>{a, a, a, b}));

    // Comes last because it changes a part that the themes above share.
    b->loaded = 0;
    SndResource unloaded = Theme(plain, 0, 1);
    EXPECT_EQ(PartsOf(unloaded), (std::vector<SndResource*>{a, c}));
}

// A looping theme from start 1 returns to the part at index 1, its time set back to part 0's duration.
TEST(SndThemeSequence, ALoopingThemeReturnsToItsStartPart)
{
    Parts p;
    std::vector<SndThemePart> entries = {{&p.silences[0], 0, 0, 0, 0},
                                         {&p.silences[1], 0, 0, 0, 0},
                                         {&p.silences[2], 0, 0, 0, 0},
                                         {&p.silences[3], 0, 0, 0, 0}};
    SndResource theme = Theme(entries, 1, 0);
    SndThemeSequence* sequence = SND_BuildThemeSequence(&theme);
    ASSERT_EQ(sequence->parts.size(), 3u); // parts 1, 2 and 3
    // The sequence holds silences of 2, 3 and 4 seconds, so position 2 is its last. The next
    // position is 1, the start index, and the time after the return is the 2 seconds of position
    // 0.
    SndThemePartRef last{sequence, 2};
    const SndThemePartRef again = SND_NextThemePart(last);
    EXPECT_EQ(again.position, 1);
    sequence->currentIndex = 2;
    SND_AdvanceThemeSequence(sequence, last);
    EXPECT_EQ(sequence->currentIndex, 1);
    EXPECT_EQ(sequence->time, 2 * SND_C_ONE);
    // Without looping and an extra part, the last part ends the sequence.
    theme.theme.repeatCount = 1;
    SND_AdvanceThemeSequence(sequence, last);
    EXPECT_EQ(sequence->time, SND_C_SEQUENCE_ENDED);
    SND_DestroyThemeSequence(sequence);
}

// A new theme on the same player in mode 3 continues at the part after the playing theme's current index.
TEST(SndThemePlayerRules, ASynchronisedThemeContinuesAfterTheCurrentIndex)
{
    Parts p;
    std::vector<SndThemePart> entries = {{&p.silences[0], 0, 0, 0, 0},
                                         {&p.silences[1], 0, 0, 0, 0},
                                         {&p.silences[2], 0, 0, 0, 0},
                                         {&p.silences[3], 0, 0, 0, 0}};
    SndResource first = Theme(entries, 0, 0);
    first.theme.transitionMode = 3;
    SndResource second = Theme(entries, 0, 0);
    SndThemePlayer player(5, true);
    SndPar par{};
    std::int32_t none = SND_C_NO_NEXT_PART;
    std::memcpy(par.eventTail, &none, sizeof none);
    SndThemeSequence* a = SND_BuildThemeSequence(&first);
    player.Add(a, par);
    // Nothing plays in this test, so the player's place and the sequence's index are set by hand
    // to part 1 of `a`.
    player.currentPart = {a, 1};
    a->currentIndex = 1;
    SndThemeSequence* b = SND_BuildThemeSequence(&second);
    player.Add(b, par);
    EXPECT_EQ(player.next, b);
    // Part 1 of `a` has ended, so `b` enters at position 1 + 1 = 2. The parts it skips last 1 and
    // 2 seconds, hence the correction of 3.
    player.PartEnded();
    EXPECT_EQ(player.currentPart.sequence, b);
    EXPECT_EQ(player.currentPart.position, 2);
    EXPECT_EQ(player.previous, a);
    // The durations before the entry part go to the next sequence's time.
    EXPECT_EQ(player.timeCorrection, 3 * SND_C_ONE);
}

using ThemePlaybackTest = SoundLibraryFixture;

// A looping theme of two software-mixed samples alternates them, part after part, through the playback
// layer, the theme manager, the theme player, the theme tool and the mixer.
TEST_F(ThemePlaybackTest, ALoopingThemeAlternatesItsParts)
{
    Start();
    RunMs(400);
    tvm_tools::SoundSampleDescriptor words = Mono(0x00010031);
    words.software = true;
    words.decoder = 1;
    words.frequency = 44100;
    SndResource* low = Load(words, 22050, 660.0);
    words.id = 0x00010032;
    SndResource* high = Load(words, 22050, 880.0);
    low->sample.block.bufferSize = 44100;
    high->sample.block.bufferSize = 44100;
    std::vector<SndThemePart> entries = {{low, 0, 0, 0, 0}, {high, 0, 0, 0, 0}};
    SndResource theme = Theme(entries, 0, 0);
    // Two parts of 22050 samples at 44100 Hz last half a second each, one second together.
    theme.theme.duration = SND_C_ONE;
    SndPar par = Flat();
    std::int32_t none = SND_C_NO_NEXT_PART;
    std::memcpy(par.eventTail, &none, sizeof none);
    SndPlayHandle* handle = SND_fn_vPlaySnd(&theme, -1, &par, 10, 0, nullptr);
    ASSERT_NE(handle, SND_C_INVALID_PLAY_HANDLE);
    EXPECT_EQ(SND_ThemePlayerCount(), 1);
    const std::vector<std::int16_t> captured = Capture(2600);
    const std::vector<float> left = AudioChannel(captured, 2, 0);
    const long start = AudioFirstSound(left, 100.0f);
    ASSERT_GE(start, 0);
    for (int half = 0; half < 4; ++half)
    {
        SCOPED_TRACE(half);
        // Starting 4410 samples into a part and measuring 8820 covers 0.1 to 0.3 s of its half
        // second, clear of the joins. For half 3 the window runs from start + 70560 to start +
        // 79380.
        const std::size_t at = static_cast<std::size_t>(start) + half * 22050 + 4410;
        ASSERT_LT(at + 8820, left.size());
        const double tone = half % 2 == 0 ? 660.0 : 880.0;
        const double other = half % 2 == 0 ? 880.0 : 660.0;
        EXPECT_GT(AudioToneLevel(left, at, 8820, tone, 44100.0), 4 * AudioToneLevel(left, at, 8820, other, 44100.0));
    }
    // The theme would loop on, and it and its entries are local to this test, so it has to stop
    // before they go out of scope.
    EXPECT_EQ(SND_fn_vStopSnd(handle), 1);
    EXPECT_EQ(SND_ThemePlayerCount(), 0);
}

} // namespace sndthemeplayer_test
