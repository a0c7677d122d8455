// The action natives on an actor with a loaded kit: starting and forcing actions, durations, the kit
// exchanges and their use counts, and what objects without a kit read.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"

#include "engine/world/action.h"
#include "engine/world/animation.h"
#include "engine/world/aniplayer.h"
#include "engine/world/engglobals.h"
#include "engine/world/eventtracks.h"
#include "engine/world/gameobject.h"
#include "tests/engine/world/anim_fixture.h"
#include "tests/support/alloc_balance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

using namespace tvm_tools;

namespace aiaction_test
{
// One update in seconds. Both lists of the kit have 60 frames, so at the usual speed of 60 a
// single run lasts 60 of these steps, or 1 s.
constexpr float kDt = 1.0f / 60.0f;
constexpr std::uint32_t kSlow = kListKeyBase;     // 60 frames
constexpr std::uint32_t kFast = kListKeyBase + 1; // 60 frames

// Takes the items by value and moves them in. The other fields keep their defaults, so an action
// ends after its last item unless the caller sets loopItem afterwards.
ActActionDesc Action(std::vector<ActItemDesc> items)
{
    ActActionDesc action;
    action.items = std::move(items);
    return action;
}

// 0: the slow list once; 1: the fast list once; 2: the slow list at speed 2, three times, with script flags
// and bits, then an item of speed 0 with other bits; 3: the slow list twice with bits, looping on itself.
KitDesc Kit()
{
    ActItemDesc scripted = ItemOf(kSlow, 3);
    // Speed counts list frames per second: 60 frames at speed 2 take 30 s for one run, and the
    // three runs 90 s. DurationsAndItemData relies on both figures.
    scripted.speed = 2.0f;
    scripted.flags = 0x05;
    scripted.word = 0x1234;
    ActItemDesc still = ItemOf(kFast);
    // A speed of 0 would make the length a division by zero. The duration natives must give 0 for
    // this item instead.
    still.speed = 0.0f;
    still.word = 0x1000;
    ActItemDesc looping = ItemOf(kSlow, 2);
    looping.word = 0x0800;
    ActActionDesc loop = Action({looping});
    // Makes item 0 its own successor, so asking for the next item's bits finds 0x0800 here, where
    // an action without a loop gives 0.
    loop.loopItem = 0;
    // The position in this list is the action number that the tests pass to the natives, so a new
    // action belongs at the end.
    return KitOf({Action({ItemOf(kSlow)}), Action({ItemOf(kFast)}), Action({scripted, still}), loop},
                 {{kSlow, RootTrack(60, 1.0f)}, {kFast, RootTrack(60, 2.0f)}});
}

// Opens the four-action kit for each test and reads engine state directly, so that the effect of a
// native is checked in the record, the first player or the use counts and not only through another
// native.
class ActionNativeTest : public AnimTest
{
protected:
    void SetUp() override
    {
        AnimTest::SetUp();
        // A failure here ends SetUp, and the test framework then skips the test body, so no test
        // runs against a kit that did not open.
        ASSERT_TRUE(OpenKit(Kit()));
        WarmUp();
    }
    void TearDown() override
    {
        // The flag is global and ForcingRestartsAndTheStartFrameWaitsForTheNextChange sets it.
        // TearDown also runs after a failed assertion, so clearing it here keeps it from leaking
        // into the next test.
        ENG_AIRunning = 0;
        AnimTest::TearDown();
    }

    // Seconds played on track 0 of the first player's layer 0. A change of action that restarts
    // playback shows here as 0, and a start frame of 30 as 0.5.
    static float TrackTime(OBJ_GameObject* actor)
    {
        float elapsed = 0.0f;
        EVE_GetTrackTimes(&First(actor)->controller.layers[0].set, 0, &elapsed, nullptr);
        return elapsed;
    }
    // An empty slot counts as -1, so comparing two results also shows whether the same slots are
    // filled. An action that sits in two slots is listed twice with the same count.
    static std::vector<int> UseCounts(const ACT_ActionKit* kit)
    {
        std::vector<int> counts;
        for (std::uint32_t i = 0; i < kit->count; ++i)
        {
            counts.push_back(kit->actions[i] ? kit->actions[i]->useCount : -1);
        }
        return counts;
    }
};

// An animated object whose kit, held by the test, names the given actions in four slots.
struct SourceOfActions
{
    // The kit points into this struct's own slots, and the object points to the kit. The struct
    // must therefore stay where it is, and outlive every use of the object.
    explicit SourceOfActions(std::array<ACT_Action*, 4> actions)
        : slots(actions), kit{4, 1, nullptr, slots.data()},
          object(OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_ANIMATED))
    {
        object->base->animation->actionKit = &kit;
    }
    ~SourceOfActions()
    {
        // The kit belongs to this struct, so it is taken off the object first. Otherwise the
        // removal would find a kit that the object does not own.
        object->base->animation->actionKit = nullptr;
        OBJ_GameObject_Remove(object, 0);
    }
    // A copy's kit would still point to the slots of the first struct, and both destructors would
    // remove the same object.
    SourceOfActions(const SourceOfActions&) = delete;
    SourceOfActions& operator=(const SourceOfActions&) = delete;

    // Members are initialised in this order: the kit takes the address of the slots, so the slots
    // must come before it.
    std::array<ACT_Action*, 4> slots;
    ACT_ActionKit kit;
    OBJ_GameObject* object;
};

TEST_F(ActionNativeTest, SettingThePlayingActionWaitsForItsEnd)
{
    OBJ_GameObject* actor = Actor(LoadKit(false));
    for (int i = 0; i < 20; ++i)
    {
        Frame(actor, kDt);
    }
    // A start frame left over from earlier. The call below neither restarts the action nor applies
    // this value, yet must clear it.
    Record(actor)->startFrame = 30;
    AI_Act_SetAction(actor, 0);
    EXPECT_NEAR(TrackTime(actor), 20 * kDt, 1e-5f) << "still playing: nothing";
    EXPECT_EQ(Record(actor)->startFrame, 0) << "the start frame is cleared all the same";
    EXPECT_EQ(AI_Act_IsActionEnded(actor), 0);
    // With the 20 updates before, this makes 80, well past the 60 frames of the list, so the
    // action has certainly ended.
    for (int i = 0; i < 60; ++i)
    {
        Frame(actor, kDt);
    }
    EXPECT_EQ(AI_Act_IsActionEnded(actor), 1);
    AI_Act_SetAction(actor, 0);
    EXPECT_EQ(AI_Act_IsActionEnded(actor), 0);
    EXPECT_EQ(TrackTime(actor), 0.0f) << "restarted";
    // The top bit makes the number negative and asks for a forced start; the bits below it name
    // the action, here 1.
    AI_Act_SetAction(actor, static_cast<std::int32_t>(0x80000001u));
    EXPECT_EQ(AI_Act_GetAction(actor), 1) << "a negative number is a forced start";
}

TEST_F(ActionNativeTest, ForcingRestartsAndTheStartFrameWaitsForTheNextChange)
{
    // Stands in for a running AI pass, during which the set further down takes up the stored start
    // frame.
    ENG_AIRunning = 1;
    OBJ_GameObject* actor = Actor(LoadKit(false));
    for (int i = 0; i < 20; ++i)
    {
        Frame(actor, kDt);
    }
    // Action 0 is already playing. Unlike a set, a force starts it again at once, so the 20
    // updates played are lost.
    AI_Act_ForceAction(actor, 0, 0);
    EXPECT_EQ(TrackTime(actor), 0.0f);
    // Frame 30 at 60 frames per second is 0.5 s. The force applies it and also leaves it in the
    // record, where the set of action 3 uses it once more and then clears it.
    AI_Act_ForceAction(actor, 1, 30);
    EXPECT_EQ(AI_Act_GetAction(actor), 1);
    EXPECT_NEAR(TrackTime(actor), 0.5f, 1e-6f);
    EXPECT_EQ(Record(actor)->startFrame, 30);
    AI_Act_SetAction(actor, 3);
    EXPECT_NEAR(TrackTime(actor), 0.5f, 1e-6f) << "the next set from the AI pass applies it";
    EXPECT_EQ(Record(actor)->startFrame, 0);
}

TEST_F(ActionNativeTest, ADeferredSpeedStaysARequest)
{
    struct Case
    {
        float speed;
        std::uint8_t stored;
    };
    // The fraction is cut off and the result kept within 1 to 254: 7.9 gives 7, 0.5 would give 0
    // and is raised to 1, and 255 is lowered to 254.
    const Case cases[] = {{7.9f, 7}, {0.5f, 1}, {0.0f, 1}, {255.0f, 254}, {1000.0f, 254}, {-3.0f, 1}};
    OBJ_GameObject* actor = Actor(LoadKit(false));
    EVE_Context* context = EVE_GetContext();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.speed);
        // The world pass is marked as running only around the call, which makes the force a
        // request: the action shows as pending and the speed is kept in one byte.
        context->worldPass = 1;
        AI_Act_ForceActionWithSpeed(actor, 1, c.speed);
        context->worldPass = 0;
        EXPECT_EQ(Record(actor)->deferredChange, c.stored);
        EXPECT_EQ(AI_Act_GetPendingAction(actor), 1);
        // Clears the request so that the next row cannot pass on the byte stored by this one.
        Record(actor)->deferredChange = 0;
    }
    // Outside the world pass nothing is deferred, and the speed reaches the first player's
    // controller unchanged, without the limits of a byte.
    AI_Act_ForceActionWithSpeed(actor, 1, 30.0f);
    EXPECT_EQ(First(actor)->controller.baseSpeed, 30.0f);
}

TEST_F(ActionNativeTest, DurationsAndItemData)
{
    OBJ_GameObject* actor = Actor(LoadKit(false));
    struct Case
    {
        std::int32_t action;
        float duration;
    };
    // 60 / 2 x 3, and nothing for the item of speed 0.
    const Case cases[] = {{0, 1.0f}, {2, 90.0f}, {3, 2.0f}, {4, 0.0f}, {-1, 0.0f}};
    // Action 3 runs its 60 frames twice at speed 60, which gives 2 s; its loop adds nothing. The
    // numbers 4 and -1 lie outside the kit and read 0.
    for (const Case& c : cases)
    {
        EXPECT_FLOAT_EQ(AI_Act_GetActionDuration(actor, c.action), c.duration) << c.action;
    }
    // The length of an item leaves out its repeats: 60 / 2 is 30, where the whole action gives 90.
    // Item 1 has speed 0 and item 2 does not exist, so both read 0.
    EXPECT_FLOAT_EQ(AI_Act_GetItemDuration(actor, 2, 0), 30.0f);
    EXPECT_EQ(AI_Act_GetItemDuration(actor, 2, 1), 0.0f);
    EXPECT_EQ(AI_Act_GetItemDuration(actor, 2, 2), 0.0f);
    EXPECT_EQ(AI_Act_GetItemCount(actor, 2), 2);
    EXPECT_EQ(AI_Act_GetItemCount(actor, 9), 0);
    AI_Act_SetAction(actor, 2);
    EXPECT_EQ(AI_Act_GetItemFlags(actor), 0x05);
    // The test natives return the bits that match, not 1: 0x05 with mask 0x04 gives 0x04, and
    // 0x1234 with mask 0x0F00 gives 0x0200.
    EXPECT_EQ(AI_Act_TestItemFlags(actor, 0x04), 0x04);
    EXPECT_EQ(AI_Act_GetItemBits(actor), 0x1234);
    EXPECT_EQ(AI_Act_TestItemBits(actor, 0x0F00), 0x0200);
    EXPECT_EQ(AI_Act_GetActionItem(actor), 0);
    // The item after the current one: the next, the loop item after the last, none at the end.
    struct Next
    {
        std::int32_t action;
        std::int32_t bits;
    };
    // Action 2 goes on to its second item, action 3 loops back to its only one, and action 0 has
    // nothing after its only item.
    for (const Next& n : {Next{2, 0x1000}, Next{3, 0x0800}, Next{0, 0}})
    {
        AI_Act_SetAction(actor, n.action);
        EXPECT_EQ(AI_Act_GetNextItemBits(actor), n.bits) << n.action;
        EXPECT_EQ(AI_Act_TestNextItemBits(actor, 0x1000), n.bits & 0x1000) << n.action;
    }
    AI_Act_SetAction(actor, 2);
    // Only the low byte is kept: 0x105 becomes 5.
    AI_Act_SetItemRepeatCount(actor, 0x105);
    EXPECT_EQ(Record(actor)->repeat, 5);
}

TEST_F(ActionNativeTest, CopiesAndImportsHoldReferencesThatRestoreAndRemovalGiveBack)
{
    // Taken before the actor is made and compared after the inner block closes, so the vectors and
    // the actor are gone by then and only a leak could upset it.
    const AllocBalance balance;
    {
        OBJ_GameObject* actor = Actor(LoadKit(false));
        // The action played stays in slot 1 throughout: the others may lose their last use.
        AI_Act_SetAction(actor, 1);
        ACT_ActionKit* kit = Record(actor)->actionKit;
        // The baseline for the counts below. Action 1 is playing, so it has more uses than its kit
        // slot alone.
        const std::vector<int> start = UseCounts(kit);
        std::array<ACT_Action*, 4> original;
        std::copy(kit->actions, kit->actions + 4, original.begin());
        // A source kit held by the test: action 3 in slot 0, action 1 in slot 2, two empty slots.
        ACT_Action* sourceSlots[4] = {original[3], nullptr, original[1], nullptr};
        ACT_ActionKit sourceKit = {4, 1, nullptr, sourceSlots};
        OBJ_GameObject* source = OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_ANIMATED);
        Record(source)->actionKit = &sourceKit;

        AI_Act_CopyActionsFrom(actor, source, 3, 1);
        ASSERT_NE(kit->saved, nullptr) << "last below first still saves the initial table";
        EXPECT_TRUE(std::equal(kit->actions, kit->actions + 4, original.begin()));

        // The range is cut to slots 0 to 3. With the last argument true, empty source slots are
        // copied too, which empties slots 1 and 3.
        AI_Act_CopyActionRange(actor, source, -5, 100, true);
        EXPECT_EQ(kit->actions[0], original[3]);
        EXPECT_EQ(kit->actions[1], nullptr);
        EXPECT_EQ(kit->actions[2], original[1]);
        EXPECT_EQ(kit->actions[3], nullptr);
        EXPECT_EQ(original[3]->useCount, start[3] + 1) << "the saved table and slot 0 hold it, slot 3 no more";
        // Action 1 gains a use from the saved table and one from slot 2, and loses the one of slot
        // 1: one more than at the start.
        EXPECT_EQ(original[1]->useCount, start[1] + 1);
        AI_Act_RestoreInitAction(actor);
        EXPECT_EQ(kit->saved, nullptr);
        EXPECT_TRUE(std::equal(kit->actions, kit->actions + 4, original.begin()));
        EXPECT_EQ(UseCounts(kit), start);

        AI_Act_CopyActionsFrom(actor, source, 0, 3);
        EXPECT_EQ(kit->actions[1], original[1]) << "empty source slots are not copied";
        AI_Act_RestoreInitAction(actor);
        EXPECT_EQ(UseCounts(kit), start);

        // The reversed range copies nothing but saves the initial table again, so the import below
        // meets a saved table, the case in which a restore could undo it.
        AI_Act_CopyActionsFrom(actor, source, 1, 0);
        AI_Act_ImportActions(actor, source);
        AI_Act_RestoreInitAction(actor);
        EXPECT_EQ(kit->actions[0], original[3]) << "imports survive a restore";
        EXPECT_EQ(kit->actions[2], original[1]);
        // Removal goes slot by slot: slots 0 and 2 still hold what the source has there and are
        // emptied. Slot 1 keeps action 1, although the source names that action in slot 2.
        AI_Act_RemoveImportedActions(actor, source);
        EXPECT_EQ(kit->actions[0], nullptr);
        EXPECT_EQ(kit->actions[2], nullptr);
        EXPECT_EQ(kit->actions[1], original[1]);
        // Only actions 1 and 3 may be read here. Actions 0 and 2 have lost their kit slots and may
        // already be freed, so their old pointers must not be followed.
        EXPECT_EQ(original[1]->useCount, start[1]);
        EXPECT_EQ(original[3]->useCount, start[3]);

        // The source kit is a local of this test, so it is taken off the object before the
        // removal.
        Record(source)->actionKit = nullptr;
        OBJ_GameObject_Remove(source, 0);
        RemoveActors();
    }
    EXPECT_TRUE(balance.AtStart());
}

// A kit exchange that drops the playing action from every slot leaves it to the record and the player
// that play it: the frames after it read live lists, and the action goes when the object changes action.
TEST_F(ActionNativeTest, ThePlayingActionOutlivesItsKitSlot)
{
    const AllocBalance balance;
    {
        OBJ_GameObject* actor = Actor(LoadKit(false));
        ACT_ActionKit* kit = Record(actor)->actionKit;
        ACT_Action* playing = kit->actions[0];
        ASSERT_EQ(AI_Act_GetAction(actor), 0);
        ASSERT_EQ(playing->useCount, 3) << "the kit's use, the record's and the first player's";
        const SourceOfActions source({kit->actions[3], nullptr, nullptr, nullptr});
        for (int i = 0; i < 10; ++i)
        {
            Frame(actor, kDt);
        }

        // Slot 0 is replaced and gives back one of the three uses. The record and the first player
        // keep the other two, so the old action lives on.
        AI_Act_ImportActions(actor, source.object);
        EXPECT_EQ(kit->actions[0], source.slots[0]);
        EXPECT_EQ(playing->useCount, 2);
        for (int i = 0; i < 10; ++i)
        {
            Frame(actor, kDt);
        }
        EXPECT_NEAR(TrackTime(actor), 20 * kDt, 1e-5f) << "the imported action waits for the next change";
        EXPECT_EQ(AI_Act_GetItemCount(actor, 0), 1);

        AI_Act_RemoveImportedActions(actor, source.object);
        EXPECT_EQ(kit->actions[0], nullptr);
        // 20 updates have run, so these reach 90, past the end of the list at 60. Slot 0 is empty
        // by now, so the end can only come from the action still held.
        for (int i = 0; i < 70; ++i)
        {
            Frame(actor, kDt);
        }
        EXPECT_EQ(AI_Act_IsActionEnded(actor), 1);
        // The record and the player give their uses back: the action is freed here.
        AI_Act_SetAction(actor, 1);
        EXPECT_EQ(AI_Act_GetAction(actor), 1);
        // Updates after the action was freed: a player that still pointed to it would read freed
        // memory here.
        for (int i = 0; i < 5; ++i)
        {
            Frame(actor, kDt);
        }
        RemoveActors();
    }
    EXPECT_TRUE(balance.AtStart());
}

// The other players of an action hold it too: the transition player that plays out the action a blend
// leaves, and a layer slot's player.
TEST_F(ActionNativeTest, OtherPlayersHoldTheirActionsThroughAKitExchange)
{
    struct Row
    {
        const char* name;
        std::uint32_t identity;
        std::uint32_t slot; // of the action the player holds
        // Brings the actor to the state in which a player other than the first holds the action.
        // It returns void, as an ASSERT inside it requires.
        void (*start)(OBJ_GameObject* actor);
    };
    const Row rows[] = {
        {"a blend leaves action 0", 0, 0,
         [](OBJ_GameObject* actor)
         {
             for (int i = 0; i < 10; ++i)
             {
                 Frame(actor, kDt);
             }
             AI_Act_SetActionWithParams(actor, 1, 1, ACT_TF_CHOOSE, ACT_BLEND_LENGTH);
             ASSERT_TRUE(ANI_IsBlending(Record(actor)));
         }},
        {"a layer slot plays action 3", OBJ_ID_LAYERED_CONTROLLER, 3,
         [](OBJ_GameObject* actor) { AI_Act_SetLayerAction(actor, 3); }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const AllocBalance balance;
        {
            OBJ_GameObject* actor = Actor(LoadKit(false), row.identity);
            ACT_ActionKit* kit = Record(actor)->actionKit;
            ACT_Action* held = kit->actions[row.slot];
            row.start(actor);
            // In the first row the record and the first player have already moved on to action 1,
            // so only the transition player is left beside the kit.
            EXPECT_EQ(held->useCount, 2) << "the kit's use and the player's";
            // Action 2 plays in neither row.
            std::array<ACT_Action*, 4> slots{};
            // The other source slots stay empty and are not imported, so only the slot of the held
            // action changes.
            slots[row.slot] = kit->actions[2];
            const SourceOfActions source(slots);

            AI_Act_ImportActions(actor, source.object);
            // The last use is the player's own. Without it the import would have freed the action,
            // and the updates below would play freed lists.
            EXPECT_EQ(held->useCount, 1);
            for (int i = 0; i < 30; ++i)
            {
                Frame(actor, kDt);
            }
            RemoveActors();
        }
        EXPECT_TRUE(balance.AtStart());
    }
}

TEST_F(ActionNativeTest, ObjectsWithoutAKitReadTheNoneValues)
{
    OBJ_GameObject* noKit = OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_ANIMATED);
    OBJ_GameObject* bare = OBJ_GameObject_Create(0);
    OBJ_GameObject* actor = Actor(LoadKit(false));
    // Three ways to lack a kit: an animated object without one, an object without animation, and
    // null.
    for (OBJ_GameObject* object : {noKit, bare, static_cast<OBJ_GameObject*>(nullptr)})
    {
        EXPECT_EQ(AI_Act_HasActionKit(object), 0);
        EXPECT_EQ(AI_Act_GetItemFlags(object), 0);
        // A mask of -1 has every bit set, so any stray bit would show.
        EXPECT_EQ(AI_Act_TestItemBits(object, -1), 0);
        EXPECT_EQ(AI_Act_TestNextItemBits(object, -1), 0);
        EXPECT_EQ(AI_Act_GetItemCount(object, 0), 0);
        EXPECT_EQ(AI_Act_GetActionDuration(object, 0), 0.0f);
        EXPECT_EQ(AI_Act_IsActionEnded(object), 0);
        // From here on the calls return nothing to compare; what counts is that each comes back
        // without touching the missing kit.
        AI_Act_SetAction(object, 0);
        AI_Act_ForceAction(object, 0, 30);
        AI_Act_ForceActionWithSpeed(object, 0, 2.0f);
        AI_Act_CopyActionRange(object, actor, 0, 3, true);
        AI_Act_ImportActions(object, actor);
        AI_Act_RemoveImportedActions(object, actor);
        AI_Act_RestoreInitAction(object);
        AI_Act_SetItemRepeatCount(object, 3);
    }
    // A player slot may hold the none mark instead of null.
    Record(noKit)->players[0] = ANI_NO_PLAYER;
    EXPECT_EQ(AI_Act_IsActionEnded(noKit), 0);
    AI_Act_ForceActionWithSpeed(noKit, 0, 2.0f);
    Record(noKit)->players[0] = nullptr;
    // The none values are positive here: all 16 bits set for an action number and all 8 bits for
    // an item, not -1.
    EXPECT_EQ(AI_Act_GetAction(bare), 65535);
    EXPECT_EQ(AI_Act_GetPendingAction(nullptr), 65535);
    EXPECT_EQ(AI_Act_GetActionItem(bare), 255);
    EXPECT_EQ(AI_Act_HasActionKit(actor), 1);
    // Another object's kit into an actor, with the source shorter or without a kit: nothing beyond it.
    AI_Act_ImportActions(actor, noKit);
    // The last argument would copy empty slots as well, but a source without a kit has no slots at
    // all, so slot 0 of the actor must stay filled.
    AI_Act_CopyActionRange(actor, noKit, 0, 3, true);
    ASSERT_NE(Record(actor)->actionKit->actions[0], nullptr);
    AI_Act_RestoreInitAction(actor);
    OBJ_GameObject_Remove(noKit, 0);
    OBJ_GameObject_Remove(bare, 0);
}

} // namespace aiaction_test
