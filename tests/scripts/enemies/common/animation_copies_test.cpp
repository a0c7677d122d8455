// The animation frequency of the boss model and the Silhouette, and the Silhouette's synchronised hand-over
// from a double, on their stated rows with animated actors.
#include "tests/scripts/enemies/common/navigation_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/world/animation.h"
#include "scripts/enemies/boss_fights/sivrena_body.h"
#include "scripts/enemies/silhouette/silhouette_body.h"
#include "scripts/enemies/silhouette/silhouette_vars.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/support/channel_objects.h"

#include <gtest/gtest.h>

#include <memory>

namespace animation_copies_test
{
using namespace navigation_fixture;
namespace Sil = scripts::Silhouette;

// The copies share their signatures, so one test body runs on both models. Variables are looked up
// by name in each model's own row, since the offsets need not agree.
struct FrequencyCopy
{
    const ModelDescription* model;
    // The integer switches the factor on or off, and the float is the factor, which counts only
    // while it is on.
    void (*setTarget)(ObjRef, std::int32_t, float);
    void (*update)(ObjRef);
    // The integer is the apply-now flag: 0 leaves the speed to the per-frame step, 1 writes the
    // base at once.
    void (*reset)(ObjRef, std::int32_t);
};
const FrequencyCopy kCopies[] = {
    {&stated_models::kSivrena, scripts::Sivrena::fn_AnimFrequency_SetTarget, scripts::Sivrena::fn_AnimFrequency_Update,
     scripts::Sivrena::fn_AnimFrequency_Reset},
    {&stated_models::kSilhouette, Sil::fn_AnimFrequency_SetTarget, Sil::fn_AnimFrequency_Update,
     Sil::fn_AnimFrequency_Reset},
};

// Animated builds actors with a real player behind them, and each keeps its kit alive in the
// fixture until the tear-down.
class AnimationCopiesTest : public NavigationTest
{
protected:
    // The kits give their actions back before the world that holds the actors closes.
    void TearDown() override
    {
        kits.clear();
        NavigationTest::TearDown();
    }
    // An animated actor of the model playing item 0 of a two-item action, its player at the speed.
    OBJ_GameObject* Animated(const ModelDescription& model, float speed)
    {
        OBJ_GameObject* o = Actor(model, false, OBJ_ID_AI | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED);
        Set(AI_InstanceOfObject(o), StatedVar<ObjRef>(model, "mo_Now_Me"), RefOf(o));
        kits.push_back(std::make_unique<TestActionKit>(o));
        // Two items, so that a test can move the player from item 0 to item 1 and see a change of
        // item.
        kits.back()->Play({{0, 0}, {0, 0}}, 0);
        kits.back()->PlayTrack(100, 0.0f);
        ANI_Get(o)->actionId = 3;
        // This speed plays the part of the item's authored speed, which the first update takes
        // over as the current one.
        AI_Ani_SetSpeed(o, 0, speed);
        return o;
    }
    // Held by pointer, so a growing vector moves the pointers and leaves the kits themselves where
    // they are.
    std::vector<std::unique_ptr<TestActionKit>> kits;
};

// The steps build on one another, each starting from the speeds the previous one left, so
// reordering them changes the expected numbers.
TEST_F(AnimationCopiesTest, TheWantedSpeedFollowsTheItemAndCarriesTheRelativeSpeed)
{
    for (const FrequencyCopy& c : kCopies)
    {
        SCOPED_TRACE(c.model->name);
        OBJ_GameObject* o = Animated(*c.model, 0.8f);
        AI_Instance* b = AI_InstanceOfObject(o);
        const auto current = StatedVar<float>(*c.model, "mf_AnimSpeed_Current");
        const auto base = StatedVar<float>(*c.model, "mf_AnimSpeed_Base");
        const auto target = StatedVar<float>(*c.model, "mf_AnimSpeed_Target");

        c.update(RefOf(o));
        EXPECT_FLOAT_EQ(Get(b, current), 0.8f) << "the first look takes the player's speed";
        EXPECT_FLOAT_EQ(AI_Ani_GetSpeed(o, 0), 0.8f) << "and leaves it";
        // A value that differs from the player's 0.8 is planted here, so an update that took the
        // speed again for the same item would show.
        Set(b, current, 0.9f);
        c.update(RefOf(o));
        EXPECT_FLOAT_EQ(Get(b, current), 0.9f) << "the same item changes nothing";

        // Factor 2 on; the item ran at 1.5 times its authored 0.8; the next item is authored at 0.5.
        c.setTarget(RefOf(o), 1, 2.0f);
        // The target is the factor times the base: 2.0 * 0.8 = 1.6.
        EXPECT_FLOAT_EQ(Get(b, target), 1.6f);
        EXPECT_FLOAT_EQ(Get(b, StatedVar<float>(*c.model, "mf_AnimFreq_RampMax")), 5.0f);
        EXPECT_FLOAT_EQ(Get(b, StatedVar<float>(*c.model, "mf_AnimFreq_RampWeight")), 1.0f);
        // 1.2 is 1.5 times the old base of 0.8, and this ratio is what has to survive the change
        // of item.
        Set(b, current, 1.2f);
        ANI_Get(o)->item = 1;
        AI_Ani_SetSpeed(o, 0, 0.5f);
        // Seeing a new item, the update takes the player's 0.5 as the base, recomputes the target
        // as 2.0 * 0.5 = 1.0 and carries the ratio over: 1.2 / 0.8 * 0.5 = 0.75. The player's own
        // speed is not written.
        c.update(RefOf(o));
        EXPECT_FLOAT_EQ(Get(b, base), 0.5f);
        EXPECT_FLOAT_EQ(Get(b, target), 1.0f);
        EXPECT_FLOAT_EQ(Get(b, current), 0.75f);
        EXPECT_FLOAT_EQ(AI_Ani_GetSpeed(o, 0), 0.5f) << "the per-frame step eases toward the target";

        // Off: factor 1 and the base, whatever factor is passed.
        c.setTarget(RefOf(o), 0, 3.0f);
        // The 3.0 passed with the switch off is dropped, and the target falls back to 1.0 * 0.5.
        EXPECT_FLOAT_EQ(Get(b, StatedVar<float>(*c.model, "mf_AnimFreq_Factor")), 1.0f);
        EXPECT_FLOAT_EQ(Get(b, target), 0.5f);

        m_diagnostics.clear();
        // A factor of 0 is reported once but still multiplied in, so the target becomes 0.0 * 0.5
        // = 0. Callers get a message and no fallback value.
        c.setTarget(RefOf(o), 1, 0.0f);
        EXPECT_EQ(std::count(m_diagnostics.begin(), m_diagnostics.end(),
                             "AI Error: The Anim Frequency Target should be greater than 0.0"),
                  1);
        EXPECT_FLOAT_EQ(Get(b, target), 0.0f) << "used all the same";

        c.reset(RefOf(o), 0);
        EXPECT_FLOAT_EQ(AI_Ani_GetSpeed(o, 0), 0.5f);
        EXPECT_FLOAT_EQ(Get(b, StatedVar<float>(*c.model, "mf_AnimFreq_RampMax")), 0.0f);
        EXPECT_FLOAT_EQ(Get(b, current), 0.75f) << "without apply now the speed waits for the step";
        // The player already stood at the base of 0.5, so it is moved away first. Without that the
        // write made by the second reset could not be seen.
        AI_Ani_SetSpeed(o, 0, 2.0f);
        c.reset(RefOf(o), 1);
        EXPECT_FLOAT_EQ(AI_Ani_GetSpeed(o, 0), 0.5f) << "apply now: back to the base at once";
        EXPECT_FLOAT_EQ(Get(b, current), 0.5f);
    }
}

// Two Silhouettes, the actor and its double, each with one shape object on a channel. The tests
// drive the set-up and the steps by hand and watch the countdown and the control flags.
class AnimSyncTest : public AnimationCopiesTest
{
protected:
    void SetUp() override
    {
        AnimationCopiesTest::SetUp();
        actor = Animated(stated_models::kSilhouette, 1.0f);
        partner = Animated(stated_models::kSilhouette, 1.0f);
        // The double stands away from the actor, so that the position taken over at the end can be
        // told from the actor's own.
        AI_Obj_SetPosition(partner, {4.0f, 2.0f, 0.0f});
        countdown = StatedVar<std::int32_t>(stated_models::kSilhouette, "mi_AnimSync_Countdown");
        Flags(0x1);
        // One shape on channel 30: the actor's copy follows the double's.
        SetAt(AI_InstanceOfObject(actor), Sil::mai_ShapeChannels, 0, 30);
        actorShape = Plain();
        partnerShape = Plain();
        actorChannels =
            std::make_unique<ChannelObjects>(actor, std::vector<std::pair<int, OBJ_GameObject*>>{{30, actorShape}});
        partnerChannels =
            std::make_unique<ChannelObjects>(partner, std::vector<std::pair<int, OBJ_GameObject*>>{{30, partnerShape}});
    }
    void TearDown() override
    {
        // The channels hold on to the actors and shapes, so they go before the base tear-down
        // gives back the kits and closes the world.
        actorChannels.reset();
        partnerChannels.reset();
        AnimationCopiesTest::TearDown();
    }
    // -1 means that no synchronisation runs, a positive value is the number of steps still to
    // count, and 0 means that the next step hands over.
    std::int32_t Countdown() { return Get(AI_InstanceOfObject(actor), countdown); }
    // The flags the combat manager set up; bit 0x1 lets the hand-over go on.
    void Flags(std::int32_t bits) { Set(AI_InstanceOfObject(actor), Sil::mi_ActorFlags, bits); }

    OBJ_GameObject* actor = nullptr;
    OBJ_GameObject* partner = nullptr;
    OBJ_GameObject* actorShape = nullptr;
    OBJ_GameObject* partnerShape = nullptr;
    std::unique_ptr<ChannelObjects> actorChannels;
    std::unique_ptr<ChannelObjects> partnerChannels;
    Var<std::int32_t> countdown{};
};

// After the set-up the actor follows the double, and the last step swaps them: the actor returns
// to the update lists and the double leaves them.
TEST_F(AnimSyncTest, TheActorJumpsToTheDoublesActionAndTakesItsPlaceAfterTheCountdown)
{
    struct Case
    {
        const char* what;
        std::int32_t options;
        int steps; // the step that hands over
    };
    // Option 1 arms the countdown at 0, so the first step hands over. Option 0 arms it at 3, and
    // the steps take it to 2, 1 and 0 before the fourth hands over.
    const Case cases[] = {{"at the next step", 1, 1}, {"after three steps that count down", 0, 4}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Set(AI_InstanceOfObject(actor), countdown, -1);
        // The actor starts out of the update lists and the double in them, the reverse of the
        // expected end. The first case leaves them swapped, so this is restored for the second.
        AI_Obj_SetUpdateDisabled(actor, 1);
        // Woken first: a double that wakes runs its own set-up, which takes it out of the update lists.
        AI_Obj_SetDeactivated(partner, 0);
        AI_Obj_SetUpdateDisabled(partner, 0);
        // The actor's shape starts switched off while the double's is on, so finding it on after
        // the set-up shows that it was copied.
        AI_Obj_SetUpdateDisabled(actorShape, 1);
        Flags(0x1);
        Sil::fn_AnimSync_Setup(RefOf(actor), RefOf(partner), c.options);
        EXPECT_EQ(AI_Act_GetAction(actor), 41) << "the actor plays the double's action";
        EXPECT_EQ(AI_Obj_GetControlFlags(actorShape) & 0x200000, 0) << "its shape shown as the double's is";
        EXPECT_EQ(
            Get(AI_InstanceOfObject(actor), StatedVar<std::int32_t>(stated_models::kSilhouette, "mi_AnimSync_Action")),
            41);
        // Runs one step fewer than the hand-over needs: not at all when steps is 1, three times
        // when it is 4.
        for (int step = 1; step < c.steps; ++step)
        {
            Sil::fn_AnimSync_Step(RefOf(actor), RefOf(partner));
        }
        EXPECT_EQ(Countdown(), 0);
        EXPECT_NE(AI_Obj_GetControlFlags(partner) & 0x200000, 0x200000) << "not handed over yet";
        Sil::fn_AnimSync_Step(RefOf(actor), RefOf(partner));
        EXPECT_EQ(Countdown(), -1);
        EXPECT_EQ(PositionOf(RefOf(actor)).x, 4.0f) << "the actor stands where the double stood";
        EXPECT_EQ(AI_Obj_GetControlFlags(actor) & 0x200000, 0) << "back in the update lists";
        EXPECT_EQ(AI_Obj_GetControlFlags(partner) & 0x200000, 0x200000) << "the double out of them";
    }
}

TEST_F(AnimSyncTest, ARunningSynchronisationRefusesASecondAndAClosedFlagHoldsTheHandOver)
{
    Sil::fn_AnimSync_Setup(RefOf(actor), RefOf(partner), 0);
    m_diagnostics.clear();
    // If accepted, option 1 would set the countdown to 0, so the 3 that remains shows that the
    // refusal changed nothing.
    Sil::fn_AnimSync_Setup(RefOf(actor), RefOf(partner), 1);
    EXPECT_EQ(std::count(m_diagnostics.begin(), m_diagnostics.end(),
                         "Anim Sync Setup is Impossible since it's already running"),
              1);
    EXPECT_EQ(Countdown(), 3) << "the running one goes on";

    Flags(0x2);
    Sil::fn_AnimSync_Step(RefOf(actor), RefOf(partner));
    EXPECT_EQ(Countdown(), 3) << "without the combat manager's bit 0x1 nothing steps";

    // A partner that is not animated only arms the countdown.
    Set(AI_InstanceOfObject(actor), countdown, -1);
    // The first set-up left the actor in the double's action. Another action is set here so that
    // following the partner would show.
    AI_Act_SetAction(actor, 3);
    OBJ_GameObject* still = Plain();
    Sil::fn_AnimSync_Setup(RefOf(actor), RefOf(still), 1);
    EXPECT_EQ(Countdown(), 0);
    EXPECT_EQ(AI_Act_GetAction(actor), 3) << "no action to follow";
    // The flag is opened again, which leaves the partner that is not animated as the reason why
    // the countdown stays at 0.
    Flags(0x1);
    Sil::fn_AnimSync_Step(RefOf(actor), RefOf(still));
    EXPECT_EQ(Countdown(), 0) << "the hand-over waits for an animated partner";
}

} // namespace animation_copies_test
