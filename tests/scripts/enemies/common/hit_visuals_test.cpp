// The glow of the enemies' attached objects over their slot tables: a state change once per state, the
// fade of the slots in use, its end outside the fade window, and the flash; the Silhouette's bloodless double
// and its impact marker.
#include "tests/scripts/enemies/common/navigation_fixture.h"

#include "engine/ai/natives/aiworld.h"

#include "scripts/enemies/boss_fights/sivrena_visuals.h"
#include "scripts/enemies/crowmaster/crowmaster_visuals.h"
#include "scripts/enemies/pursuer/morvek_glow.h"
#include "scripts/enemies/silhouette/silhouette_impact.h"
#include "scripts/enemies/silhouette/silhouette_visuals.h"

#include <gtest/gtest.h>

namespace hit_visuals_test
{
using namespace navigation_fixture;

// Drives the same glow functions over models whose slot tables differ in length and in whether a
// slot can be out of use. Each row of kCopies names a model, its slot count and its state setter,
// and TableOf turns that row into the places of the parallel arrays in the actor's block. The
// tests fill those arrays by hand, call the script and read them back by slot index. In them state
// 2 is a running fade, whose time sits in the fade array. The last test leaves the tables and
// covers the Silhouette's two effect objects, which are made once and then reused.
struct Copy
{
    const ModelDescription* model;
    std::uint32_t slots;
    bool inUseTest;
    void (*setState)(ObjRef, std::int32_t, std::int32_t);
};
// The boss must stay first, because the flash test takes its table from kCopies[0].
const Copy kCopies[] = {
    {&stated_models::kSivrena, 5, true, scripts::Sivrena::fn_FX_Element_SetState},
    {&stated_models::kSilhouette, 3, true, scripts::Silhouette::fn_FX_Element_SetState},
    {&stated_models::kCrowMaster, 1, true, scripts::CrowMaster::fn_FX_Element_SetState},
    {&stated_models::kMorvek, 2, false, scripts::Morvek::fn_FX_Element_SetState},
};

class HitVisualsTest : public NavigationTest
{
protected:
    // The arrays run in parallel: index i means the same slot in each. The in-use run stays empty
    // for a model without that test and must not be indexed then.
    struct Table
    {
        scripts::Run<std::int32_t> states;
        scripts::Run<std::int32_t> inUse;
        scripts::Run<ObjRef> objects;
        Array<float> fades;
    };
    Table TableOf(const Copy& c)
    {
        Table t{{StatedVar<std::int32_t>(*c.model, "mai_Attachment_Mode").offset, c.slots},
                {},
                {StatedVar<ObjRef>(*c.model, "mao_Attachment").offset, c.slots},
                {StatedVar<float>(*c.model, "maf_Attachment_FadeTime").offset, c.slots}};
        if (c.inUseTest)
        {
            // The boss's in-use words are its effect elements' states.
            const char* inUse = c.model == &stated_models::kSivrena ? "mai_FX_State" : "mai_Attachment_InUse";
            t.inUse = {StatedVar<std::int32_t>(*c.model, inUse).offset, c.slots};
        }
        return t;
    }
};

TEST_F(HitVisualsTest, AllSlotsInUseStartTheirFadeAndTheSameStateChangesNothing)
{
    for (const Copy& c : kCopies)
    {
        SCOPED_TRACE(c.model->name);
        OBJ_GameObject* actor = Make(*c.model, {2.0f, 2.0f, 0.0f});
        AI_Instance* block = AI_InstanceOfObject(actor);
        const Table t = TableOf(c);
        for (std::uint32_t i = 0; i < c.slots; ++i)
        {
            SetAt(block, t.objects, i, RefOf(Plain()));
            // The last slot is out of use where the copy tests it.
            if (c.inUseTest)
            {
                SetAt(block, t.inUse, i, i + 1 == c.slots && c.slots > 1 ? 0 : 2);
            }
        }
        // Slot -1 addresses the whole table. For the boss, with in-use words 2, 2, 2, 2, 0, slots
        // 0 to 3 go to state 2 with a fade time of 0.3 and slot 4 stays untouched.
        c.setState(RefOf(actor), -1, 2);
        for (std::uint32_t i = 0; i < c.slots; ++i)
        {
            // A table of one slot keeps that slot in use, otherwise the CrowMaster's row would
            // have nothing to fade.
            const bool used = !c.inUseTest || c.slots == 1 || i + 1 < c.slots;
            EXPECT_EQ(GetAt(block, t.states, i), used ? 2 : 0) << i;
            EXPECT_FLOAT_EQ(GetAt(block, t.fades, i), used ? 0.3f : 0.0f) << i;
        }
        // A value other than 0.3 is planted so that a restarted fade would show.
        SetAt(block, t.fades, 0, 0.1f);
        c.setState(RefOf(actor), 0, 2);
        EXPECT_FLOAT_EQ(GetAt(block, t.fades, 0), 0.1f) << "the same state: not even the fade time";
        c.setState(RefOf(actor), 0, 1);
        EXPECT_EQ(GetAt(block, t.states, 0), 1);
        EXPECT_FLOAT_EQ(GetAt(block, t.fades, 0), 0.0f);
        // The index equals the slot count, one past the end. The call only has to return.
        c.setState(RefOf(actor), static_cast<std::int32_t>(c.slots), 1);
    }
}

TEST_F(HitVisualsTest, AFadingSlotOutsideTheWindowIsFinishedAndTheFlashFadesEverySlot)
{
    const auto& model = stated_models::kSivrena;
    OBJ_GameObject* boss = Make(model, {2.0f, 2.0f, 0.0f});
    AI_Instance* block = AI_InstanceOfObject(boss);
    const Table t = TableOf(kCopies[0]);
    struct Case
    {
        std::int32_t state;
        float fade;
        std::int32_t after;
    };
    // A slot in state 2 ends at 0 when its time is 0.0 or 0.5 and goes on at 0.2. State 1 is kept
    // whatever the time, even at 0.7.
    const Case cases[] = {{2, 0.0f, 0}, {2, 0.5f, 0}, {2, 0.2f, 2}, {1, 0.0f, 1}, {1, 0.7f, 1}};
    for (const Case& c : cases)
    {
        SetAt(block, t.objects, 0, RefOf(Plain()));
        SetAt(block, t.states, 0, c.state);
        SetAt(block, t.fades, 0, c.fade);
        scripts::Sivrena::fn_FX_Flash_Update(RefOf(boss));
        EXPECT_EQ(GetAt(block, t.states, 0), c.after) << c.state << " " << c.fade;
    }
    SetAt(block, t.objects, 3, RefOf(Plain()));
    // 0.25 differs from the 0.3 that the state setter writes, so it shows that the flash changes
    // the state alone.
    SetAt(block, t.fades, 3, 0.25f);
    scripts::Sivrena::fn_FX_Flash_Start(RefOf(boss));
    EXPECT_EQ(GetAt(block, t.states, 3), 2);
    EXPECT_FLOAT_EQ(GetAt(block, t.fades, 3), 0.25f) << "the flash keeps the fade time";
    EXPECT_EQ(GetAt(block, t.states, 1), 0) << "no object, no flash";
}

TEST_F(HitVisualsTest, TheBloodlessDoubleAppearsOnlyWithBloodOffAndTheImpactMarkerIsMadeOnce)
{
    const auto& model = stated_models::kSilhouette;
    OBJ_GameObject* silhouette = Make(model, {2.0f, 2.0f, 0.0f});
    AI_Instance* block = AI_InstanceOfObject(silhouette);
    const auto doubleVar = StatedVar<ObjRef>(model, "mo_FX_BloodlessDouble");
    Set(block, StatedVar<ObjRef>(model, "mo_FX_BloodlessTemplate"), RefOf(Plain()));
    // The blood setting is global, so it is saved here and put back below. The checks between are
    // EXPECTs because a failing ASSERT would leave the test before the setting is restored.
    const std::int32_t blood = AI_Game_IsBloodOn();
    AI_Game_SetBloodOn(1);
    scripts::Silhouette::fn_FX_Blood_Toggle(RefOf(silhouette), 3, 1);
    EXPECT_EQ(Get(block, doubleVar), kNoObject) << "blood on: nothing";
    AI_Game_SetBloodOn(0);
    scripts::Silhouette::fn_FX_Blood_Toggle(RefOf(silhouette), 3, 1);
    const ObjRef made = Get(block, doubleVar);
    EXPECT_NE(made, kNoObject);
    // Hiding must keep the reference: showing again has to bring back the same object, not make a
    // second copy.
    scripts::Silhouette::fn_FX_Blood_Toggle(RefOf(silhouette), 3, 0);
    scripts::Silhouette::fn_FX_Blood_Toggle(RefOf(silhouette), 3, 1);
    EXPECT_EQ(Get(block, doubleVar), made) << "the same double shows again";
    AI_Game_SetBloodOn(blood);

    const auto markerVar = StatedVar<ObjRef>(model, "mo_FX_Impact");
    Set(block, StatedVar<ObjRef>(model, "mo_FX_ImpactTemplate"), RefOf(Plain()));
    scripts::Silhouette::fn_FX_HitImpact(RefOf(silhouette), RefOf(Plain()));
    const ObjRef marker = Get(block, markerVar);
    EXPECT_NE(marker, kNoObject);
    // A hit without an object must neither clear the marker nor replace it.
    scripts::Silhouette::fn_FX_HitImpact(RefOf(silhouette), kNoObject);
    EXPECT_EQ(Get(block, markerVar), marker);
}

} // namespace hit_visuals_test
