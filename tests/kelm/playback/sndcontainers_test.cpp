/*
 * Tests the resources that hold other sounds: sequences, switches, random picks and multilayers.
 * Fixture tests build such a resource by hand, play it through the general play call, and read the
 * private record behind the handle to see which child was chosen and at what level. Polling or
 * updating the handle moves a container on, and the counts of handles in use show that children
 * are released with their parent. The random and curve tests call the chooser and the curve code
 * directly, without starting the library.
 */
#include "Extern/Kelm/private/engine/common/src/playback/sndchildpar.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndmultilayer.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndrandom.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndsequence.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndswitch.h"
#include "Extern/Kelm/private/engine/common/src/resources/snddescriptor.h"
#include "platform/crtrand.h"
#include "tests/kelm/sndlibrary_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>

namespace sndcontainers_test
{
// A switch whose value matches nothing: its play succeeds and it ends at its first poll, which makes it the
// element of choice for watching a container step.
SndResource EmptySwitch()
{
    SndResource resource{};
    resource.id = 0x00030001;
    resource.type = SND_C_RES_SWITCH;
    resource.loaded = 1;
    // There are no elements, so neither a value nor this default key can find a child.
    resource.switcher.defaultKey = -1;
    return resource;
}

// The resource points into the caller's vector, which therefore has to outlive it and must not
// grow while the resource is in use. A negative loopStart turns looping off.
SndResource Sequence(std::vector<SndResource*>& elements, std::int32_t loopStart, std::int32_t loopEnd,
                     std::int32_t repeat)
{
    SndResource resource{};
    resource.id = 0x00020001;
    resource.type = SND_C_RES_SEQUENCE;
    resource.loaded = 1;
    resource.sequence.loop = loopStart >= 0 ? 1 : 0;
    resource.sequence.loopStart = loopStart;
    resource.sequence.loopEnd = loopEnd;
    resource.sequence.repeatCount = repeat;
    resource.sequence.elements = elements.data();
    resource.sequence.elementCount = static_cast<std::int32_t>(elements.size());
    return resource;
}

class SoundContainerTest : public SoundLibraryFixture
{
protected:
    // Loads a mono sample through the fixture, giving the dynamic switch real children to start
    // and stop.
    SndResource* Tone(std::uint32_t id)
    {
        tvm_tools::SoundSampleDescriptor words = Mono(id);
        words.software = true;
        words.decoder = 1;
        return Load(words, 44100);
    }
};

TEST_F(SoundContainerTest, ASequenceRepeatsItsLoopRangeThenEnds)
{
    Start();
    SndResource empty = EmptySwitch();
    std::vector<SndResource*> elements(4, &empty);
    // Four elements, with a loop over 1 to 2 that is repeated twice.
    SndResource sequence = Sequence(elements, 1, 2, 2);
    const SndPar par = Flat();
    SndPlayHandle* handle = SND_fn_vPlaySnd(&sequence, -1, &par, 10, 0, nullptr);
    ASSERT_NE(handle, SND_C_INVALID_PLAY_HANDLE);
    // The record belongs to the handle, so the loop below reads it only after a poll has answered
    // that the sequence is still playing.
    const auto* record = reinterpret_cast<const SndSequenceRecord*>(handle->record);
    std::vector<std::int32_t> played = {record->index};
    // Every element ends at its first poll, so each poll of the sequence moves it on by one
    // element.
    while (SND_fn_vIsSndPlaying(handle))
    {
        played.push_back(record->index);
    }
    // A repeat count of 2 means two passes beyond the first, so 1, 2 is played three times before
    // 3 ends the sequence.
    EXPECT_EQ(played, (std::vector<std::int32_t>{0, 1, 2, 1, 2, 1, 2, 3}));
    EXPECT_EQ(SND_SequenceCount(), 0);
    EXPECT_EQ(SND_PlayHandlesInUse(), 0);

    // Repeat 0 loops for ever.
    SndResource forever = Sequence(elements, 0, 1, 0);
    handle = SND_fn_vPlaySnd(&forever, -1, &par, 10, 0, nullptr);
    // The loop covers two elements, so a hundred polls go round it many times over; a count of 0
    // taken as "no repeats" would end the sequence early and fail here.
    for (int i = 0; i < 100; ++i)
    {
        ASSERT_EQ(SND_fn_vIsSndPlaying(handle), 1);
    }
    EXPECT_EQ(SND_fn_vStopSnd(handle), 1);
    // This sequence does not end by itself, so the stop has to release its record.
    EXPECT_EQ(SND_SequenceCount(), 0);
}

TEST_F(SoundContainerTest, ASwitchWithoutAMatchSucceedsAndEndsAtItsFirstUpdate)
{
    Start();
    SndResource a = EmptySwitch();
    // An entry pairs a child with its key. Key 5 does not match the value 7 set below, and the
    // default key of -1 matches no entry either.
    SndSwitchEntry entries[] = {{&a, 5}};
    SndResource sw = EmptySwitch();
    sw.switcher.elements = entries;
    sw.switcher.elementCount = 1;
    SndPar par = Flat();
    par.switchValues[0] = 7;
    SndPlayHandle* handle = SND_fn_vPlaySnd(&sw, -1, &par, 10, 0, nullptr);
    ASSERT_NE(handle, SND_C_INVALID_PLAY_HANDLE);
    // A switch that chose no child has no position to give and reports -1.0.
    EXPECT_EQ(SND_fn_rGetSndStatus(handle), LibraryReal(-1.0));
    // The update returns 0 and frees the handle as well, so no stop follows and the handle must
    // not be used again.
    EXPECT_EQ(SND_fn_vUpdateSnd(handle, &par, nullptr), 0);
    EXPECT_EQ(SND_PlayHandlesInUse(), 0);
    // The default key chooses when no key matches; an index outside the values chooses nothing.
    sw.switcher.defaultKey = 5;
    SndReal volume = 0;
    EXPECT_EQ(SND_ResolveSwitch(sw, par, volume), &a);
    // Valid indices end one below this constant. The default key is still 5 and would match, so
    // the null result shows that a bad index is refused before the default is tried.
    sw.switcher.switchIndex = SND_C_SWITCH_VALUES;
    EXPECT_EQ(SND_ResolveSwitch(sw, par, volume), nullptr);
}

TEST_F(SoundContainerTest, ADynamicSwitchChangesChildWhenTheValueChanges)
{
    Start();
    SndResource* low = Tone(0x00010011);
    SndResource* high = Tone(0x00010012);
    SndSwitchEntry entries[] = {{low, 1}, {high, 2}};
    SndResource sw = EmptySwitch();
    sw.switcher.elements = entries;
    sw.switcher.elementCount = 2;
    // The switch looks at value 3 of the parameters, which is why the test changes
    // par.switchValues[3].
    sw.switcher.switchIndex = 3;
    sw.switcher.dynamic = 1;
    sw.volume = LibraryReal(-6.0);
    SndPar par = Flat();
    par.switchValues[3] = 1;
    SndPlayHandle* handle = SND_fn_vPlaySnd(&sw, -1, &par, 10, 0, nullptr);
    ASSERT_NE(handle, SND_C_INVALID_PLAY_HANDLE);
    const auto* record = reinterpret_cast<const SndSwitchRecord*>(handle->record);
    EXPECT_EQ(record->child, low);
    // The switch's own -6 dB is kept in the record together with the chosen child.
    EXPECT_EQ(record->volume, LibraryReal(-6.0));
    // An update with the same value keeps the child that is already playing.
    EXPECT_EQ(SND_fn_vUpdateSnd(handle, &par, nullptr), 1);
    EXPECT_EQ(record->handle->resource, low);
    par.switchValues[3] = 2;
    // The value now matches the second key, so this one update stops the low tone and starts the
    // high one under the same switch handle.
    EXPECT_EQ(SND_fn_vUpdateSnd(handle, &par, nullptr), 1);
    EXPECT_EQ(record->child, high);
    EXPECT_EQ(record->handle->resource, high);
    // The old child was stopped: the switch and its one child hold handles.
    EXPECT_EQ(SND_PlayHandlesInUse(), 2);
    EXPECT_EQ(SND_fn_vStopSnd(handle), 1);
    EXPECT_EQ(SND_PlayHandlesInUse(), 0);
}

TEST(SoundRandom, AShuffledRandomPlaysEachOncePerRoundAndNeverRepeatsAtTheJoin)
{
    // A fixed seed makes every run draw the same picks.
    crt_srand(77);
    SndRandomEntry entries[3] = {};
    SndResource resource{};
    resource.type = SND_C_RES_RANDOM;
    resource.random = SndRandom{0, 0, 0, 1, -2, -2, 1, 0, entries, 3};
    // Picks are never negative here, so -1 lets the first pick of the first round through.
    std::int32_t last = -1;
    for (int round = 0; round < 200; ++round)
    {
        std::set<std::int32_t> seen;
        for (int i = 0; i < 3; ++i)
        {
            const std::int32_t pick = SND_PickRandom(resource);
            ASSERT_GE(pick, 0);
            // Only the first pick of a round is compared with the one before it; a repeat inside a
            // round would show in the size of the set.
            if (i == 0)
            {
                EXPECT_NE(pick, last);
            }
            seen.insert(pick);
            last = pick;
        }
        EXPECT_EQ(seen.size(), 3u);
    }
}

// Weighted picks over 10000 draws from a fixed seed follow the weights, the silence probability and the
// no-repeat rule. Element 1 may not repeat, even across a silence: after it, its share goes to the element
// the walk reaches next (2). The picks then settle to silence 0.1, element 0 0.2, element 1 0.225 and
// element 2 0.475; chi-square with 3 degrees of freedom, inside the 0.1 % bound.
TEST(SoundRandom, WeightedPicksFollowTheirWeightsSilenceAndNoRepeat)
{
    crt_srand(1234);
    // The weights 0.2, 0.3 and 0.4 and the silence of 0.1 add up to 1. The third field tells
    // whether an element may follow itself, and is 0 for element 1 only.
    SndRandomEntry entries[3] = {
        {nullptr, LibraryReal(0.2), 1, 0}, {nullptr, LibraryReal(0.3), 0, 0}, {nullptr, LibraryReal(0.4), 1, 0}};
    SndResource resource{};
    resource.type = SND_C_RES_RANDOM;
    resource.random = SndRandom{0, LibraryReal(0.1), 1, 0, -2, -2, 0, 0, entries, 3};
    std::array<int, 4> counts{}; // silence, then the elements
    // Starts at -2, which is neither an element nor the -1 that stands for silence.
    std::int32_t lastElement = -2;
    const int draws = 10000;
    for (int i = 0; i < draws; ++i)
    {
        const std::int32_t pick = SND_PickRandom(resource);
        // Silence comes back as -1, so adding 1 puts it in slot 0 and element k in slot k + 1.
        ++counts[pick + 1];
        if (pick == 1)
        {
            EXPECT_NE(lastElement, 1) << "element 1 may not repeat";
        }
        // A silence leaves the last element as it was, so the check above also catches element 1,
        // silence, element 1.
        lastElement = pick >= 0 ? pick : lastElement;
    }
    // Let q be the share of draws made while element 1 was the last element. It is entered with
    // 0.3 and kept by a silence with 0.1, so q = 0.3 (1 - q) + 0.1 q, which gives 0.25. Element 1
    // then gets 0.3 * 0.75 = 0.225, and element 2 gets 0.4 * 0.75 + 0.7 * 0.25 = 0.475.
    const double expected[4] = {0.1, 0.2, 0.225, 0.475};
    double chi = 0.0;
    for (int k = 0; k < 4; ++k)
    {
        const double e = draws * expected[k];
        chi += (counts[k] - e) * (counts[k] - e) / e;
    }
    EXPECT_LT(chi, 16.3);
}

// The curve points into the caller's vector, so the points have to outlive it. In these tests
// target 0 is volume and target 2 is pan, and the parameter is an index into the dynamic values.
SndLayerCurve Curve(std::int32_t target, std::int32_t parameter, std::vector<SndLayerPoint>& points)
{
    return SndLayerCurve{target, parameter, points.data(), static_cast<std::int32_t>(points.size())};
}

TEST(SoundMultiLayer, CurvesInterpolateClampAndReport)
{
    // Two points at 20 make a step. The value 20 itself takes the first, -10, while 30 lies
    // halfway between the second, -4 at 20, and 0 at 40, which gives -2. Values off either end,
    // such as 5 and 99, take the nearest end point and are reported.
    std::vector<SndLayerPoint> volume = {
        {10, LibraryReal(-20.0)}, {20, LibraryReal(-10.0)}, {20, LibraryReal(-4.0)}, {40, LibraryReal(0.0)}};
    std::vector<SndLayerPoint> pan = {{0, 0}, {100, 127}};
    SndLayerCurve curves[] = {Curve(0, 0, volume), Curve(2, 1, pan)};
    SndLayer layer{nullptr, -1, 0, curves, 2};
    SndDynamicValues values{};
    struct Case
    {
        std::int32_t v;
        SndReal volume;
        bool reported;
    };
    for (const Case& c :
         {Case{10, LibraryReal(-20.0), false}, Case{15, LibraryReal(-15.0), false}, Case{5, LibraryReal(-20.0), true},
          Case{20, LibraryReal(-10.0), false}, Case{30, LibraryReal(-2.0), false}, Case{99, LibraryReal(0.0), true}})
    {
        SCOPED_TRACE(c.v);
        SND_ClearErrorReports();
        values.values[0] = c.v;
        values.values[1] = 50;
        // A fresh block starts at volume 0 for each case, so the level it ends with equals the one
        // the layer applied.
        SndPar par{};
        par.pitch = SND_C_ONE;
        SndLayerApplied applied{};
        ASSERT_TRUE(fn_bModifyMultiLayerParams(nullptr, layer, par, &values, applied));
        // The tolerance is two raw fixed-point steps, enough for rounding in the interpolation.
        EXPECT_NEAR(applied.volume, c.volume, 2);
        EXPECT_EQ(par.volume, applied.volume);
        EXPECT_EQ(SND_ErrorReportCount(), c.reported ? 1u : 0u);
        // A pan curve makes the layer 2-D.
        EXPECT_EQ(par.pan, 63);
        EXPECT_TRUE(par.flags & SND_C_PAR_2D);
    }
    SndPar par{};
    SndLayerApplied applied{};
    // Curves need dynamic values to read from, so a null set makes the call fail.
    EXPECT_FALSE(fn_bModifyMultiLayerParams(nullptr, layer, par, nullptr, applied));
    // A single point leaves nothing to interpolate between, so the curve is refused with code 30.
    std::vector<SndLayerPoint> one = {{0, 0}};
    SndLayerCurve bad[] = {Curve(0, 0, one)};
    SndLayer single{nullptr, -1, 0, bad, 1};
    SND_ClearErrorReports();
    EXPECT_FALSE(fn_bModifyMultiLayerParams(nullptr, single, par, &values, applied));
    EXPECT_EQ(SND_ErrorReport(0).code, 30);
    // Parameter 32 is refused with code 29, although the points themselves are the valid ones used
    // above.
    SndLayerCurve big[] = {Curve(0, 32, volume)};
    SndLayer bigId{nullptr, -1, 0, big, 1};
    SND_ClearErrorReports();
    EXPECT_FALSE(fn_bModifyMultiLayerParams(nullptr, bigId, par, &values, applied));
    EXPECT_EQ(SND_ErrorReport(0).code, 29);
}

// A layer whose condition fails plays at -96 dB: its child (a sequence, which keeps the parameters it
// was given) shows the level.
TEST_F(SoundContainerTest, ALayerWhoseConditionFailsPlaysSilent)
{
    Start();
    SndResource empty = EmptySwitch();
    std::vector<SndResource*> elements = {&empty};
    SndResource child = Sequence(elements, -1, -1, 0);
    // The second field is the number of the condition a layer depends on, here 3 and 4.
    SndLayer layers[2] = {{&child, 3, 0, nullptr, 0}, {&child, 4, 0, nullptr, 0}};
    SndResource ml{};
    ml.id = 0x00070001;
    ml.type = SND_C_RES_MULTILAYER;
    ml.loaded = 1;
    ml.volume = LibraryReal(-3.0);
    ml.multiLayer = SndMultiLayer{layers, 2, 2};
    SndDynamicValues values{};
    // Only bit 3 is set, so the first layer passes its condition and the second fails.
    values.conditionMask = 1u << 3;
    const SndPar par = Flat();
    SndPlayHandle* handle = SND_fn_vPlaySnd(&ml, -1, &par, 10, 0, &values);
    ASSERT_NE(handle, SND_C_INVALID_PLAY_HANDLE);
    const auto* record = reinterpret_cast<const SndMultiLayerRecord*>(handle->record);
    const auto level = [&](int layer)
    { return reinterpret_cast<const SndSequenceRecord*>(record->handles[layer]->record)->par.volume; };
    // The multilayer's own -3 dB reaches the child of the layer that passed.
    EXPECT_EQ(level(0), LibraryReal(-3.0));
    // The failing layer still starts its child, at the silence level, so both layers have a handle
    // to read.
    EXPECT_EQ(level(1), SND_C_SILENCE_DB);
    EXPECT_EQ(SND_fn_vStopSnd(handle), 1);
    EXPECT_EQ(SND_PlayHandlesInUse(), 0);

    ml.multiLayer.layerCount = 0;
    SND_ClearErrorReports();
    EXPECT_EQ(SND_fn_vPlaySnd(&ml, -1, &par, 10, 0, &values), SND_C_INVALID_PLAY_HANDLE);
    EXPECT_EQ(SND_ErrorReport(0).text, "\nMULTILAYER : Trying to play a MultiLayer with no layer.\n)");
    // The array has only two layers, so a count of 17 has to be turned down before the entries are
    // read.
    ml.multiLayer.layerCount = 17;
    EXPECT_EQ(SND_fn_vPlaySnd(&ml, -1, &par, 10, 0, &values), SND_C_INVALID_PLAY_HANDLE);
}

} // namespace sndcontainers_test
