// The writers of the motion modifiers' blocks against their loaders: in both byte orders each block of a
// list of all thirteen is read whole (the list's length less its terminator) and its record holds what was
// written.
#include "engine/loading/loaderflags.h"
#include "engine/loading/readers.h"
#include "engine/modifiers/animatormdf.h"
#include "engine/modifiers/chainmdf.h"
#include "engine/modifiers/facingmdf.h"
#include "engine/modifiers/lagaxismdf.h"
#include "engine/modifiers/noisescalemdf.h"
#include "engine/modifiers/pendulum.h"
#include "engine/modifiers/pendulumset.h"
#include "engine/modifiers/springmdf.h"
#include "engine/modifiers/swingmdf.h"
#include "engine/modifiers/wavemdf.h"
#include "tests/support/modifier_rig.h"
#include "tools/archive/motionblocks.h"

#include <functional>

using namespace mdftest;
using namespace tvm_tools;

namespace motionblocks_test
{
// Blocks() pairs each modifier type with a function that writes its block and a check of the
// loaded record. The test writes all the blocks as one list, loads it once per byte order,
// compares the length read, then walks the loaded records beside the table. The table's order is
// therefore the list's order, and a new row needs only a type, a writer and a check. Fields are
// mostly given values that differ from their neighbours', so that a misplaced read shows.
struct Written
{
    std::uint32_t type;
    // Takes the form when called, so the same row can be written in either byte order.
    ModifierBlockWriter block;
    std::function<void(const MDF_Modifier*)> check;
};

// An unchecked cast: Data must be the struct of the record's type. The test's id comparison does
// not stop a mismatched record from reaching its check.
template <class Data> const Data& DataOf(const MDF_Modifier* m)
{
    return *static_cast<const Data*>(m->data);
}

std::vector<Written> Blocks()
{
    WaveBlock wave;
    wave.flags = MDF_WAVE_AXIS_Y | MDF_WAVE_NOISE;
    wave.amplitude = {0.5f, 0.75f, 2.0f, 3.0f};
    wave.elementId = 2;
    // The mode is not set here, so the 2 that the check expects is what the writer side supplies
    // by itself.
    CameraPlaceBlock place;
    place.targetIndex = 1;
    place.channelKey = 9;
    // Index 2 of the written array is read back as z.
    NoiseScaleBlock scale;
    scale.maximum[2] = 1.5f;
    SwingBlock swing;
    // The two bits together make the 0x5 that the check expects.
    swing.flags = 0x1 | 0x4;
    swing.axes[0] = {0.25f, 0.5f};
    swing.axes[2] = {0.75f, 2.0f};
    AnimatorBlock animator;
    animator.version = 1;
    animator.flags = 0x1 | 0x8;
    // The only channel in the list, yet the check finds it in slot 2 of kinds and blocks: the
    // position in this vector is not the slot.
    animator.channels = {AnimatorRamp(0.0f, 6.0f, 0.5f, 2.0f, 3.0f, 1)};
    PendulumBlock pendulum;
    pendulum.version = 1;
    pendulum.forceScale = 7.0f;
    // The four points are read back as a to d, so d.y is 1 from {1, 1, 0} and c.z is 1 from {0, 0,
    // 1}.
    pendulum.planes = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}}};
    PendulumSetBlock set;
    set.version = 2;
    set.hitThreshold = 100.0f;
    // The first instance keeps its defaults and the second is checked, so an instance read at the
    // wrong length would shift the values looked at.
    set.instances.resize(2);
    // The translation sits in the matrix's fourth row, so the z of 3 is read back at m[3][2].
    set.instances[1].anchor = Translation(1.0f, 2.0f, 3.0f);
    SpringBlock spring;
    // fieldScale is left alone here; the 5 in the check is the block's default, as is the pendulum
    // set's constant force of -10.
    spring.stiffness = 4.0f;
    spring.boxMax[1] = 3.0f;
    LagAxisBlock lag;
    lag.rates[1] = 0.5f;
    ChainBlock chain;
    chain.linkCount = 3;
    chain.stretch = 0.25f;
    // A high index, so that a writer and loader that disagree on the keys before it are noticed.
    chain.keys[19] = 7;
    // The billboard row checks no field: its id and its share of the list's length are its whole
    // test. Both copy rows write the index 0xFFFFFFFF and expect a null target.
    return {
        {MDF_TYPE_WAVE, TypedBlock(wave, WriteWaveBlock),
         [](const MDF_Modifier* m)
         {
             EXPECT_EQ(DataOf<MDF_WaveData>(m).flags, MDF_WAVE_AXIS_Y | MDF_WAVE_NOISE);
             EXPECT_EQ(DataOf<MDF_WaveData>(m).amplitude.noiseRate, 3.0f);
             EXPECT_EQ(DataOf<MDF_WaveData>(m).elementId, 2);
         }},
        {MDF_TYPE_BILLBOARD, TypedBlock(uint32_t{0}, WriteBillboardBlock), [](const MDF_Modifier*) {}},
        {MDF_TYPE_CAMERA_PLACE, TypedBlock(place, WriteCameraPlaceBlock),
         [](const MDF_Modifier* m)
         {
             EXPECT_EQ(DataOf<MDF_CameraPlaceData>(m).mode, 2);
             EXPECT_EQ(DataOf<MDF_CameraPlaceData>(m).targetIndex, 1);
             EXPECT_EQ(DataOf<MDF_CameraPlaceData>(m).channelKey, 9);
         }},
        {MDF_TYPE_COPY_ROTATION, TypedBlock(uint32_t{0xFFFFFFFF}, WriteTargetBlock),
         [](const MDF_Modifier* m) { EXPECT_EQ(DataOf<MDF_TargetData>(m).target, nullptr); }},
        {MDF_TYPE_COPY_POSITION, TypedBlock(uint32_t{0xFFFFFFFF}, WriteTargetBlock),
         [](const MDF_Modifier* m) { EXPECT_EQ(DataOf<MDF_TargetData>(m).target, nullptr); }},
        {MDF_TYPE_NOISE_SCALE, TypedBlock(scale, WriteNoiseScaleBlock),
         [](const MDF_Modifier* m) { EXPECT_EQ(DataOf<MDF_NoiseScaleData>(m).maximum.z, 1.5f); }},
        {MDF_TYPE_SWING, TypedBlock(swing, WriteSwingBlock),
         [](const MDF_Modifier* m)
         {
             EXPECT_EQ(DataOf<MDF_SwingData>(m).flags, 0x5u);
             EXPECT_EQ(DataOf<MDF_SwingData>(m).tracks[2].amplitude, 0.75f);
         }},
        {MDF_TYPE_ANIMATOR, TypedBlock(animator, WriteAnimatorBlock),
         [](const MDF_Modifier* m)
         {
             const auto& data = DataOf<MDF_AnimatorData>(m);
             // A failed ASSERT returns from this function only, which keeps the null block from
             // being read; the caller's loop goes on to the next record.
             ASSERT_EQ(data.kinds[2], MDF_CHANNEL_RAMP);
             ASSERT_NE(data.blocks[2], nullptr);
             const auto* ramp = static_cast<const MDF_RampBlock*>(data.blocks[2]);
             EXPECT_EQ(ramp->end, 6.0f);
             EXPECT_EQ(ramp->period, 3.0f);
             EXPECT_EQ(ramp->pingPong, 1);
         }},
        {MDF_TYPE_PENDULUM, TypedBlock(pendulum, WritePendulumBlock),
         [](const MDF_Modifier* m)
         {
             const auto& data = DataOf<MDF_PendulumData>(m);
             EXPECT_EQ(data.forceScale, 7.0f);
             // Stops before planes[0] is read if no plane was loaded.
             ASSERT_EQ(data.planeCount, 1u);
             EXPECT_EQ(data.planes[0].d.y, 1.0f);
             EXPECT_EQ(data.planes[0].c.z, 1.0f);
         }},
        {MDF_TYPE_PENDULUM_SET, TypedBlock(set, WritePendulumSetBlock),
         [](const MDF_Modifier* m)
         {
             const auto& data = DataOf<MDF_PendulumSetData>(m);
             EXPECT_EQ(data.hitThreshold, 100.0f);
             ASSERT_EQ(data.instanceCount, 2u);
             EXPECT_EQ(data.instances[1].anchor.m[3][2], 3.0f);
             EXPECT_EQ(data.instances[1].pendulum.constantForce.z, -10.0f);
         }},
        {MDF_TYPE_SPRING, TypedBlock(spring, WriteSpringBlock),
         [](const MDF_Modifier* m)
         {
             EXPECT_EQ(DataOf<MDF_SpringData>(m).stiffness, 4.0f);
             EXPECT_EQ(DataOf<MDF_SpringData>(m).boxMax.y, 3.0f);
             EXPECT_EQ(DataOf<MDF_SpringData>(m).fieldScale, 5.0f);
         }},
        {MDF_TYPE_LAG_AXIS, TypedBlock(lag, WriteLagAxisBlock),
         [](const MDF_Modifier* m) { EXPECT_EQ(DataOf<MDF_LagAxisData>(m).rateY, 0.5f); }},
        {MDF_TYPE_CHAIN, TypedBlock(chain, WriteChainBlock),
         [](const MDF_Modifier* m)
         {
             EXPECT_EQ(DataOf<MDF_ChainData>(m).linkCount, 3);
             EXPECT_EQ(DataOf<MDF_ChainData>(m).stretch, 0.25f);
             EXPECT_EQ(DataOf<MDF_ChainData>(m).keys[19], 7u);
         }},
    };
}

class MotionBlocks : public ModifierRig
{
};

TEST_F(MotionBlocks, EveryWriterIsReadWholeInBothByteOrders)
{
    for (const bool swapped : {false, true})
    {
        SCOPED_TRACE(swapped);
        const ModifierForm form{swapped, false};
        const std::vector<Written> blocks = Blocks();
        std::vector<ModifierRecordDesc> records;
        for (const Written& w : blocks)
        {
            records.push_back({w.type, 0, 0, w.block(form)});
        }
        const std::vector<std::uint8_t> list = WriteModifierList(records, form);
        // A new object for each byte order, so the second list is not added to the first one's
        // records.
        OBJ_GameObject* object = Object(MATH_IdentityMatrix);
        // The switch is global to the process. It is set just before the load and cleared straight
        // after, ahead of the ASSERT that may return, or later loads would read swapped.
        LOA_ByteSwap = swapped;
        LOA_Cursor cursor = LOA_MakeCursor(list.data(), static_cast<std::uint32_t>(list.size()));
        const std::int64_t read = MDF_LoadModifierList(&object->extended->modifiers, &cursor, 1, object);
        LOA_ByteSwap = 0;
        // One block read short or long would move every block after it, so the total covers them
        // all. The 4 bytes left out are the terminator: a list of 100 bytes must answer 96.
        ASSERT_EQ(read, static_cast<std::int64_t>(list.size() - 4));
        const MDF_Modifier* m = object->extended->modifiers;
        for (const Written& w : blocks)
        {
            // Stops the walk if fewer records were loaded than written; the null test after the
            // loop catches extra ones.
            ASSERT_NE(m, nullptr);
            SCOPED_TRACE(w.type);
            EXPECT_EQ(m->type->id, w.type);
            w.check(m);
            m = m->next;
        }
        EXPECT_EQ(m, nullptr);
    }
}

} // namespace motionblocks_test
