/*
 * Drives whole frames, window changes and module start-up through the display layer, and compares
 * the calls that reach the recording driver with expected journals. Most tests build a context
 * scope, whose set-up calls are already dropped, change a few fields, call the layer and take the
 * journal. Tests that need to see the first attach create and destroy their context by hand.
 * Worlds and windows are made-up addresses that serve for comparison, so no code path that reads
 * them may run.
 */
#include "engine/display/display.h"

#include "engine/display/dyntexture.h"
#include "engine/display/texture.h"
#include "engine/display/texturesettings.h"
#include "tests/engine/display/display_fixture.h"
#include "tests/engine/display/recording_effect_hooks.h"
#include "tests/support/recording_driver.h"

#include <gtest/gtest.h>

#include <cstring>

namespace display_test
{
using Journal = std::vector<std::string>;

// A non-null address with no object behind it: enough for code that tests or compares the pointer,
// fatal for code that follows it.
WOR_World* FakeWorld()
{
    return reinterpret_cast<WOR_World*>(0x5000);
}

// One display mode word and what a begin and end of frame must do with it: the driver calls in
// order, how far the counters advance, the modes left over, and how often the effect list is
// flushed.
struct FrameRow
{
    std::uint32_t modes;
    Journal journal;
    std::uint32_t framesCounted;
    std::uint32_t modesAfter;
    std::uint32_t effectFlushes;
};

TEST(DisplayFrame, EachDisplayModeGivesItsSlotsCounterAndModesAfter)
{
    // The first argument picks the buffers: 2 is depth alone, 3 adds colour.
    const std::string clearAll = "v_Clear(3, 0x00000000)";
    const std::string clearDepth = "v_Clear(2, 0x00000000)";
    const std::string fog = "l_Request(1, ptr)";
    const std::string camera = "v_SetCamera(640 x 480)";
    // 0x80 leaves just the camera call: no clear, fog, flip or count, and it stays set. 0x200000
    // drops the flip and 0x400000 narrows the clear; both are gone after one frame. 0x20000000
    // stays set and flushes the effects. The last row shows that the two one-frame modes combine.
    const FrameRow rows[] = {
        {0, {clearAll, fog, camera, "v_Flip"}, 1, 0, 0},
        {0x80, {camera}, 0, 0x80, 0},
        {0x200000, {clearAll, fog, camera}, 1, 0, 0},
        {0x400000, {clearDepth, fog, camera, "v_Flip"}, 1, 0, 0},
        {0x20000000, {clearAll, fog, camera, "v_Flip"}, 1, 0x20000000, 1},
        {0x400000 | 0x200000, {clearDepth, fog, camera}, 1, 0, 0},
    };
    for (const FrameRow& row : rows)
    {
        SCOPED_TRACE(row.modes);
        DisplayContextScope context;
        context->displayModes = row.modes;
        context->attachedWorld = FakeWorld();
        // Both counters are compared as differences, so their values before the frame do not
        // matter.
        const std::uint32_t counter = context->frameCounter;
        const std::uint32_t engineCounter = DISP_FrameCounter();
        RecordingEffectHooks hooks;
        DISP_BeginFrame(context.get());
        DISP_EndFrame(context.get());
        EXPECT_EQ(RecordingDriver_Take(), row.journal);
        EXPECT_EQ(context->frameCounter - counter, row.framesCounted);
        EXPECT_EQ(DISP_FrameCounter() - engineCounter, row.framesCounted);
        EXPECT_EQ(context->displayModes, row.modesAfter);
        EXPECT_EQ(hooks.endFrames.size(), row.effectFlushes);
        EXPECT_EQ(DISP_CurrentContext, context.get());
        // Takes the fake world off before the scope destroys the context.
        context->attachedWorld = nullptr;
    }
}

TEST(DisplayFrame, TheFrameAfterADepthOnlyClearClearsColourAgain)
{
    DisplayContextScope context;
    // The first frame uses the mode up, so the second goes back to the full clear without anyone
    // resetting it.
    context->displayModes = DISP_MODE_CLEAR_DEPTH_ONCE;
    for (const char* expected : {"v_Clear(2, 0x00000000)", "v_Clear(3, 0x00000000)"})
    {
        DISP_BeginFrame(context.get());
        DISP_EndFrame(context.get());
        EXPECT_EQ(RecordingDriver_Take().front(), expected);
    }
}

TEST(DisplayFrame, WithoutAWorldTheEffectListIsNotFlushed)
{
    DisplayContextScope context;
    context->displayModes = DISP_MODE_FLUSH_EFFECTS;
    RecordingEffectHooks hooks;
    // The mode alone is not enough: without an attached world, no end-of-frame call reaches the
    // hooks.
    DISP_EndFrame(context.get());
    EXPECT_TRUE(hooks.endFrames.empty());
}

TEST(DisplayFrame, BeginFrameResetsTheStackOntoTheViewAndEmptiesListA)
{
    DisplayContextScope context;
    // Marker counts only; no lights are stored behind them. List A must drop to 0 while list B
    // keeps its 6.
    context->lightsA.count = 5;
    context->lightsB.count = 6;
    // Raises the depth first, so that the reset by the next call shows.
    DISP_MatrixStack_Push(&context->stack, &MATH_IdentityMatrix);
    DISP_BeginFrame(context.get());
    EXPECT_EQ(context->stack.depth, 0);
    EXPECT_EQ(context->stack.top, &context->stack.slots[0]);
    // Compared byte by byte: the bottom slot holds exactly the camera's matrix.
    EXPECT_EQ(0, std::memcmp(context->stack.slots[0].m, context->camera.worldToView.m, sizeof(float) * 16));
    // The default placement looks along +y from (0, -20, 2): the view matrix carries it to the origin.
    EXPECT_FLOAT_EQ(context->stack.slots[0].m[3][1], 2.0f);
    // Row 3 holds the translation. The origin is 20 ahead of the camera and 2 below it; the
    // positive 2 means that view y grows downwards.
    EXPECT_FLOAT_EQ(context->stack.slots[0].m[3][2], 20.0f);
    EXPECT_EQ(context->lightsA.count, 0);
    EXPECT_EQ(context->lightsB.count, 6);
}

TEST(DisplayContext, CreationSetsTheDefaults)
{
    DisplayContextScope context;
    EXPECT_EQ(context->baseRenderFlags, 0x0D22517Fu);
    EXPECT_EQ(context->currentRenderFlags, 0x0D22517Fu);
    EXPECT_EQ(context->projection.pixelAspect, 1.0f);
    EXPECT_EQ(context->projection.customAspect, 1.0f);
    EXPECT_EQ(context->projection.aspectIndex, 2);
    EXPECT_EQ(context->displayModes, 0u);
    EXPECT_EQ(context->stack.capacity, 16);
    for (const DISP_LightList* list : {&context->lightsA, &context->lightsB, &context->lightsC})
    {
        EXPECT_EQ(list->capacity, 200);
        EXPECT_EQ(list->count, 0);
        EXPECT_NE(list->items, nullptr);
    }
    EXPECT_EQ(context->textureSettings.flags, TEX_SETTINGS_INITIAL_FLAGS);
    // Points into the work block's own array at entry 500, so it is valid only as long as that
    // block stays where it is.
    EXPECT_EQ(context->work->currentColours, &context->work->colours[500]);
    EXPECT_EQ(context->camera.flags, DISP_CAMERA_PERSPECTIVE);
    EXPECT_EQ(context->viewPass.sizeFactor, 1.0f) << "a zero factor would give every object fade level 1";
    EXPECT_EQ(context->viewPass.fadeFactor, 1.0f);
    EXPECT_EQ(context->viewPass.maskMode, 0) << "mask objects are listed";
}

TEST(DisplayContext, DestroyingIgnoresNullAndClearsTheCurrentContext)
{
    DISP_DestroyDisplayContext(nullptr);
    DISP_DisplayContext* context = DISP_CreateDisplayContext();
    // This context never had a window, so destroying must cope with one that is not attached.
    DISP_DestroyDisplayContext(context);
    EXPECT_EQ(DISP_CurrentContext, nullptr);
}

TEST(DisplayWindow, ColourScaleIs255OverTheLargerSide)
{
    for (auto [width, height] : {std::pair{640, 480}, std::pair{480, 640}})
    {
        DisplayContextScope context(width, height);
        // 255 / 640 in both orientations, because the larger side counts and not the width.
        EXPECT_FLOAT_EQ(context->colourScale, 0.3984375f);
        EXPECT_EQ(context->screenWidth, width);
        EXPECT_EQ(context->screenHeight, height);
    }
}

TEST(DisplayWindow, AFreshSetWindowAttachesAnnouncesTheTablesAndStopsAtTheReattach)
{
    SetScreenSize(640, 480);
    // Made by hand: the scope would set a window itself and discard the journal this test is
    // about.
    DISP_DisplayContext* context = DISP_CreateDisplayContext();
    RecordingDriver_Install(context);
    // The recording driver's reattach answers null unless told otherwise. SetWindow then returns
    // 0, yet the new window is kept.
    EXPECT_EQ(DISP_SetWindow(context, FakeWindow(1)), 0);
    EXPECT_EQ(RecordingDriver_Take(),
              (Journal{"l_AttachWindow(ptr)", "l_InitTextureTables(700, 150)", "p_ReattachWindow(ptr)"}));
    EXPECT_EQ(context->window, FakeWindow(1));
    DISP_DestroyDisplayContext(context);
}

TEST(DisplayWindow, AttachingOverAnAttachedWindowDetachesItFirst)
{
    DisplayContextScope context;
    context->attachedWorld = FakeWorld();
    // Gives the implied detach something to close; generator 0 with no state is enough.
    TEX_AddDynamicTexture(0, 0, 0, nullptr);
    EXPECT_EQ(DISP_AttachWindow(context.get(), FakeWindow(2)), 0);
    // Detach comes before attach, and attaching directly makes no reattach call, unlike setting a
    // window.
    EXPECT_EQ(RecordingDriver_Take(),
              (Journal{"l_DetachWindow", "l_AttachWindow(ptr)", "l_InitTextureTables(700, 150)"}));
    EXPECT_EQ(context->attachedWorld, nullptr);
    EXPECT_EQ(TEX_DynamicTextureCount(), 0) << "the world's dynamic textures were closed";
    EXPECT_EQ(context->window, FakeWindow(2));
}

TEST(DisplayWindow, SwappingTheWindowKeepsTheDeviceAndChangesOnlyTheScreenValues)
{
    DisplayContextScope context;
    SetScreenSize(1024, 768);
    EXPECT_EQ(DISP_SetWindow(context.get(), FakeWindow(3)), 0);
    // With a window already attached, neither the attach nor the table announcement is repeated.
    EXPECT_EQ(RecordingDriver_Take(), Journal{"p_ReattachWindow(ptr)"});
    EXPECT_EQ(context->window, FakeWindow(3));
    EXPECT_EQ(context->screenWidth, 1024);
    EXPECT_EQ(context->screenHeight, 768);
    EXPECT_FLOAT_EQ(context->colourScale, 255.0f / 1024.0f);
}

TEST(DisplayWindow, ANonNullReattachAttachesTheWorldAgain)
{
    DisplayContextScope context;
    context->attachedWorld = FakeWorld();
    // A texture pass left pending by an earlier test would walk the fake world's objects.
    TEX_ClearPassPending();
    // Its address is the result: anything non-null counts as success, and SetWindow returns 1
    // instead of 0.
    int token = 0;
    RecordingDriver_SetReattachResult(&token);
    EXPECT_EQ(DISP_SetWindow(context.get(), FakeWindow(4)), 1);
    EXPECT_EQ(context->attachedWorld, FakeWorld());
}

TEST(DisplayWindow, AFailingAttachStillAnnouncesTheTextureTables)
{
    SetScreenSize(640, 480);
    DISP_DisplayContext* context = DISP_CreateDisplayContext();
    RecordingDriver_Install(context);
    RecordingDriver_SetAttachStatus(-1);
    // The driver's status comes back unchanged, even though the table announcement follows the
    // failed attach.
    EXPECT_EQ(DISP_AttachWindow(context, FakeWindow(1)), -1);
    EXPECT_EQ(RecordingDriver_Take(), (Journal{"l_AttachWindow(ptr)", "l_InitTextureTables(700, 150)"}));
    // No scope resets the status here, so the test does it itself.
    RecordingDriver_SetAttachStatus(0);
    DISP_DestroyDisplayContext(context);
}

TEST(DisplayWindow, DetachingReleasesTheWorldAndReturnsTheDriversResult)
{
    DisplayContextScope context;
    context->attachedWorld = FakeWorld();
    EXPECT_EQ(DISP_DetachWindow(context.get()), 0);
    EXPECT_EQ(RecordingDriver_Take(), Journal{"l_DetachWindow"});
    EXPECT_EQ(context->window, nullptr);
    EXPECT_EQ(context->attachedWorld, nullptr);
}

TEST(DisplayWorld, DetachingTheWorldReturns1WithOrWithoutOne)
{
    DisplayContextScope context;
    EXPECT_EQ(DISP_DetachWorld(context.get()), 1);
    context->attachedWorld = FakeWorld();
    EXPECT_EQ(DISP_DetachWorld(context.get()), 1);
    EXPECT_EQ(context->attachedWorld, nullptr);
    // Detaching a world is the engine's own business: the driver hears nothing of it.
    EXPECT_TRUE(RecordingDriver_Take().empty());
}

TEST(DisplayModule, StartUpSetsTheScreenCameraAndTheTextureTablesAndCloseFreesThem)
{
    DISP_InitModule();
    EXPECT_EQ(TEX_GetCapacity(), 700);
    // A texture added while the tables exist; the same key is looked up after the close.
    EXPECT_GE(TEX_AddTexture(0x1234, false), 0);
    EXPECT_EQ(TEX_GetGenerator(1)->id, 1u);
    EXPECT_EQ(DISP_ScreenCamera.flags, 2u);
    EXPECT_EQ(DISP_ScreenCamera.nearDistance, 1.0f);
    EXPECT_EQ(DISP_ScreenCamera.farDistance, 0.0f);
    EXPECT_EQ(DISP_ScreenCamera.fieldOfView, 0.0f);
    EXPECT_EQ(DISP_ScreenCamera.aspectMultiplier, 1.0f);
    EXPECT_EQ(DISP_ScreenCamera.orthoSize, 80.0f);
    EXPECT_EQ(DISP_ScreenCamera.viewWidthFraction, 0.0f);
    DISP_CloseModule();
    EXPECT_EQ(TEX_FindTexture(0x1234), nullptr);
    // Adding after the close reports failure through the index instead of writing to a freed
    // table.
    EXPECT_EQ(TEX_AddTexture(0x1234, false), -1) << "no table after close";
}

} // namespace display_test
