/*
 * Steps the engine frame by frame and compares the effects that the super world's automatic list
 * holds for an owner with the values in the demo models. The helpers filter that list by owner and
 * kind, and the public checks read each effect's record through them. Each check counts frames
 * from zero with its own Frames, so it needs a world that has not been stepped since loading.
 * Record pointers are fetched once and read again after later frames, which relies on the effects
 * staying alive for the whole check.
 */
#include "tests/engine/world/demofx_checks.h"

#include "engine/ai/natives/aiobjplace.h"
#include "engine/base/engclock.h"
#include "engine/display/material.h"
#include "engine/display/visual.h"
#include "engine/gfx/effect.h"
#include "engine/gfx/effectrecords.h"
#include "engine/world/engine.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"
#include "scripts/demo/demofxcube_model.h"
#include "scripts/demo/demofxprop_model.h"
#include "scripts/demo/demotitle_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
namespace cube = scripts::DemoFxCube;
namespace prop = scripts::DemoFxProp;
namespace title = scripts::DemoTitle;

// Explosion emitters can share the owner with its rig, and counting them would upset the exact
// comparisons of kinds.
constexpr int kExplosionKind = 13;

// The owner's effects in the automatic list, the explosions' emitters left out.
std::vector<const GFX_Effect*> RigEffects(const OBJ_GameObject* owner)
{
    // The result is a snapshot of borrowed pointers. After the engine has stepped, call again to
    // see effects that were added or removed.
    std::vector<const GFX_Effect*> found;
    for (const GFX_Effect* node = g_SuperWorld->effectLists[GFX_LIST_AUTOMATIC].head; node; node = node->next)
    {
        if (node->owner == owner && node->kind != kExplosionKind)
        {
            found.push_back(node);
        }
    }
    return found;
}

// Sorted with duplicates kept, so comparing with a literal checks for exactly those kinds, each as
// often as listed, whatever the list order. The literal must be in ascending order.
std::vector<int> RigKinds(const OBJ_GameObject* owner)
{
    std::vector<int> kinds;
    for (const GFX_Effect* node : RigEffects(owner))
    {
        kinds.push_back(node->kind);
    }
    std::sort(kinds.begin(), kinds.end());
    return kinds;
}

// Takes the first effect of the kind and returns null if there is none. The cast is unchecked, so
// Record must be the type that goes with the kind. Callers dereference the result directly, so
// they first assert that the kind is present.
template <class Record> const Record* RigRecord(const OBJ_GameObject* owner, int kind)
{
    for (const GFX_Effect* node : RigEffects(owner))
    {
        if (node->kind == kind)
        {
            return static_cast<const Record*>(node->data);
        }
    }
    return nullptr;
}

// One expected effect: {10, 2} says that the effect of kind 10 draws with sub-material 2 of the
// materials object.
struct KindMaterial
{
    int kind;
    int subMaterial;
};

// Each of the rig's effects is active and draws with its sub-material of the materials object.
void ExpectActiveWithMaterials(const OBJ_GameObject* owner, const OBJ_GameObject* materials,
                               const std::vector<KindMaterial>& rows)
{
    ASSERT_NE(materials, nullptr);
    const MAT_MaterialList* list = MAT_AsList(materials->base->visual->material);
    ASSERT_NE(list, nullptr);
    for (const KindMaterial& row : rows)
    {
        SCOPED_TRACE(row.kind);
        // The vector needs a name because node is an iterator into it: two separate calls for
        // begin and end would give iterators of different vectors.
        const auto effects = RigEffects(owner);
        const auto node =
            std::find_if(effects.begin(), effects.end(), [&](const GFX_Effect* e) { return e->kind == row.kind; });
        ASSERT_NE(node, effects.end());
        EXPECT_TRUE((*node)->flags & GFX_EF_ACTIVE);
        // Compares pointers, so an equal copy of the material would not pass. The index is not
        // checked against the list's count.
        EXPECT_EQ((*node)->material, list->subMaterials[row.subMaterial]);
    }
}

// The tolerance holds for each axis separately, not for the distance; 0.0f demands equal values.
void ExpectAt(const MATH_Vector& got, const MATH_Vector& want, float tolerance)
{
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// Taking the array by reference makes a model constant of any other length fail to compile.
MATH_Vector Of(const float (&v)[3])
{
    return {v[0], v[1], v[2]};
}

// Counts the engine updates made through this object, so frame N is the state after N updates. The
// constructor sets the global clock's frame time and nothing here restores it.
class Frames
{
public:
    Frames() { TIM_Clock.frameTime = 1.0f / 60.0f; }
    // Runs the engine up to and including frame `last`.
    void RunTo(int last)
    {
        // A target already reached does nothing, so a check must ask for its frames in ascending
        // order. After RunTo(9), RunTo(10) makes a single update.
        for (; m_frame < last; ++m_frame)
        {
            ENG_EngineUpdate();
        }
    }

private:
    int m_frame = 0;
};

// Nothing of the rig before its first frame; then exactly the rows' kinds, each as ExpectActiveWithMaterials.
void ExpectTheRigStarts(Frames& frames, const OBJ_GameObject* owner, const OBJ_GameObject* materials, int start,
                        const std::vector<KindMaterial>& rows)
{
    ASSERT_NE(owner, nullptr);
    // Stopping one frame early pins the start to its exact frame: a rig that starts too soon fails
    // here, and one that starts late fails after the next step.
    frames.RunTo(start - 1);
    EXPECT_TRUE(RigKinds(owner).empty());
    frames.RunTo(start);
    std::vector<int> kinds;
    for (const KindMaterial& row : rows)
    {
        kinds.push_back(row.kind);
    }
    // RigKinds is sorted while the rows come in any order: 6, 10, 1 becomes 1, 6, 10.
    std::sort(kinds.begin(), kinds.end());
    ASSERT_EQ(RigKinds(owner), kinds);
    ExpectActiveWithMaterials(owner, materials, rows);
}
} // namespace

void ExpectTheDemoFxCubesRig(const OBJ_GameObject* owner, const OBJ_GameObject* materials)
{
    Frames frames;
    // A fatal assertion inside a helper returns only from that helper. Without this wrapper the
    // check would go on and dereference null records.
    ASSERT_NO_FATAL_FAILURE(ExpectTheRigStarts(frames, owner, materials, cube::kRigStart, {{6, 0}, {10, 2}, {1, 1}}));

    const auto* puffs = RigRecord<GFX_PuffEmitter>(owner, 6);
    const auto* streaks = RigRecord<GFX_StreakList>(owner, 10);
    const auto* beam = RigRecord<GFX_Beam>(owner, 1);
    EXPECT_EQ(puffs->capacity, 16);
    EXPECT_EQ(puffs->live, 1);
    ExpectAt(puffs->position, {cube::kCubeTop[0], cube::kCubeTop[1], cube::kCubeTop[2] + 0.5f}, 1e-6f);
    ASSERT_EQ(streaks->live, 1);
    ExpectAt(streaks->streaks[0].position, Of(cube::kCubeTop), 1e-6f);
    ExpectAt(streaks->streaks[0].velocity, {3.0f, 1.5f, 0.0f}, 1e-6f);
    EXPECT_EQ(streaks->streaks[0].life, 1.5f);
    ExpectAt(beam->start, Of(cube::kCubeTop), 1e-6f);
    ExpectAt(beam->end, {cube::kCubeTop[0], cube::kCubeTop[1], cube::kCubeTop[2] + 6.0f}, 1e-6f);
    EXPECT_EQ(beam->capLength, 0.6f);

    struct Row
    {
        int frame, puffs, streaks;
    };
    // One puff every 12 frames and one streak every 30, each list held at its slots.
    const Row rows[] = {{cube::kRigStart + 11, 1, 1}, {cube::kRigStart + 12, 2, 1},   {cube::kRigStart + 29, 3, 1},
                        {cube::kRigStart + 30, 3, 2}, {cube::kRigStart + 180, 16, 7}, {cube::kRigStart + 240, 16, 8}};
    // The first puff and streak come with the start frame, so after n frames there are 1 + n / 12
    // puffs and 1 + n / 30 streaks. At 29 that is 3 and 1, at 180 it is 16 and 7; at 240 it would
    // be 21 and 9, but the slots hold them at 16 and 8.
    for (const Row& row : rows)
    {
        frames.RunTo(row.frame);
        SCOPED_TRACE(row.frame);
        EXPECT_EQ(puffs->live, row.puffs);
        EXPECT_EQ(streaks->live, row.streaks);
    }
    // Kinds 5, 17 and 18 are the glows, which have joined the rig's own 1, 6 and 10 by now.
    EXPECT_EQ(RigKinds(owner), (std::vector<int>{1, 5, 6, 10, 17, 18}));
}

void ExpectTheDemoFxPropsRig(const OBJ_GameObject* owner, const OBJ_GameObject* materials)
{
    Frames frames;
    ASSERT_NO_FATAL_FAILURE(
        ExpectTheRigStarts(frames, owner, materials, prop::kRigStart, {{9, 2}, {12, 4}, {20, 0}, {2, 3}}));

    const auto* fountain = RigRecord<GFX_SparkFountain>(owner, 9);
    const auto* ribbon = RigRecord<GFX_RibbonTrail>(owner, 12);
    const auto* exhaust = RigRecord<GFX_ExhaustStream>(owner, 20);
    const auto* bolt = RigRecord<GFX_Lightning>(owner, 2);
    EXPECT_EQ(fountain->slotsWanted, prop::kSparks);
    EXPECT_EQ(fountain->mode, 0x10);
    EXPECT_EQ(exhaust->capacity, 24);
    EXPECT_EQ(exhaust->life, 2.0f);
    EXPECT_EQ(bolt->pointsWanted, prop::kBoltPoints);
    EXPECT_EQ(bolt->amplitude, 0.5f);
    ExpectAt(bolt->start, Of(scripts::DemoFxCube::kCubeTop), 1e-6f);

    // The ribbon: allocated with its two strands over its four template points, and started.
    ASSERT_EQ(ribbon->allocated, 1);
    EXPECT_EQ(ribbon->pointsPerRow, prop::kRibbonPoints);
    EXPECT_EQ(ribbon->rows, prop::kRibbonRows);
    ASSERT_EQ(ribbon->strandCount, 2);
    for (int j = 0; j < prop::kRibbonPoints; ++j)
    {
        ExpectAt(ribbon->templates[j].offset, Of(prop::kRibbonPointAt[j]), 1e-6f);
    }
    // Each strand joins two neighbouring template points, 0 with 1 and 2 with 3, so four points
    // make two strands.
    EXPECT_EQ(ribbon->strands[0].first, 0);
    EXPECT_EQ(ribbon->strands[0].second, 1);
    EXPECT_EQ(ribbon->strands[1].first, 2);
    EXPECT_EQ(ribbon->strands[1].second, 3);
    EXPECT_NE(ribbon->rowFlags[ribbon->currentRow], 0);

    // The prop moves two units a second: what follows it is where it is, within one frame's motion.
    constexpr float kOneFrame = 0.05f;
    MATH_Vector first;
    AI_Obj_GetPosition(const_cast<OBJ_GameObject*>(owner), &first);
    MATH_Vector at = first;
    for (int frame = prop::kRigStart + 1; frame <= prop::kRigStart + 120; ++frame)
    {
        frames.RunTo(frame);
        SCOPED_TRACE(frame);
        OBJ_GameObject* me = const_cast<OBJ_GameObject*>(owner);
        AI_Obj_GetPosition(me, &at);
        MATH_Vector axisX, sight, axisZ;
        AI_Obj_GetWorldAxisX(me, &axisX);
        AI_Obj_GetSight(me, &sight);
        AI_Obj_GetWorldAxisZ(me, &axisZ);
        // At two units a second the prop covers 2 / 60, about 0.033, in a frame, so a tolerance of
        // 0.05 lets a follower lag by one step.
        ExpectAt(fountain->position, at, kOneFrame);
        ExpectAt(bolt->end, at, kOneFrame);
        ExpectAt(ribbon->base, at, kOneFrame);
        ExpectAt(ribbon->axisX, axisX, kOneFrame);
        // The ribbon's middle axis is the prop's sight direction; the outer two are its world x
        // and z axes.
        ExpectAt(ribbon->axisY, sight, kOneFrame);
        ExpectAt(ribbon->axisZ, axisZ, kOneFrame);
    }
    // Had the prop stood still, the comparisons above would pass without showing that anything
    // follows it. In 120 frames it travels about 4 units, and asking for 1 leaves room for turns.
    EXPECT_GT(std::hypot(at.x - first.x, at.y - first.y), 1.0f);
}

// Walks one timeline across three owners: first the grid, then the glows, then the title's
// snapshot. The models' start frames must keep that order, because RunTo cannot go back.
void ExpectTheDemoGlows(const OBJ_GameObject* cube, const OBJ_GameObject* prop, const OBJ_GameObject* owner,
                        const OBJ_GameObject* glowMaterials)
{
    ASSERT_NE(cube, nullptr);
    ASSERT_NE(prop, nullptr);
    ASSERT_NE(owner, nullptr);
    ASSERT_NE(glowMaterials, nullptr);
    Frames frames;
    frames.RunTo(title::kGridStart - 1);
    EXPECT_TRUE(RigKinds(owner).empty());
    frames.RunTo(title::kGridStart);
    ASSERT_EQ(RigKinds(owner), (std::vector<int>{7}));
    const auto* grid = RigRecord<GFX_CellGrid>(owner, 7);
    EXPECT_EQ(grid->rows, title::kRows);
    EXPECT_EQ(grid->columns, title::kColumns);
    ExpectAt(grid->origin, Of(title::kGridAt), 0.0f);
    // The last row and column are checked because they show that the sizes were filled in to the
    // end.
    EXPECT_EQ(grid->rowHeights[title::kRows - 1], title::kCellSize);
    EXPECT_EQ(grid->columnWidths[title::kColumns - 1], title::kCellSize);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(grid->palette[i], title::kPalette[i]) << i;
    }
    // The cells' values move along one place a second and come back after two.
    const auto expectCells = [&](int second)
    {
        SCOPED_TRACE(second);
        for (int r = 0; r < title::kRows; ++r)
        {
            for (int c = 0; c < title::kColumns; ++c)
            {
                // Rows are 8 cells apart in storage however many columns are in use, so row 1,
                // column 2 is cell 10. The pattern alternates: second 3 shows the same values as
                // second 1.
                EXPECT_EQ(grid->cells[8 * r + c], title::CellValue(r, c, second % 2)) << r << "," << c;
            }
        }
    };
    expectCells(0);

    frames.RunTo(cube::kGlowStart - 1);
    // Both rigs are already running here, so the kinds added by the next frame are the glows: 5,
    // 17 and 18 on the cube, 8 and 21 on the prop.
    EXPECT_EQ(RigKinds(cube), (std::vector<int>{1, 6, 10}));
    EXPECT_EQ(RigKinds(prop), (std::vector<int>{2, 9, 12, 20}));
    frames.RunTo(cube::kGlowStart);
    EXPECT_EQ(RigKinds(cube), (std::vector<int>{1, 5, 6, 10, 17, 18}));
    EXPECT_EQ(RigKinds(prop), (std::vector<int>{2, 8, 9, 12, 20, 21}));
    const MAT_MaterialList* discs = MAT_AsList(glowMaterials->base->visual->material);
    ASSERT_NE(discs, nullptr);
    // The fixed count also guards the disc indices used further down.
    ASSERT_EQ(discs->count, 8u);
    // Each disc draws the colours the glow or the burst writes per vertex (colour source 3); the material's
    // own colour, which no light fills for an effect, would leave them unseen.
    for (std::int32_t i = 0; i < discs->count; ++i)
    {
        const MAT_Material* disc = MAT_AsMaterial(discs->subMaterials[i]);
        ASSERT_NE(disc, nullptr) << i;
        ASSERT_NE(disc->levels, nullptr) << i;
        EXPECT_EQ(MAT_ColourSource(disc->levels->flags), 3u) << i;
    }
    // Returns the list node rather than its record, since the flags and the material are kept on
    // the node. The cast gives both returns the same type, which the lambda's deduced return type
    // requires.
    const auto effect = [](const OBJ_GameObject* of, int kind)
    {
        for (const GFX_Effect* node : RigEffects(of))
        {
            if (node->kind == kind)
            {
                return node;
            }
        }
        return static_cast<const GFX_Effect*>(nullptr);
    };
    for (const auto& [of, kind] : {std::pair{cube, 5}, {cube, 17}, {cube, 18}, {prop, 21}, {prop, 8}})
    {
        SCOPED_TRACE(kind);
        ASSERT_NE(effect(of, kind), nullptr);
        EXPECT_TRUE(effect(of, kind)->flags & GFX_EF_ACTIVE);
    }
    // The layered glow holds the whole material list, while the burst, the axis glow and the
    // tracer each hold a single entry of it.
    EXPECT_EQ(effect(cube, 5)->material, glowMaterials->base->visual->material);
    EXPECT_EQ(effect(cube, 18)->material, discs->subMaterials[scripts::DemoFxRig::kBurstDisc]);
    EXPECT_EQ(effect(prop, 21)->material, discs->subMaterials[scripts::DemoFxRig::kAxisGlowDisc]);
    EXPECT_EQ(effect(prop, 8)->material, discs->subMaterials[scripts::DemoFxRig::kTracerDisc]);

    const auto* glow = RigRecord<GFX_Glow>(cube, 5);
    ExpectAt(glow->position, Of(cube::kLampAt), 0.0f);
    EXPECT_EQ(glow->size, cube::kLampSize);
    EXPECT_EQ(glow->fadeOutTime, cube::kLampFadeOut);
    // Tested: the layered glow's default flags keep the visibility test.
    EXPECT_EQ(glow->glowFlags, 0x0300000Eu);
    EXPECT_TRUE(effect(cube, 17)->flags & 0x0200);
    ExpectAt(RigRecord<GFX_ObjectRedraw>(cube, 17)->position, Of(cube::kRedrawAt), 0.0f);
    const auto* burst = RigRecord<GFX_LightBurst>(cube, 18);
    ExpectAt(burst->position, Of(cube::kBurstAt), 0.0f);
    EXPECT_EQ(burst->burstFlags, cube::kBurstAtPosition);
    EXPECT_EQ(burst->colour, cube::kBurstColour);
    EXPECT_EQ(burst->builtRays, 32);
    // Built again with the short lengths and widths: long rays at even slots, short ones at odd.
    for (std::int32_t i = 0; i < burst->builtRays; ++i)
    {
        // The limits come in fours: shortest and longest length, then narrowest and widest width.
        // Ray 3 is odd, so it reads from offset 4, the short set.
        const float* limits = &cube::kBurstRays[(i % 2) * 4];
        EXPECT_GE(burst->rays[i].length, limits[0]) << i;
        EXPECT_LE(burst->rays[i].length, limits[1]) << i;
        EXPECT_GE(burst->rays[i].width, limits[2]) << i;
        EXPECT_LE(burst->rays[i].width, limits[3]) << i;
    }
    EXPECT_EQ(RigRecord<GFX_AxisGlow>(prop, 21)->colour, prop::kAxisGlowColour);
    const auto* tracer = RigRecord<GFX_MotionTracer>(prop, 8);
    // Still the full time, because without the render pass nothing runs it down.
    EXPECT_EQ(tracer->timeLeft, prop::kTracerSeconds);
    EXPECT_EQ(tracer->width, prop::kTracerWidth);
    EXPECT_EQ(tracer->colour, prop::kTracerColour);

    constexpr float kOneFrame = 0.05f;
    // Stops one frame before the snapshot, so that the title can be seen with its grid alone.
    for (int frame = cube::kGlowStart + 1; frame < title::kSnapshotFrame; ++frame)
    {
        frames.RunTo(frame);
        SCOPED_TRACE(frame);
        MATH_Vector at;
        AI_Obj_GetPosition(const_cast<OBJ_GameObject*>(prop), &at);
        ExpectAt({tracer->point[0], tracer->point[1], tracer->point[2]}, at, kOneFrame);
    }
    // With the grid started at frame 10, frame 119 is 109 frames on, about 1.8 s, which is still
    // second 1; so is the snapshot's frame 120.
    expectCells(1);
    EXPECT_EQ(RigKinds(owner), (std::vector<int>{7}));
    frames.RunTo(title::kSnapshotFrame);
    ASSERT_EQ(RigKinds(owner), (std::vector<int>{7, 19}));
    EXPECT_EQ(RigRecord<GFX_TextSnapshot>(owner, 19)->letterCount, title::kTitleLetters);
    EXPECT_TRUE(effect(owner, 19)->flags & GFX_EF_ACTIVE);
    expectCells(1);
    frames.RunTo(title::kGridStart + 2 * title::kCellPeriod);
    expectCells(2);
    // 190 frames after the grid's start is about 3.2 s, hence second 3.
    frames.RunTo(200);
    expectCells(3);
}
