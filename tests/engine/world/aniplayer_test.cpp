/*
 * Checks how the layers of an animation player share weight, speed and time, and how layer arrays
 * and channel blends handle their memory. The fixture builds controllers through Eight, which
 * binds a fresh one-track list to each layer that is given a length. A test then calls the player
 * functions and reads weights, flags, speeds or track times back from the layers. The expected
 * times count 60 frames as one second, so a phase is the elapsed time divided by frames / 60.
 */
#include "engine/base/matrixrotation.h"
#include "engine/world/aniplayer.h"
#include "engine/world/channellist.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"
#include "engine/world/objparts.h"
#include "tests/engine/world/track_fixture.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <cmath>

using namespace tvm_tools;

namespace aniplayer_test
{
class LayerTest : public TrackTest
{
protected:
    // Layers go before the base teardown, so no layer still holds a list when that runs. A
    // controller that a test resized, or gave another array, is freed with whatever array it holds
    // at the end.
    void TearDown() override
    {
        for (ANI_LayerController& controller : m_controllers)
        {
            ANI_FreeLayers(&controller, true);
        }
        TrackTest::TearDown();
    }

    // A list whose first track lasts the given frames.
    EVE_TrackList* List(std::uint16_t frames)
    {
        EVE_TrackList* list = LoadList(OneTrack(0, {Plain(frames)}), false);
        // This one reference is the one the layer takes over: binding adds none, which is why the
        // resize test sees a count of 2 after a single extra increment.
        list->useCount = 1;
        return list;
    }

    static EveEventDesc Plain(std::uint16_t duration)
    {
        EveEventDesc event;
        event.duration = duration;
        return event;
    }

    // Eight layers at base speed 60, layer i bound to a list of frames[i] (0: none).
    ANI_LayerController& Eight(std::vector<std::uint16_t> frames)
    {
        // The returned reference points into m_controllers, and the next call may move the
        // elements. Finish with one controller before calling Eight again.
        ANI_LayerController& controller = m_controllers.emplace_back();
        ANI_AllocLayers(&controller, true);
        controller.baseSpeed = 60.0f;
        // Takes at most eight lengths. Layers beyond the end of the vector stay without a list,
        // just like those given 0.
        for (std::size_t i = 0; i < frames.size(); ++i)
        {
            if (frames[i])
            {
                ANI_BindLayer(&controller.layers[i], List(frames[i]));
            }
        }
        return controller;
    }

    std::vector<ANI_LayerController> m_controllers;
};

TEST_F(LayerTest, WeightsAndDominance)
{
    {
        ANI_LayerController& c = Eight({60, 60, 60});
        // Layer 0 gets what the others leave: 1 - 0.25 - 0.25 = 0.5. That is the largest weight,
        // so its not-dominant flag stays clear.
        ANI_SetLayerWeight(&c, 1, 0.25f);
        ANI_SetLayerWeight(&c, 2, 0.25f);
        EXPECT_FLOAT_EQ(c.layers[0].weight, 0.5f);
        EXPECT_FALSE(c.layers[0].flags & ANI_LF_NOT_DOMINANT);
        EXPECT_TRUE(c.layers[1].flags & ANI_LF_NOT_DOMINANT);
        EXPECT_TRUE(c.layers[2].flags & ANI_LF_NOT_DOMINANT);
    }
    {
        ANI_LayerController& c = Eight({60, 60, 60});
        // Leaves 1 - 0.6 = 0.4 for layer 0, so dominance must pass to layer 1 within the same
        // call.
        ANI_SetLayerWeight(&c, 1, 0.6f);
        EXPECT_NEAR(c.layers[0].weight, 0.4f, 1e-6f);
        EXPECT_TRUE(c.layers[0].flags & ANI_LF_NOT_DOMINANT);
        EXPECT_FALSE(c.layers[1].flags & ANI_LF_NOT_DOMINANT);
    }
    {
        // Ties go to the first such layer.
        ANI_LayerController& c = Eight({60, 60, 60});
        // Written straight to the fields, so that both equal weights are in place before one
        // normalisation chooses between them.
        c.layers[1].weight = 0.4f;
        c.layers[2].weight = 0.4f;
        ANI_NormaliseLayerWeights(&c);
        EXPECT_FALSE(c.layers[1].flags & ANI_LF_NOT_DOMINANT);
        EXPECT_TRUE(c.layers[2].flags & ANI_LF_NOT_DOMINANT);
    }
}

TEST_F(LayerTest, SpeedsEndTogether)
{
    struct Row
    {
        const char* name;
        std::vector<std::uint16_t> frames;
        std::vector<float> weights;
        std::vector<float> speeds;
    };
    // The layers share one playing time, the weighted mean length at base speed. For 60 and 30
    // frames at even weights that is 45 frames, or 0.75 s at 60 per second, which gives speeds 60
    // / 0.75 = 80 and 30 / 0.75 = 40.
    const Row rows[] = {
        {"60 and 30 frames, even weights", {60, 30}, {0.5f, 0.5f}, {80, 40}},
        {"a layer without list plays nothing", {60, 0, 30}, {0.5f, 0, 0.5f}, {80, 0, 40}},
        // Every weighted layer lasts 0 frames: each layer with a list plays at the base speed.
        {"weighted layers of length 0", {1, 1}, {0.5f, 0.5f}, {60, 60}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        ANI_LayerController& c = Eight(row.frames);
        for (std::size_t i = 0; i < row.weights.size(); ++i)
        {
            c.layers[i].weight = row.weights[i];
            // A row writes length 0 as 1, because Eight reads 0 as "no list". The duration is
            // cleared once the list is bound.
            if (row.frames[i] == 1)
            {
                c.layers[i].duration = 0;
            }
        }
        ANI_SyncLayerSpeeds(&c);
        for (std::size_t i = 0; i < row.speeds.size(); ++i)
        {
            EXPECT_NEAR(c.layers[i].speed, row.speeds[i], 1e-4f) << i;
        }
    }
    ANI_LayerController one{};
    ANI_AllocLayers(&one, false);
    ANI_SetPlayerSpeed(&one, 30.0f);
    EXPECT_EQ(one.layers[0].speed, 30.0f);
    EXPECT_EQ(ANI_GetLayerCount(&one), 1);
    ANI_FreeLayers(&one, false);
}

TEST(Layers, Ease)
{
    struct Row
    {
        float x;
        bool in, out;
        float expected;
    };
    // With both ends eased, 0.25 gives 2 * 0.25² = 0.125 and 0.75 gives 1 - 2 * 0.25² = 0.875.
    // Easing in alone squares x, easing out alone gives 1 - (1 - x)², and 1.5, past the end, comes
    // back unchanged.
    const Row rows[] = {{0.25f, true, true, 0.125f}, {0.75f, true, true, 0.875f}, {1.5f, true, true, 1.5f},
                        {0.5f, true, false, 0.25f},  {0.5f, false, true, 0.75f},  {0.3f, false, false, 0.3f}};
    for (const Row& row : rows)
    {
        EXPECT_FLOAT_EQ(ANI_Ease(row.x, row.in, row.out), row.expected);
    }
}

TEST(Layers, ThreeSourcesBlendToTheirWeightedMean)
{
    const float weights[3] = {1.0f, 2.0f, 5.0f};
    const float angles[3] = {0.1f, 0.5f, 0.9f};
    const float x[3] = {1.0f, 4.0f, -2.0f};
    MATH_Matrix sources[3];
    for (int i = 0; i < 3; ++i)
    {
        sources[i] = MATH_IdentityMatrix;
        MATH_MatrixRotationZ(&sources[i], angles[i], true);
        sources[i].m[3][0] = x[i];
        sources[i].flags |= MATH_MF_TRANSLATION;
    }
    MATH_Matrix accumulator = MATH_IdentityMatrix;
    bool started = false;
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        // Dividing by the sum so far makes each step extend a running mean. The factors are 1, 2/3
        // and 5/8, and the x translation goes 1, then 3, then 3 * 3/8 - 2 * 5/8 = -0.125, the mean
        // over all weights.
        sum += weights[i];
        bool startedOut = started;
        ANI_BlendMatrix(&sources[i], &accumulator, weights[i] / sum, started, &startedOut);
        started = startedOut;
    }
    EXPECT_FLOAT_EQ(accumulator.m[3][0], (1.0f * 1 + 2.0f * 4 + 5.0f * -2) / 8);
    // Rotations about one axis: the weighted mean angle.
    const float mean = (1.0f * 0.1f + 2.0f * 0.5f + 5.0f * 0.9f) / 8;
    EXPECT_NEAR(accumulator.m[0][0], std::cos(mean), 1e-4f);
    EXPECT_NEAR(accumulator.m[0][1], std::sin(mean), 1e-4f);
    // The last source became a copy of the accumulator.
    EXPECT_EQ(sources[2].m[3][0], accumulator.m[3][0]);
}

TEST_F(LayerTest, FadedLayerComesInAtTheFirstLayersPhase)
{
    ANI_LayerController& c = Eight({60, 120});
    // A quarter of layer 0's one second is phase 0.25. Layer 1 lasts 120 frames, two seconds, so
    // it has to come in at 0.5 s.
    EVE_SetAllTracksTime(&c.layers[0].set, 0.25f);
    c.layers[1].flags |= ANI_LF_BRING_IN_PHASE;
    ANI_SetLayerWeight(&c, 1, 0.5f);
    float elapsed = 0.0f;
    EVE_GetTrackTimes(&c.layers[1].set, 0, &elapsed, nullptr);
    EXPECT_NEAR(elapsed, 0.5f, 1e-5f);
    EXPECT_FALSE(c.layers[1].flags & ANI_LF_BRING_IN_PHASE);
}

TEST_F(LayerTest, ResizeReleasesListsOnlyWhenAsked)
{
    for (bool withLists : {true, false})
    {
        ANI_LayerController& c = Eight({60, 60, 60});
        EVE_TrackList* kept = c.layers[0].set.list;
        EVE_TrackList* other = c.layers[1].set.list;
        EVE_TrackList* dropped = c.layers[2].set.list;
        // The extra reference keeps the list alive through the resize, so its count can still be
        // read: 2 falls to 1 if the layer's reference is released and stays 2 otherwise.
        ++dropped->useCount;
        ANI_ResizeLayers(&c, false, withLists);
        EXPECT_EQ(ANI_GetLayerCount(&c), 1);
        EXPECT_EQ(c.layers[0].set.list, kept);
        EXPECT_EQ(dropped->useCount, withLists ? 1 : 2);
        EVE_ReleaseTrackList(dropped);
        // Without release, the references of the two dropped layers have passed to the test. With
        // release, the second list must not be touched any more, as nothing here kept it alive.
        if (!withLists)
        {
            EVE_ReleaseTrackList(dropped);
            EVE_ReleaseTrackList(other);
        }
        ANI_ResizeLayers(&c, true, withLists);
        EXPECT_EQ(ANI_GetLayerCount(&c), 8);
        EXPECT_EQ(c.layers[1].set.list, nullptr);
        EXPECT_EQ(c.layers[7].weight, 0.0f);
    }
}

TEST_F(LayerTest, TakeLayersSwapsArraysAndCarriesTheMix)
{
    ANI_LayerController& c = Eight({60, 60});
    c.layers[1].weight = 0.3f;
    c.layers[1].flags |= ANI_LF_OPTION_A;
    ANI_Layer* old = c.layers;
    ANI_LayerController fresh{};
    ANI_AllocLayers(&fresh, true);
    ANI_Layer* taken = fresh.layers;
    // Weights and option flags move to the new array, but lists do not. From here the controller
    // owns that array, so fresh must not free it as well.
    ANI_TakeLayers(&c, taken);
    EXPECT_EQ(c.layers, taken);
    EXPECT_EQ(c.layers[1].weight, 0.3f);
    EXPECT_TRUE(c.layers[1].flags & ANI_LF_OPTION_A);
    EXPECT_EQ(c.layers[1].set.list, nullptr);
    EXPECT_TRUE(c.layers[0].flags & ANI_LF_EIGHT);
    // The old array keeps its lists and run states for whoever took it.
    ANI_LayerController previous{old, 60.0f};
    EXPECT_NE(previous.layers[0].set.list, nullptr);
    ANI_FreeLayers(&previous, true);
}

TEST(Layers, ChannelBlendsStayInTheirBuffer)
{
    OBJ_GameObject* object = OBJ_GameObject_Create(0x1000 | OBJ_ID_ANIMATED);
    OBJ_AllocBoneArray(object, 80, false);
    ANI_ChannelList* list = ANI_CreateChannelList();
    std::vector<MATH_Matrix> buffer(ANI_BLEND_ENTRIES, MATH_IdentityMatrix);
    // A marker just past the 64 blend positions. The masked call gets no extra matrix, so it must
    // leave this entry alone even with every mask bit set and 80 bones.
    buffer[64].m[3][0] = 99.0f;
    const std::uint64_t mask = ~0ull;
    bool started = false;
    ANI_BlendChannelsMasked(object, list, buffer.data(), 0.5f, &started, &mask);
    EXPECT_EQ(buffer[64].m[3][0], 99.0f);
    // Eighty bones: the blend stops at position 64, and the extra matrix goes to entry 64.
    MATH_Matrix extra = MATH_IdentityMatrix;
    extra.m[3][0] = 3.0f;
    ANI_BlendChannels(object, list, buffer.data(), 0.5f, &started, &extra);
    EXPECT_TRUE(started);
    EXPECT_EQ(buffer[64].m[3][0], 3.0f);
    ANI_ReleaseChannelList(list, 0);
    OBJ_GameObject_Remove(object, 0);
}

TEST_F(LayerTest, PlayerTimeMovesLayerZeroAndTheOthersByItsPhase)
{
    struct Case
    {
        std::vector<std::uint16_t> frames;
        float seconds;
        float layer0;
        float layer2;
    };
    // First case: 0.25 s of a half-second layer is phase 0.5, which puts the one-second layer at
    // 0.5 s. Second case: phase 0.5 puts a half-second layer at 0.25 s.
    const Case cases[] = {
        {{30, 0, 60}, 0.25f, 0.25f, 0.5f},
        {{60, 0, 30}, 0.5f, 0.5f, 0.25f},
        // Layer 0 without length: the time itself is the phase.
        {{0, 0, 60}, 0.25f, 0.0f, 0.25f},
    };
    for (const Case& c : cases)
    {
        ANI_LayerController& controller = Eight(c.frames);
        // Setting the time already places the layer at the right phase, so the pending request has
        // to be cleared along with it.
        controller.layers[2].flags |= ANI_LF_BRING_IN_PHASE;
        ANI_SetPlayerTime(&controller, c.seconds);
        float elapsed = 0.0f;
        EVE_GetTrackTimes(&controller.layers[0].set, 0, &elapsed, nullptr);
        EXPECT_FLOAT_EQ(elapsed, c.layer0) << c.seconds;
        EVE_GetTrackTimes(&controller.layers[2].set, 0, &elapsed, nullptr);
        EXPECT_FLOAT_EQ(elapsed, c.layer2) << c.seconds;
        EXPECT_EQ(controller.layers[2].flags & ANI_LF_BRING_IN_PHASE, 0);
    }
}

} // namespace aniplayer_test
