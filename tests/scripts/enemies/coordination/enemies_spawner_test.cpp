// The spawner's tables: its messages, its flags through a start and a stop, its record round trip, its
// lists, its thresholds and the refusals of a level script's request.
#include "tests/scripts/enemies/coordination/spawner_fixture.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/airecord.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/kit/procedure.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

namespace enemies_spawner_test
{
using namespace spawner_fixture;
// Adds two helpers to the spawner fixture: the smallest spawner that can generate, with one
// template and one location, and a search of the collected diagnostics.
class SpawnerModel : public SpawnerTest
{
protected:
    OBJ_GameObject* OneTemplate() { return Spawner({Template()}, {Location({1.0f, 1.0f, 0.0f})}); }
    bool Reported(const char* text) const
    {
        // The whole text must be equal, so a reworded diagnostic fails the tests that look for it.
        return std::find(m_diagnostics.begin(), m_diagnostics.end(), text) != m_diagnostics.end();
    }
};

// One message sent to a spawner with the given start and stop words. A word holds the id in its
// low part and a required parameter from bit 16 up: 110 | 5 << 16 asks for id 110 with parameter
// 5, and a zero upper part accepts any parameter. The sent id 0x7F00006E still starts, since its
// low 24 bits are 0x6E, which is 110.
struct MessageCase
{
    const char* name;
    std::int32_t startWord;
    std::int32_t stopWord;
    bool armedBefore;
    std::int32_t id;
    std::int32_t parameter;
    bool armedAfter;
    bool stoppingAfter;
};

// The start word is tested first; ids compare on their low 24 bits and a required parameter must match.
constexpr MessageCase kMessageCases[] = {
    {"start arms", 110, 111, false, 110, 0, true, false},
    {"start with any parameter", 110, 111, false, 110, 9, true, false},
    {"start on the low 24 bits", 110, 111, false, 0x7F00006E, 0, true, false},
    {"start with the required parameter", 110 | 5 << 16, 111, false, 110, 5, true, false},
    {"start with another parameter", 110 | 5 << 16, 111, false, 110, 4, false, false},
    {"stop stops an armed spawner", 110, 111, true, 111, 0, false, true},
    {"stop of an idle spawner", 110, 111, false, 111, 0, false, false},
    {"equal words only ever start", 110, 110, true, 110, 0, true, false},
    {"other messages are dropped", 110, 111, false, 112, 0, false, false},
};

TEST_F(SpawnerModel, MessagesArmAndStopAsTheirWordsSay)
{
    for (const MessageCase& c : kMessageCases)
    {
        SCOPED_TRACE(c.name);
        OBJ_GameObject* spawner = OneTemplate();
        AI_Instance* self = AI_InstanceOfObject(spawner);
        Set(self, S::mi_StartMessage, c.startWord);
        Set(self, S::mi_StopMessage, c.stopWord);
        // A long delay keeps the stop from finishing within the one frame that follows, so the
        // stopping flag can still be seen.
        Set(self, S::mf_StopDelay, 10.0f);
        if (c.armedBefore)
        {
            // Armed by a direct call, so that the message under test is the only one in the queue.
            S::fn_Generation_Start(RefOf(spawner));
        }
        AI_Msg_SendId(spawner, c.id, c.parameter);
        Frame();
        EXPECT_EQ((Flags(spawner) & S::kArmed) != 0, c.armedAfter);
        EXPECT_EQ((Flags(spawner) & S::kStopping) != 0, c.stoppingAfter);
        if (c.stoppingAfter)
        {
            // The start time field is reused by the stop: it then holds the moment from which the
            // stop delay runs.
            EXPECT_EQ(Get(self, S::mf_StartTime), AI_Time_GetCurrent());
        }
    }
}

TEST_F(SpawnerModel, CommandsSaveAndReleaseTheChildrenStillArriving)
{
    OBJ_GameObject* spawner = OneTemplate();
    AI_Instance* self = AI_InstanceOfObject(spawner);
    AI_Msg_SendId(spawner, S::kMsgCommand, S::kCommandSave);
    Frame();
    EXPECT_EQ(AI_InstRec_Find(static_cast<std::int32_t>(kSpawnerKey)), 1) << "7/1 saves";

    const ObjRef arrived = RefOf(Plain());
    const ObjRef arriving = RefOf(Plain());
    // Plain objects need receiving enabled before the release order can be found in their queues.
    AI_Msg_EnableReceive(ObjectOf(arrived));
    AI_Msg_EnableReceive(ObjectOf(arriving));
    S::fn_Child_Add(RefOf(spawner), arrived);
    S::fn_Child_Add(RefOf(spawner), arriving);
    // Only the first child is marked as arrived. It was added first, so its mark is in slot 0.
    S::fn_Slot_SetFlag(RefOf(spawner), arrived);
    EXPECT_EQ(GetAt(self, S::mai_SlotArrived, 0), 1);
    AI_Msg_SendId(spawner, S::kMsgCommand, S::kCommandReleaseWaiting);
    Frame();
    // A negative index means that no such message is queued: the arrived child gets no go order,
    // while the one still on its way does.
    EXPECT_LT(AI_Msg_FindIndex(ObjectOf(arrived), S::kMsgCommand, S::kCommandGo), 0);
    EXPECT_GE(AI_Msg_FindIndex(ObjectOf(arriving), S::kMsgCommand, S::kCommandGo), 0);
}

// Idle after the start-up; armed by the start; complete once the frame made its actors; stopping with the
// stop; idle and stopped once the children left and the delay ran out.
TEST_F(SpawnerModel, TheFlagsWalkFromIdleThroughArmedAndStoppingBackToIdle)
{
    OBJ_GameObject* spawner = OneTemplate();
    EXPECT_EQ(Flags(spawner), S::kIdle);
    AI_Msg_SendId(spawner, 110, 0);
    Frame();
    // The complete flag is masked out, so this frame is only required to arm the spawner; the next
    // one must also complete it.
    EXPECT_EQ(Flags(spawner) & ~S::kComplete, S::kArmed);
    Frame();
    EXPECT_EQ(Flags(spawner), S::kArmed | S::kComplete);
    AI_Msg_SendId(spawner, 111, 0);
    Frame();
    // The stop clears both the armed and the complete flag. No kill has been counted against the
    // one template.
    EXPECT_EQ(Flags(spawner), S::kStopping) << "fewer kills than templates: the next start generates again";
    // The stop can't end while a child is listed, so the only child is taken out by hand.
    S::fn_Child_Remove(RefOf(spawner), Children(spawner)[0]);
    Frame();
    EXPECT_EQ(Flags(spawner), S::kIdle | S::kStopped);
}

// One trip through the record: the fields set before the save, the three values the record then
// holds, and what a new spawner reads back from them.
struct RecordCase
{
    const char* name;
    std::int32_t kills;
    std::int32_t children; // alive, as the combat manager says
    std::int32_t requests;
    std::int32_t used;
    bool armed;
    std::int32_t rememberStart;
    float startTime;
    std::int32_t respawnZone;
    // What the record holds.
    std::int32_t savedByte;
    // Kills are in the low byte, living children in the four bits above it and requests from bit
    // 12 up: 2 requests, 1 child and 0 kills give 0x2100.
    std::int32_t savedShort;
    // The start time in millionths of a second, or 0 when the start isn't remembered.
    std::int32_t savedValue;
    // What a restore gives.
    std::int32_t restoredRequests;
    // Whether the restore had to cut the requests down to five and report it.
    bool clamped;
};

// In the byte, bit 0 means armed or busy with a living child and bit 1 means used, so armed and
// used give 3. In a respawning zone the restored requests are the saved ones plus the children
// that were alive: 2 + 1 = 3, and 3 + 3 = 6 is cut to 5. A start at 1.5 s is saved as 1500000;
// 3000 s would be 3000000000, beyond a 32-bit integer, so INT_MAX is stored.
constexpr RecordCase kRecordCases[] = {
    {"armed, used, start kept", 1, 2, 0, 1, true, 1, 1.5f, 0, 3, 0x0201, 1500000, 3, false},
    {"idle with a living child is busy", 0, 1, 2, 0, false, 0, 1.5f, 1, 1, 0x2100, 0, 3, false},
    {"no time without remember", 2, 0, 0, 1, false, 0, 7.0f, 1, 2, 0x0002, 0, 0, false},
    {"six requests are clamped", 0, 3, 3, 0, true, 0, 0.0f, 1, 1, 0x3300, 0, 5, true},
    {"a late start saturates", 0, 0, 0, 0, true, 1, 3000.0f, 1, 1, 0x0000, INT_MAX, 0, false},
};

TEST_F(SpawnerModel, TheRecordKeepsTheBytesAndARestoreReadsThemBack)
{
    std::vector<ObjRef> templates;
    std::vector<ObjRef> locations;
    for (int f = 0; f < 3; ++f)
    {
        templates.push_back(Template());
        locations.push_back(Location({static_cast<float>(f), 0.0f, 0.0f}));
    }
    for (const RecordCase& c : kRecordCases)
    {
        SCOPED_TRACE(c.name);
        // Every row uses the same spawner key, so the previous row's record must go first.
        AI_InstRec_Reset(true);
        m_diagnostics.clear();
        OBJ_GameObject* before = Spawner(templates, locations);
        AI_Instance* self = AI_InstanceOfObject(before);
        Set(self, S::mi_KillCount, c.kills);
        Set(self, S::mi_RequestCount, c.requests);
        Set(self, S::mi_Used, c.used);
        Set(self, S::mi_RememberStart, c.rememberStart);
        Set(self, S::mf_StartTime, c.startTime);
        Set(self, S::mi_RespawnZone, c.respawnZone);
        Set(self, S::mf_ExpiryMinutes, 1000.0f);
        for (std::int32_t i = 0; i < c.children; ++i)
        {
            // The templates serve as the living children. There are three of them, so a row can't
            // ask for more than three children.
            S::fn_Child_Add(RefOf(before), templates[static_cast<std::size_t>(i)]);
        }
        if (c.armed)
        {
            // Starting comes after the start time was set and leaves it alone: the first row still
            // saves its 1.5 s.
            S::fn_Generation_Start(RefOf(before));
        }
        S::MemSave(RefOf(before));
        {
            // The record calls take no spawner, so they run inside a procedure opened for it. The
            // block closes that procedure before the second spawner is built.
            scripts::Procedure frame(RefOf(before));
            // The three reads below take no key: they work on the record this call found, so it
            // must come first.
            ASSERT_EQ(AI_InstRec_Find(static_cast<std::int32_t>(kSpawnerKey)), 1);
            EXPECT_EQ(AI_InstRec_GetByte(), c.savedByte);
            EXPECT_EQ(AI_InstRec_GetShort() & 0xFFFF, c.savedShort);
            EXPECT_EQ(AI_InstRec_GetValue(), c.savedValue);
        }

        // Built without its start-up events, so the restore is tested on a spawner that only has
        // the fields set here.
        OBJ_GameObject* after = Spawner(templates, locations, false);
        AI_Instance* restored = AI_InstanceOfObject(after);
        Set(restored, S::mi_RespawnZone, c.respawnZone);
        Set(restored, S::mf_ExpiryMinutes, 1000.0f);
        S::MemLoad(RefOf(after));
        EXPECT_EQ(Get(restored, S::mi_KillCount), c.kills);
        EXPECT_EQ(Get(restored, S::mi_RequestCount), c.restoredRequests);
        EXPECT_EQ(Get(restored, S::mi_Used), c.used);
        // The restored armed flag follows bit 0 of the byte and not the old flag: the idle spawner
        // with a living child comes back armed.
        EXPECT_EQ((Flags(after) & S::kArmed) != 0, (c.savedByte & 1) != 0);
        EXPECT_EQ(Reported("Enemies_Spawner::MemLoad: Too many Actor Requested"), c.clamped);
        // Neither 0 nor the saturated INT_MAX can give the start time back, so those rows skip the
        // comparison.
        if (c.savedValue != 0 && c.savedValue != INT_MAX)
        {
            EXPECT_EQ(Get(restored, S::mf_StartTime), c.startTime);
        }
    }
}

// One call on a spawner's lists, with the two counts expected after it and the diagnostic it must
// give; a null text means that nothing at all may be reported.
struct ListCase
{
    const char* name;
    void (*call)(ObjRef spawner, ObjRef actor);
    // Passes a null actor in place of child A.
    bool useNull;
    std::int32_t liveAfter;
    std::int32_t keptAfter;
    const char* text;
};

// The spawner starts each case with children A and B and the reference C.
constexpr ListCase kListCases[] = {
    {"adding a listed child again", S::fn_Child_Add, false, 2, 1, nullptr},
    {"removing keeps a reference", S::fn_Child_Remove, false, 1, 2, nullptr},
    {"removing null reports it", S::fn_Child_Remove, true, 2, 2,
     "AI Error: Reference Invalide of the Child. EDITOR ONLY BUG"},
    {"discarding the reference", S::fn_Child_RemoveReference, false, 2, 1,
     "AI Error: Reference Invalide of the Child. EDITOR ONLY BUG"},
    {"activating moves nothing twice", S::fn_Child_Activate, false, 2, 1,
     "AI Error: Reference Invalide of the Child. EDITOR ONLY BUG"},
    {"a kill of a listed child", S::fn_Msg_ChildActorKilled, false, 1, 2, nullptr},
    {"a kill of null still counts", S::fn_Msg_ChildActorKilled, true, 2, 2,
     "AI Error: Actor NOT founded in the spawner"},
};

// Each row starts with two children and one reference. Removing A turns it into a reference,
// giving 1 and 2. Removing null takes no child away but still adds a reference, giving 2 and 2.
// Discarding or activating A finds no such reference, since A is still a child, so the counts stay
// at 2 and 1.
TEST_F(SpawnerModel, TheListsMoveChildrenAndReportMisuse)
{
    for (const ListCase& c : kListCases)
    {
        SCOPED_TRACE(c.name);
        OBJ_GameObject* spawner = OneTemplate();
        AI_Instance* self = AI_InstanceOfObject(spawner);
        const ObjRef a = RefOf(Plain());
        const ObjRef b = RefOf(Plain());
        const ObjRef kept = RefOf(Plain());
        S::fn_Child_Add(RefOf(spawner), a);
        S::fn_Child_Add(RefOf(spawner), b);
        S::fn_Child_AddReference(RefOf(spawner), kept);
        // The set-up calls may have reported something; only the tested call counts.
        m_diagnostics.clear();
        c.call(RefOf(spawner), c.useNull ? kNoObject : a);
        EXPECT_EQ(Get(self, S::mi_ChildCount), c.liveAfter);
        EXPECT_EQ(Get(self, S::mi_ReferenceCount), c.keptAfter);
        // The children fill the array from index 0 without gaps, so the entry at the count is the
        // first free one.
        EXPECT_EQ(GetAt(self, S::mao_Children, c.liveAfter), kNoObject) << "the vacated entry is cleared";
        if (c.text)
        {
            EXPECT_TRUE(Reported(c.text));
        }
        else
        {
            EXPECT_TRUE(m_diagnostics.empty());
        }
        if (c.liveAfter == 1)
        {
            // B was at index 1 and moves down to 0. The order of the list is therefore not kept,
            // and an index held across a removal may name another child.
            EXPECT_EQ(GetAt(self, S::mao_Children, 0), b) << "the last entry fills the hole";
        }
    }
}

TEST_F(SpawnerModel, TheListsHoldFiveChildrenAndTenReferences)
{
    OBJ_GameObject* spawner = OneTemplate();
    AI_Instance* self = AI_InstanceOfObject(spawner);
    // One more than fits in each list: the sixth child and the eleventh reference are turned away
    // with a report, and the counts stay at the limit.
    for (int i = 0; i < 6; ++i)
    {
        S::fn_Child_Add(RefOf(spawner), RefOf(Plain()));
    }
    for (int i = 0; i < 11; ++i)
    {
        S::fn_Child_AddReference(RefOf(spawner), RefOf(Plain()));
    }
    EXPECT_EQ(Get(self, S::mi_ChildCount), 5);
    EXPECT_EQ(Get(self, S::mi_ReferenceCount), 10);
    EXPECT_TRUE(Reported("AI Error: There are too many actor in the spawner. Slow down the spawning count"));
    EXPECT_TRUE(Reported("AI Error: There are too many actor in the Rewind Buffer. Slow down the spawning count"));
}

// With divisor 4 the quotient counts the kills before the current one: threshold 1 fires on the fifth kill,
// threshold 2 on the ninth, each once.
TEST_F(SpawnerModel, ThresholdsFireOnceWhenTheQuotientOfThePastKillsReachesThem)
{
    OBJ_GameObject* spawner = OneTemplate();
    AI_Instance* self = AI_InstanceOfObject(spawner);
    OBJ_GameObject* receiver = Receiver();
    // The fifth kill has four before it, 4 / 4 = 1; the ninth has eight, 8 / 4 = 2. The run goes
    // on to the twelfth, where 11 / 4 is still 2, to show that a threshold doesn't fire again.
    Set(self, S::mi_ThresholdDivisor, 4);
    SetAt(self, S::maf_KillThresholds, 0, 1.0f);
    SetAt(self, S::maf_KillThresholds, 1, 2.0f);
    SetAt(self, S::mao_ThresholdReceivers, {0, 1}, RefOf(receiver));
    SetAt(self, S::mao_ThresholdReceivers, {1, 0}, RefOf(receiver));
    std::vector<int> firedOn;
    for (int kill = 1; kill <= 12; ++kill)
    {
        const ObjRef child = RefOf(Plain());
        S::fn_Child_Add(RefOf(spawner), child);
        // A second child stays alive, so the kill under test never empties the list.
        S::fn_Child_Add(RefOf(spawner), RefOf(Plain()));
        // The receiver's log keeps growing, so a message for this kill shows up as a longer log.
        const std::size_t before = Received().size();
        S::fn_Msg_ChildActorKilled(RefOf(spawner), child);
        Frame();
        if (Received().size() > before)
        {
            firedOn.push_back(kill);
            EXPECT_EQ(Received().back().message.id, 110);
            EXPECT_EQ(Received().back().message.sender, RefOf(spawner));
        }
        // Each round leaves one child behind. Without this reset the list of five would fill up
        // before the twelfth kill.
        Set(self, S::mi_ChildCount, 0);
    }
    EXPECT_EQ(firedOn, (std::vector<int>{5, 9}));
}

// One request made by a level script: the spawner's state, the layout and actor asked for, and the
// refusal expected.
struct RequestCase
{
    const char* name;
    std::int32_t managerControlled;
    std::int32_t children;
    std::int32_t respawnZone;
    std::int32_t layout;
    std::int32_t actorIndex;
    const char* text; // null: accepted
};

// Each refused row spoils one condition and leaves the others good. The spawner's single template
// is in layout 0, so a request for actor 0 of layout 1 is within bounds but finds a null template.
constexpr RequestCase kRequestCases[] = {
    {"accepted", 0, 0, 0, 0, 0, nullptr},
    {"manager-controlled", 1, 0, 0, 0, 0,
     "Spawner: Cannot request an Actor Generation. The Spawner IS controlled by a Spawner Manager"},
    {"four children", 0, 4, 0, 0, 0, "Spawner: Too Many Enemies Actors: Spawner Is FULL, Check Array Size."},
    {"five children pass the full test", 0, 5, 0, 0, 0, nullptr},
    {"a respawning zone", 0, 0, 1, 0, 0, "Spawner: The Spawner CANNOT be used as a Spawning zone"},
    {"layout 3", 0, 0, 0, 3, 0, "Spawner: The Layout access is out of bound"},
    {"actor -1", 0, 0, 0, 0, -1, "Spawner: The Actor access is out of bound"},
    {"no template", 0, 0, 0, 1, 0, "Spawner: The Actor is NULL. We cannot use it"},
};

TEST_F(SpawnerModel, ALevelScriptsRequestIsCheckedInOrder)
{
    for (const RequestCase& c : kRequestCases)
    {
        SCOPED_TRACE(c.name);
        OBJ_GameObject* spawner = OneTemplate();
        AI_Instance* self = AI_InstanceOfObject(spawner);
        Set(self, S::mi_ManagerControlled, c.managerControlled);
        // Only the count is written, no child is listed: the full test goes by the number alone.
        Set(self, S::mi_ChildCount, c.children);
        Set(self, S::mi_RespawnZone, c.respawnZone);
        const ObjRef where = RefOf(Plain());
        m_diagnostics.clear();
        S::fn_RequestActor(RefOf(spawner), c.layout, c.actorIndex, where);
        // An accepted request arms the spawner at once, with no start message; a refused one must
        // leave it unarmed.
        EXPECT_EQ((Flags(spawner) & S::kArmed) != 0, c.text == nullptr);
        if (c.text)
        {
            EXPECT_TRUE(Reported(c.text));
        }
        else
        {
            // The caller's location replaces the one stored for that actor and layout, so the
            // actor appears where the script asked.
            EXPECT_EQ(GetAt(self, S::mao_Locations, {c.actorIndex, c.layout}), where);
        }
    }
}

// What the actor is ordered to go to. Spawner stands for a null target reference, not for a
// reference to the spawner itself.
enum class Target
{
    Spawner,
    Cinematic,
    Other,
};

// The handle is looked up by its name in the cinematic's variable table, so renaming that variable
// breaks this test.
const auto kCinematicActors = ArrayOf<ObjRef>(Cinematic::kVars, "mao_Actors");

// One generated actor with its target and order settings, and the fields expected in the order it
// receives on arrival.
struct OrderCase
{
    const char* name;
    Target target;
    std::int32_t targetIsSpawner;
    // Counted from 1, with 0 for none: slot 3 fills index 2 of the cinematic's array.
    std::int32_t cinematicSlot;
    // With the spawner as the target, -1 means that no order is sent. With a cinematic or another
    // object the order goes out all the same.
    std::int32_t orderInt;
    bool sent;
    // Expected in vec1.y: 1 when the spawner itself is the target, otherwise 0.
    float y;
    float mode;
    std::int32_t actorSlot; // the cinematic's slot the child fills, -1: none
};

// Mode A and mode B are both set: the mode is 3 with the spawner flag, 2 without.
constexpr OrderCase kOrderCases[] = {
    {"the spawner as the target", Target::Spawner, 1, 0, 0, true, 1.0f, 3.0f, -1},
    {"no wait, no order", Target::Spawner, 1, 0, -1, false, 0.0f, 0.0f, -1},
    {"a cinematic slot", Target::Cinematic, 0, 3, -1, true, 0.0f, 2.0f, 2},
    {"a cinematic without a slot is refused slot -1", Target::Cinematic, 1, 0, 4, true, 0.0f, 3.0f, -1},
    {"another object", Target::Other, 0, 1, -1, true, 0.0f, 2.0f, -1},
};

TEST_F(SpawnerModel, TheArrivalOrderCarriesTheActorsOrderFields)
{
    // Loaded before the first key resolution of the world generation, as a level's objects are.
    const ObjRef cinematic = RefOf(Actor(Cinematic::kModel, false));
    for (const OrderCase& c : kOrderCases)
    {
        SCOPED_TRACE(c.name);
        // Built without the start-up events, because the order fields have to be set before init
        // and start are raised below.
        OBJ_GameObject* spawner = Spawner({Template()}, {Location({3.0f, 4.0f, 0.0f})}, false);
        AI_Instance* self = AI_InstanceOfObject(spawner);
        const ObjRef orderObject = RefOf(Plain());
        const ObjRef target = c.target == Target::Cinematic ? cinematic
                              : c.target == Target::Other   ? RefOf(Plain())
                                                            : kNoObject;
        Set(self, S::mo_Target, target);
        Set(self, S::mi_TargetIsSpawner, c.targetIsSpawner);
        Set(self, S::mi_OrderModeA, 1);
        Set(self, S::mi_OrderModeB, 1);
        SetAt(self, S::mai_CinematicSlot, 0, c.cinematicSlot);
        SetAt(self, S::mai_ActorOrderInt, 0, c.orderInt);
        SetAt(self, S::mai_ActorOrderValue, 0, 6);
        SetAt(self, S::maf_ActorOrderFloat, 0, 2.5f);
        SetAt(self, S::maf_ActorAnimFrequency, 0, 1.25f);
        SetAt(self, S::mao_ActorOrderObject, 0, orderObject);
        AI_RaiseEvent(spawner, kEventInit);
        AI_RaiseEvent(spawner, kEventStart);
        m_diagnostics.clear();
        AI_Msg_SendId(spawner, 110, 0);
        // The first frame takes the start message and arms the spawner; the second makes the
        // actor.
        Frames(2);
        const std::vector<ObjRef> children = Children(spawner);
        ASSERT_EQ(children.size(), 1u);
        OBJ_GameObject* child = ObjectOf(children[0]);
        const int at = AI_Msg_FindIndex(child, S::kMsgCommand, S::kArrivalOrder);
        ASSERT_EQ(at >= 0, c.sent);
        // Slot 0 becomes index 0 - 1 = -1. The array write is refused with this text, yet the
        // order is still sent.
        const bool refused = Reported("index outside its array");
        EXPECT_EQ(refused, c.target == Target::Cinematic && c.actorSlot == -1);
        if (c.actorSlot >= 0)
        {
            EXPECT_EQ(GetAt(InstanceOf(cinematic), kCinematicActors, c.actorSlot), children[0]);
            // The one cinematic serves all the rows, so the filled slot is emptied again for the
            // next one.
            SetAt(InstanceOf(cinematic), kCinematicActors, c.actorSlot, kNoObject);
        }
        if (!c.sent)
        {
            // With no message queued the index is negative, and there is nothing to read.
            continue;
        }
        const AI_Message order = *AI_Msg_GetAt(child, at);
        EXPECT_EQ(order.sender, RefOf(spawner)) << "no link: the spawner sends it";
        EXPECT_EQ(order.object, orderObject);
        // The integer 6 set above travels as a float in the vector.
        EXPECT_EQ(order.vec1.x, 6.0f);
        EXPECT_EQ(order.vec1.y, c.y);
        EXPECT_EQ(order.vec1.z, c.mode);
        // Only an order with the spawner as its target carries a place, that of the child itself;
        // for the other targets the vector stays zero.
        const MATH_Vector arrival = c.target == Target::Spawner ? PositionOf(children[0]) : MATH_Vector{};
        EXPECT_EQ(order.vec2.x, arrival.x);
        EXPECT_EQ(order.vec2.y, arrival.y);
        EXPECT_EQ(order.f1, 2.5f);
        EXPECT_EQ(order.f2, 1.25f);
        EXPECT_EQ(order.i2, c.orderInt);
    }
}

TEST_F(SpawnerModel, TheGenerationMakesNothingForANullLocationAndGoesOn)
{
    // Template and location are paired by index. The first pair has no location and yields only a
    // diagnostic; the second must still produce its actor at x = 4.
    OBJ_GameObject* spawner = Spawner({Template(), Template()}, {kNoObject, Location({4.0f, 0.0f, 0.0f})});
    AI_Msg_SendId(spawner, 110, 0);
    Frames(2);
    const std::vector<ObjRef> children = Children(spawner);
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(PositionOf(children[0]).x, 4.0f);
    EXPECT_TRUE(Reported("Enemies_Spawner::bhv_Generate: the location is null"));
}

} // namespace enemies_spawner_test
