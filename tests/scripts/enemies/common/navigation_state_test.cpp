// The sampled navigation state, the grid cell an actor holds and the speed windows, over every model's
// copy on its stated rows.
#include "tests/scripts/enemies/common/navigation_fixture.h"

#include "scripts/enemies/boss_fights/sivrena.h"
#include "scripts/enemies/crowmaster/crowmaster_navigation.h"
#include "scripts/enemies/pursuer/morvek_navigation.h"
#include "scripts/enemies/silhouette/silhouette_navigation.h"

#include <gtest/gtest.h>

namespace navigation_state_test
{
using namespace navigation_fixture;
namespace S = scripts::Sivrena;
namespace H = scripts::Silhouette;
namespace C = scripts::CrowMaster;
namespace M = scripts::Morvek;

// Drives four copies of the navigation and grid functions through one table of function pointers,
// variable names and per-copy switches. A test places an actor, paints grid cells with distinct
// numbers, calls a copy's functions and reads the result back from the actor's variables or from
// the cells. The update samples the actor first, and the grid and smoothing functions then work on
// that sampled state. The grid outlives a loop pass, so tests that paint cells set them back to 0
// before the next copy runs. The last test hands one model's function an actor of another model
// and expects no effect.
struct Copy
{
    const ModelDescription* model;
    void (*update)(ObjRef);
    void (*release)(ObjRef);
    void (*occupy)(ObjRef);
    void (*navSmooth)(ObjRef, const MATH_Vector&);
    void (*targetSmooth)(ObjRef, const MATH_Vector&);
    void (*targetReset)(ObjRef, const MATH_Vector&);
    const char* cellName;   // the row of the cell under the actor; null for none
    const char* heldName;   // the row of the held flag
    const char* centreName; // the row of the held cell's centre
    // False where the model has no mb_Grid_Active row. The release and occupy test then leaves
    // that flag alone and skips its inactive half.
    bool hasActive;
    // With this set, a release on an inactive actor must leave the cell as it is. Without it, the
    // held flag alone decides.
    bool releaseNeedsActive;
    bool occupyNeedsActive;
    // The factor the update applies to the speed before it goes into the window. The smoothing
    // function itself does not apply it.
    float speedFactor;
    // Only a row with this set has mb_Nav_BlockedAhead looked up and its cells ahead painted as
    // blocked.
    bool testsAhead;
};

// The rows are positional. Several neighbouring columns share one function type, such as release
// and occupy or the two target functions, so a swapped pair still compiles and shows up only as
// failed expectations.
const Copy kCopies[] = {
    {&stated_models::kSivrena, S::fn_Navigation_UpdateState, S::fn_Grid_ReleaseCell, S::fn_Grid_OccupyCell,
     S::fn_Navigation_SmoothSpeed, S::fn_Target_SmoothSpeed, S::fn_Target_ResetSpeedSamples, "mi_Nav_Cell",
     "mb_Grid_CellHeld", "mv_Grid_HeldCell", true, false, true, 0.9f, true},
    {&stated_models::kSilhouette, H::fn_Navigation_UpdateState, H::fn_Grid_ReleaseCell, H::fn_Grid_OccupyCell,
     H::fn_Navigation_SmoothSpeed, H::fn_Target_SmoothSpeed, H::fn_Target_ResetSpeedSamples, "mi_Nav_Cell",
     "mb_Grid_CellHeld", "mv_Grid_HeldCell", true, true, true, 0.9f, false},
    {&stated_models::kCrowMaster, C::fn_Navigation_UpdateState, C::fn_Grid_ReleaseCell, C::fn_Grid_OccupyCell,
     C::fn_Navigation_SmoothSpeed, C::fn_Target_SmoothSpeed, C::fn_Target_ResetSpeedSamples, "mi_GridCell",
     "mb_Grid_Marking", "mv_StartPosition", true, false, true, 1.0f, false},
    {&stated_models::kMorvek, M::fn_Navigation_UpdateState, M::fn_Grid_ReleaseCell, M::fn_Grid_OccupyCell,
     M::fn_Navigation_SmoothSpeed, M::fn_Target_SmoothSpeed, M::fn_Target_ResetSpeedSamples, nullptr,
     "mb_Grid_CellHeld", "mv_Grid_HeldCell", false, false, false, 1.0f, false},
};

class NavigationStateTest : public NavigationTest
{
};

TEST_F(NavigationStateTest, TheUpdateSamplesPositionSightCellsAndTheScaledSpeed)
{
    for (const Copy& c : kCopies)
    {
        SCOPED_TRACE(c.model->name);
        // The coordinates end in .5 so that the actor stands inside a cell, and a step of 1 along
        // x or y lands at the same spot in the neighbouring cell.
        OBJ_GameObject* o = Make(*c.model, {3.5f, 2.5f, 0.0f});
        AI_Instance* b = AI_InstanceOfObject(o);
        AI_Obj_SetSightAndUp(o, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        MATH_Vector speed{6.0f, 0.0f, 0.0f};
        AI_Dyn_SetSpeed(o, &speed);
        // The cell under, right (sight x up = +x), left, front (+y) and back carry their own values.
        SetCell({3.5f, 2.5f, 0.0f}, 1);
        SetCell({4.5f, 2.5f, 0.0f}, 2);
        SetCell({2.5f, 2.5f, 0.0f}, 3);
        SetCell({3.5f, 3.5f, 0.0f}, 4);
        SetCell({3.5f, 1.5f, 0.0f}, 5);
        // The update comes after the cells, the sight and the speed are all set, because it
        // samples them at the moment of the call.
        c.update(RefOf(o));
        const MATH_Vector p = Get(b, StatedVar<MATH_Vector>(*c.model, "mv_Nav_Position"));
        EXPECT_FLOAT_EQ(p.x, 3.5f);
        EXPECT_FLOAT_EQ(Get(b, StatedVar<MATH_Vector>(*c.model, "mv_Nav_Sight")).y, 1.0f);
        // Morvek's row has a null name here, so its update is checked for position, sight and
        // speed but not for cell values.
        if (c.cellName)
        {
            EXPECT_EQ(Get(b, StatedVar<std::int32_t>(*c.model, c.cellName)), 1);
            EXPECT_EQ(Get(b, StatedVar<std::int32_t>(*c.model, "mi_Nav_CellRight")), 2);
            EXPECT_EQ(Get(b, StatedVar<std::int32_t>(*c.model, "mi_Nav_CellLeft")), 3);
            EXPECT_EQ(Get(b, StatedVar<std::int32_t>(*c.model, "mi_Nav_CellFront")), 4);
            EXPECT_EQ(Get(b, StatedVar<std::int32_t>(*c.model, "mi_Nav_CellBack")), 5);
        }
        // The first push averages the sample with five zero samples.
        const MATH_Vector smoothed = Get(b, StatedVar<MATH_Vector>(*c.model, "mv_Nav_SmoothedSpeed"));
        // With the factor 0.9 the sum is 5.4 over six samples, giving 0.9. With the factor 1 it is
        // 6 over six, giving 1. This needs a fresh actor, whose window still holds zeros.
        EXPECT_NEAR(smoothed.x, 6.0f * c.speedFactor / 6.0f, 1e-5f);
        if (c.testsAhead)
        {
            const auto ahead = StatedVar<std::int32_t>(*c.model, "mb_Nav_BlockedAhead");
            // The cell in front carries 4 at this point, so a nonzero value alone does not count
            // as blocked.
            EXPECT_EQ(Get(b, ahead), 0) << "the cells ahead are open";
            for (const float x : {2.5f, 3.5f, 4.5f})
            {
                // 0x20 is 32, the same value that occupying a cell writes, so these cells look as
                // if other actors stood in them.
                SetCell({x, 3.5f, 0.0f}, 0x20);
            }
            // The flag belongs to the sampled state, so painting the cells changes nothing until
            // the update runs again.
            c.update(RefOf(o));
            EXPECT_EQ(Get(b, ahead), 1) << "the cell ahead and its two neighbours are blocked";
            // Only the two outer cells are cleared here. The middle one at x 3.5 is also the front
            // cell of the earlier check and is cleared by the loop below.
            for (const float x : {2.5f, 4.5f})
            {
                SetCell({x, 3.5f, 0.0f}, 0);
            }
        }
        for (const MATH_Vector at : {MATH_Vector{3.5f, 2.5f, 0.0f},
                                     {4.5f, 2.5f, 0.0f},
                                     {2.5f, 2.5f, 0.0f},
                                     {3.5f, 3.5f, 0.0f},
                                     {3.5f, 1.5f, 0.0f}})
        {
            SetCell(at, 0);
        }
    }
}

TEST_F(NavigationStateTest, ReleaseAndOccupyFollowEachCopysConditions)
{
    const MATH_Vector centre{-4.5f, -4.5f, 0.0f};
    for (const Copy& c : kCopies)
    {
        for (int active = 0; active <= 1; ++active)
        {
            for (int held = 0; held <= 1; ++held)
            {
                // Without an active flag the two values of the outer loop would be the same case,
                // so only the pass with active at 1 runs. The conditions below then reduce to the
                // held flag.
                if (!c.hasActive && active == 0)
                {
                    continue;
                }
                SCOPED_TRACE(testing::Message() << c.model->name << " active " << active << " held " << held);
                OBJ_GameObject* o = Make(*c.model, centre);
                AI_Instance* b = AI_InstanceOfObject(o);
                if (c.hasActive)
                {
                    Set(b, StatedVar<std::int32_t>(*c.model, "mb_Grid_Active"), active);
                }
                Set(b, StatedVar<std::int32_t>(*c.model, c.heldName), held);
                // The held cell is written by hand, so release and occupy are tested without the
                // update or the function that follows the actor.
                Set(b, StatedVar<MATH_Vector>(*c.model, c.centreName), centre);
                // The saved value 3, the painted 7 and the mark 32 all differ, so the cell's
                // content tells which function wrote last.
                Set(b, StatedVar<std::int32_t>(*c.model, "mi_Grid_HeldCellValue"), 3);
                SetCell(centre, 7);
                c.release(RefOf(o));
                const bool releases = held && (!c.releaseNeedsActive || active);
                EXPECT_EQ(Cell(centre), releases ? 3 : 7);
                // The occupy still works after a release only if the release leaves the held flag
                // set, so this order checks that as well.
                c.occupy(RefOf(o));
                const bool occupies = held && (!c.occupyNeedsActive || active);
                // For an inactive actor with a held cell, Sivrena releases but does not occupy, so
                // the cell stays at 3. Silhouette does neither, so it stays at 7.
                EXPECT_EQ(Cell(centre), occupies ? 32 : releases ? 3 : 7);
                // Twice in a row writes the saved value twice: the same cell.
                c.release(RefOf(o));
                c.release(RefOf(o));
                EXPECT_EQ(Cell(centre), releases ? 3 : occupies ? 32 : 7);
                SetCell(centre, 0);
            }
        }
    }
}

TEST_F(NavigationStateTest, TheHeldCellFollowsTheActorAndLeavesAnotherActorsMarkAlone)
{
    struct Mover
    {
        const ModelDescription* model;
        void (*update)(ObjRef);
        void (*move)(ObjRef);
    };
    const Mover movers[] = {{&stated_models::kSivrena, S::fn_Navigation_UpdateState, S::fn_Grid_UpdateOccupiedCell},
                            {&stated_models::kMorvek, M::fn_Navigation_UpdateState, M::fn_Grid_UpdateOccupiedCell}};
    for (const Mover& m : movers)
    {
        SCOPED_TRACE(m.model->name);
        OBJ_GameObject* o = Make(*m.model, {1.5f, 1.5f, 0.0f});
        AI_Instance* b = AI_InstanceOfObject(o);
        Set(b, StatedVar<std::int32_t>(*m.model, "mb_Grid_CellHeld"), 0);
        // A held cell far from the actor makes the first move see a change of cell. With the held
        // flag at 0 there is no old cell to give back.
        Set(b, StatedVar<MATH_Vector>(*m.model, "mv_Grid_HeldCell"), MATH_Vector{100.0f, 0.0f, 0.0f});
        SetCell({1.5f, 1.5f, 0.0f}, 4);
        // After a change of position the update has to run before the move, which otherwise would
        // work from the old sample.
        m.update(RefOf(o));
        m.move(RefOf(o));
        EXPECT_EQ(Cell({1.5f, 1.5f, 0.0f}), 32);
        // The cell's own value 4 is saved before the mark 32 goes over it, so that it can be given
        // back when the actor leaves.
        EXPECT_EQ(Get(b, StatedVar<std::int32_t>(*m.model, "mi_Grid_HeldCellValue")), 4);
        // Within the same cell nothing happens, even after someone changed the cell.
        SetCell({1.5f, 1.5f, 0.0f}, 9);
        m.move(RefOf(o));
        EXPECT_EQ(Cell({1.5f, 1.5f, 0.0f}), 9);
        // The mark is put back by hand, since the move above left the 9 in place.
        SetCell({1.5f, 1.5f, 0.0f}, 32);
        // Into a cell another actor holds: no cell held, that mark kept; the old cell gets its value back.
        SetCell({2.5f, 1.5f, 0.0f}, 32);
        AI_Obj_SetPosition(o, {2.5f, 1.5f, 0.0f});
        m.update(RefOf(o));
        m.move(RefOf(o));
        EXPECT_EQ(Get(b, StatedVar<std::int32_t>(*m.model, "mb_Grid_CellHeld")), 0);
        EXPECT_EQ(Cell({2.5f, 1.5f, 0.0f}), 32);
        // The 4 comes from the saved value and not from the cell, which held 32 until the actor
        // left.
        EXPECT_EQ(Cell({1.5f, 1.5f, 0.0f}), 4);
        // On to a free cell: held again.
        AI_Obj_SetPosition(o, {3.5f, 1.5f, 0.0f});
        m.update(RefOf(o));
        m.move(RefOf(o));
        EXPECT_EQ(Get(b, StatedVar<std::int32_t>(*m.model, "mb_Grid_CellHeld")), 1);
        EXPECT_EQ(Cell({3.5f, 1.5f, 0.0f}), 32);
        // The actor passed through this cell without holding it, so leaving must not write a saved
        // value over the other actor's mark.
        EXPECT_EQ(Cell({2.5f, 1.5f, 0.0f}), 32);
        for (const MATH_Vector at : {MATH_Vector{1.5f, 1.5f, 0.0f}, {2.5f, 1.5f, 0.0f}, {3.5f, 1.5f, 0.0f}})
        {
            SetCell(at, 0);
        }
    }
}

TEST_F(NavigationStateTest, TheSpeedWindowsAverageTheirLastSamplesAndTheResetFillsThem)
{
    for (const Copy& c : kCopies)
    {
        SCOPED_TRACE(c.model->name);
        OBJ_GameObject* o = Make(*c.model, {0.5f, 0.5f, 0.0f});
        AI_Instance* b = AI_InstanceOfObject(o);
        const auto target = StatedVar<MATH_Vector>(*c.model, "mv_Target_SmoothedSpeed");
        c.targetSmooth(RefOf(o), {10.0f, 0.0f, 0.0f});
        // The target's window has ten samples: one of 10 among nine zeros averages to 1.
        EXPECT_NEAR(Get(b, target).x, 1.0f, 1e-5f);
        // Ten pushes replace the whole window, including the first sample of 10, so the average is
        // exactly the repeated sample.
        for (int i = 0; i < 10; ++i)
        {
            c.targetSmooth(RefOf(o), {2.0f, 4.0f, 0.0f});
        }
        EXPECT_NEAR(Get(b, target).x, 2.0f, 1e-5f);
        EXPECT_NEAR(Get(b, target).y, 4.0f, 1e-5f);
        c.targetReset(RefOf(o), {-1.0f, 0.0f, 0.0f});
        EXPECT_FLOAT_EQ(Get(b, target).x, -1.0f);
        // This push shows that the reset filled the samples and not just the result. With nine
        // samples of 2 left over, the average would be (18 - 1) / 10 = 1.7.
        c.targetSmooth(RefOf(o), {-1.0f, 0.0f, 0.0f});
        EXPECT_NEAR(Get(b, target).x, -1.0f, 1e-5f);
        const auto own = StatedVar<MATH_Vector>(*c.model, "mv_Nav_SmoothedSpeed");
        // The actor's own window is six samples long, so six pushes fill it. The result is 3 for
        // the 0.9 copies too, since the factor is applied in the update.
        for (int i = 0; i < 6; ++i)
        {
            c.navSmooth(RefOf(o), {0.0f, 3.0f, 0.0f});
        }
        EXPECT_NEAR(Get(b, own).y, 3.0f, 1e-5f);
    }
    OBJ_GameObject* o = Make(stated_models::kSilhouette, {0.5f, 0.5f, 0.0f});
    // After the fill a single push still averages to 5. A window of zeros would give 5 / 6, about
    // 0.83.
    H::fn_Navigation_ResetSpeedSamples(RefOf(o), {0.0f, 0.0f, 5.0f});
    H::fn_Navigation_SmoothSpeed(RefOf(o), {0.0f, 0.0f, 5.0f});
    EXPECT_NEAR(
        Get(AI_InstanceOfObject(o), StatedVar<MATH_Vector>(stated_models::kSilhouette, "mv_Nav_SmoothedSpeed")).z, 5.0f,
        1e-5f);
}

TEST_F(NavigationStateTest, AnActorOfAnotherModelIsLeftAlone)
{
    OBJ_GameObject* silhouette = Make(stated_models::kSilhouette, {0.5f, 0.5f, 0.0f});
    AI_Instance* b = AI_InstanceOfObject(silhouette);
    // Sivrena's offset is read in a Silhouette's block, where it falls on whatever that layout
    // keeps there. Only an unchanged value matters, not what it means.
    const auto offsetOfSivrenasPosition = Var<MATH_Vector>{1692};
    const MATH_Vector before = Get(b, offsetOfSivrenasPosition);
    S::fn_Navigation_UpdateState(RefOf(silhouette));
    const MATH_Vector after = Get(b, offsetOfSivrenasPosition);
    EXPECT_EQ(before.x, after.x);
    // The actor stands at x 0.5, so a 0 here shows that no position was sampled into its own
    // variable either.
    EXPECT_EQ(Get(b, StatedVar<MATH_Vector>(stated_models::kSilhouette, "mv_Nav_Position")).x, 0.0f);
}

} // namespace navigation_state_test
