/*
 * Runs a puzzle of three contacts as a chain of functions on track 2. bhv_Start loads which
 * contacts are made, places the objects and starts the scan. A contact found by bhv_Scan leads to
 * bhv_AnswerWait, which attaches the mover to its target once the answer has come, and then to
 * bhv_ReleaseWait, which detaches it and returns to the scan. bhv_Messages raises the flags these
 * waits poll, and saves at a checkpoint. mi_Current carries the contact from the scan to the
 * waits, and mi_Made holds one bit for each contact made.
 */
#include "scripts/levels/sunkenhall400.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/airun.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/levels.h"
#include "scripts/objects/io_mover.h"
#include "scripts/objects/protocol.h"
#include "scripts/objects/savedrecord.h"

namespace scripts::SunkenHall400
{
namespace
{
// The contact that bhv_AnswerWait and bhv_ReleaseWait work on, set by the scan before it hands
// over.
constexpr auto mi_Current = VarOf<std::int32_t>(kVars, "mi_Current");
constexpr auto mb_Answered = VarOf<std::int32_t>(kVars, "mb_Answered");
// Bit i stands for contact i, so 5 means that contacts 0 and 2 are made and 7 that all three are.
// This is the value saved under the owner key.
constexpr auto mi_Made = VarOf<std::int32_t>(kVars, "mi_Made");
// Raised by the message track and cleared before each wait starts, so a release that came earlier
// does not count.
constexpr auto mb_Release = VarOf<std::int32_t>(kVars, "mb_Release");
// Shares its index with mao_FinaleObjects and mai_Axes: one delay, one axis code and one object
// for each finale object.
constexpr auto maf_ObjectDelays = RunOf<float>(kVars, "maf_ObjectDelays");
constexpr auto mai_Axes = RunOf<std::int32_t>(kVars, "mai_Axes");
constexpr auto mao_Sectors = RunOf<ObjRef>(kVars, "mao_Sectors");
// Entry i goes with entry i of mao_Receivers and maf_MessageDelays to make up one finale message.
constexpr auto mai_MessageIds = RunOf<std::int32_t>(kVars, "mai_MessageIds");
constexpr auto mao_MadeSwitches = RunOf<ObjRef>(kVars, "mao_MadeSwitches");
constexpr auto mf_BaseDrop = VarOf<float>(kVars, "mf_BaseDrop");
constexpr auto mao_FinaleObjects = RunOf<ObjRef>(kVars, "mao_FinaleObjects");
constexpr auto mao_Targets = RunOf<ObjRef>(kVars, "mao_Targets");
// Not configured but worked out by bhv_Setup from maf_Radius and maf_Reduction, so it must not be
// read before set-up.
constexpr auto maf_RadiusSq = RunOf<float>(kVars, "maf_RadiusSq");
constexpr auto mao_MadeEvents = RunOf<ObjRef>(kVars, "mao_MadeEvents");
// Set once the finale objects are awake, and keeps later scans from running the finale again. It
// is not part of the saved value.
constexpr auto mb_FinaleDone = VarOf<std::int32_t>(kVars, "mb_FinaleDone");
constexpr auto mao_FixedEvents = RunOf<ObjRef>(kVars, "mao_FixedEvents");
constexpr auto mk_owner = VarOf<std::int32_t>(kVars, "mk_owner");
constexpr auto mao_Movers = RunOf<ObjRef>(kVars, "mao_Movers");
constexpr auto mo_Base = VarOf<ObjRef>(kVars, "mo_Base");
constexpr auto maf_Radius = RunOf<float>(kVars, "maf_Radius");
constexpr auto maf_Reduction = RunOf<float>(kVars, "maf_Reduction");
constexpr auto mao_Receivers = RunOf<ObjRef>(kVars, "mao_Receivers");
constexpr auto maf_MessageDelays = RunOf<float>(kVars, "maf_MessageDelays");

// Sent to the main actor when a contact is made. The reply expected is kEventAnswer, without which
// bhv_AnswerWait does not go on.
constexpr std::int32_t kEventContactMade = 274;
constexpr std::int32_t kEventAnswer = 275;
constexpr float kAside = 0.6f;

// Accepts 0 to 2. The controllers call it before they use the index on the runs, so -1 or 3 ends
// in a diagnostic and not in a read.
bool ValidContact(std::int32_t i)
{
    return i >= 0 && i < static_cast<std::int32_t>(kContacts);
}

// The track-2 function of the key.
void OnTrack2(std::uint32_t key)
{
    // The order of these entries must match the slots chosen below: 0 scan, 1 release wait, 2
    // answer wait.
    static KeyCache keys({KeySpec{type::Function, kScanKey}, KeySpec{type::Function, kReleaseWaitKey},
                          KeySpec{type::Function, kAnswerWaitKey}});
    keys.Refresh();
    // Any key other than the first two picks the answer wait, so callers may pass only the three
    // keys listed above.
    const int slot = key == kScanKey ? 0 : key == kReleaseWaitKey ? 1 : 2;
    AI_Flow_SwitchTrack(2, keys.Function(slot));
}

// The offset of an axis code: 0 -x, 1 +x, 2 -y, 3 +y; other codes leave the object.
MATH_Vector AsideOf(std::int32_t axis)
{
    // Moves along one axis by kAside: code 1 takes an object from x 10.0 to 10.6. An unlisted code
    // gives a zero offset.
    switch (axis)
    {
    case 0:
        return {-kAside, 0.0f, 0.0f};
    case 1:
        return {kAside, 0.0f, 0.0f};
    case 2:
        return {0.0f, -kAside, 0.0f};
    case 3:
        return {0.0f, kAside, 0.0f};
    default:
        return {};
    }
}
} // namespace

// Sets flags and leaves the actions to track 2, so a message does not itself move the puzzle on.
int bhv_Messages()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef model = RefOf(AI_CurObject);
    ForEachMessage(AI_CurObject,
                   [&](const AI_Message& message)
                   {
                       const bool event = message.id == objects::kMsgEvent;
                       // An off event counts as a release just as an on event does.
                       if (message.id == objects::kMsgSwitchOn ||
                           (event && (message.i1 == objects::kEventOn || message.i1 == objects::kEventOff)))
                       {
                           Set(self, mb_Release, 1);
                       }
                       else if (event && message.i1 == kEventAnswer)
                       {
                           Set(self, mb_Answered, 1);
                       }
                       else if (message.id == objects::kMsgNotify && message.i1 == objects::kNotifyCheckpoint)
                       {
                           fn_Contact_Save(model);
                       }
                   });
    return kGoOn;
}

// Prepares the squares once so that the scan can compare squared distances without a square root.
int bhv_Setup()
{
    AI_Instance* self = AI_CurInstance;
    for (std::uint32_t i = 0; i < kContacts; ++i)
    {
        // The reduction narrows the radius: 2.0 less 0.5 gives 1.5, stored as 2.25. It should stay
        // below the radius, because squaring drops the sign.
        const float r = GetAt(self, maf_Radius, i) - GetAt(self, maf_Reduction, i);
        SetAt(self, maf_RadiusSq, i, r * r);
    }
    AI_Msg_EnableReceive(AI_CurObject);
    return kGoOn;
}

int bhv_Start()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef model = RefOf(AI_CurObject);
    for (std::uint32_t i = 0; i < kContacts; ++i)
    {
        // Reports a contact that has just one of its two objects. A contact with neither passes
        // this check, but the scan cannot make it, and the finale needs all three bits.
        if ((GetAt(self, mao_Targets, i) == kNoObject) != (GetAt(self, mao_Movers, i) == kNoObject))
        {
            Diag_Hook("");
        }
    }
    if (Get(self, mo_Base) == kNoObject)
    {
        Diag_Hook("");
    }
    // Cleared before the load, because fn_Contact_Load changes nothing when there is no record.
    Set(self, mi_Made, 0);
    fn_Contact_Load(model);
    // Runs whether or not a record was loaded, so the finale objects start out moved aside and
    // inactive each time.
    fn_Contact_PlaceObjects(model);
    Set(self, mb_Release, 0);
    OnTrack2(kScanKey);
    return kGoOn;
}

// Looks at each contact whose bit is not set yet. Made contacts are skipped, so their events are
// not sent twice.
int bhv_Scan()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef model = RefOf(AI_CurObject);
    bool allMade = true;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kContacts); ++i)
    {
        if (Get(self, mi_Made) & (1 << i))
        {
            continue;
        }
        // Cleared even if this contact is made in this very pass. With mi_Made at 3, making
        // contact 2 gives 7, but the finale waits for a later scan, after the answer and the
        // release.
        allMade = false;
        std::int32_t made = 0;
        fn_Contact_IsMade(model, &made, GetAt(self, mao_Movers, i), GetAt(self, mao_Targets, i), i);
        if (!made)
        {
            continue;
        }
        // The bit is set before the answer and the release, so a save made during the waits
        // already counts the contact as made.
        Set(self, mi_Made, Get(self, mi_Made) | (1 << i));
        fn_ContactExtraController(model, i);
        Set(self, mi_Current, i);
        objects::SendEvent(model, kMainActor, kEventContactMade);
        // Drops an answer left from an earlier contact, which would end the new wait at once.
        Set(self, mb_Answered, 0);
        OnTrack2(kAnswerWaitKey);
    }
    // Both calls belong together: just the second sets mb_FinaleDone, so the messages alone would
    // be sent again on the next scan.
    if (allMade && !Get(self, mb_FinaleDone))
    {
        fn_Contact_SendFinaleMessages(model);
        fn_Contact_WakeFinaleObjects(model);
    }
    return kGoOn;
}

// Returns without a change on each run until bhv_Messages has raised mb_Answered.
int bhv_AnswerWait()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef model = RefOf(AI_CurObject);
    if (!Get(self, mb_Answered))
    {
        return kGoOn;
    }
    const std::int32_t i = Get(self, mi_Current);
    OBJ_GameObject* mover = ObjectOf(GetAt(self, mao_Movers, i));
    OBJ_GameObject* target = ObjectOf(GetAt(self, mao_Targets, i));
    if (mover && target)
    {
        // From here the mover hangs on its target, until bhv_ReleaseWait detaches it.
        AI_Obj_AttachToFather(mover, target);
    }
    if (mover)
    {
        AI_Msg_SendFull(mover, objects::kMsgSwitchOff, AI_CurObject, nullptr, {}, {}, 0.0f, 0.0f, objects::kMsgBoxLeave,
                        2);
    }
    fn_ContactController(model, i);
    objects::SendEvent(model, Get(self, mo_Base), objects::kEventOn);
    // Cleared just before the switch, so bhv_ReleaseWait reacts only to a release that arrives
    // from now on.
    Set(self, mb_Release, 0);
    OnTrack2(kReleaseWaitKey);
    return kGoOn;
}

// Ends a contact's turn: frees the mover, switches on the contact's sector if it has one, and lets
// the scan look for the next contact.
int bhv_ReleaseWait()
{
    AI_Instance* self = AI_CurInstance;
    if (!Get(self, mb_Release))
    {
        return kGoOn;
    }
    const std::int32_t i = Get(self, mi_Current);
    if (OBJ_GameObject* mover = ObjectOf(GetAt(self, mao_Movers, i)))
    {
        AI_Obj_DetachFromFather(mover);
    }
    if (GetAt(self, mao_Sectors, i) != kNoObject)
    {
        levels::fn_Sector_SwitchOn(GetAt(self, mao_Sectors, i));
    }
    OnTrack2(kScanKey);
    return kGoOn;
}

// Takes up a pending release by clearing it and going back to the scan. Unlike bhv_ReleaseWait it
// detaches no mover and switches on no sector.
int bhv_ReleaseReset()
{
    AI_Instance* self = AI_CurInstance;
    if (Get(self, mb_Release))
    {
        Set(self, mb_Release, 0);
        OnTrack2(kScanKey);
    }
    return kGoOn;
}

int bhv_Save()
{
    fn_Contact_Save(RefOf(AI_CurObject));
    return kGoOn;
}

// Called by bhv_AnswerWait after the mover is attached, whereas fn_ContactExtraController runs as
// soon as the scan finds the contact.
void fn_ContactController(ObjRef model, std::int32_t i)
{
    Procedure frame(model, kModel);
    if (!ValidContact(i))
    {
        Diag_Hook("Error - 400_SunkenHall.mdl - fn_ContactController -  Invalid contact index.");
        return;
    }
    if (const AI_Instance* self = frame.instance())
    {
        objects::SendEvent(frame.self(), GetAt(self, mao_FixedEvents, i), objects::kEventOn);
    }
}

void fn_ContactExtraController(ObjRef model, std::int32_t i)
{
    Procedure frame(model, kModel);
    if (!ValidContact(i))
    {
        Diag_Hook("Error - 400_SunkenHall.mdl - fn_ContactExtraController -  Invalid contact index.");
        return;
    }
    if (const AI_Instance* self = frame.instance())
    {
        objects::SendEvent(frame.self(), GetAt(self, mao_MadeEvents, i), objects::kEventOn);
        if (OBJ_GameObject* to = ObjectOf(GetAt(self, mao_MadeSwitches, i)))
        {
            // The second receiver gets a plain switch-on message instead of an event, and is left
            // out when the entry is empty.
            AI_Msg_SendId(to, objects::kMsgSwitchOn, 0);
        }
    }
}

// Compares squared distances in x and y and ignores height. With a stored 2.25, offsets of 1.0 and
// 1.0 give 2.0 and count as made, while a distance equal to the radius does not. The index is not
// checked here, so the caller must pass 0 to 2.
void fn_Contact_IsMade(ObjRef model, std::int32_t* out, ObjRef mover, ObjRef target, std::int32_t i)
{
    Procedure frame(model, kModel);
    const AI_Instance* self = frame.instance();
    *out = 0;
    // Done before the positions are read. A missing object leaves the result at 0.
    if (!self || !ObjectOf(mover) || !ObjectOf(target))
    {
        return;
    }
    const MATH_Vector a = PositionOf(mover);
    const MATH_Vector b = PositionOf(target);
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    *out = dx * dx + dy * dy < GetAt(self, maf_RadiusSq, i) ? 1 : 0;
}

void fn_Contact_SendFinaleMessages(ObjRef model)
{
    Procedure frame(model, kModel);
    const AI_Instance* self = frame.instance();
    for (std::uint32_t i = 0; self && i < kFinaleMessages; ++i)
    {
        AI_Message message;
        // Resets the message first, as only sender, object and id are filled in below.
        AI_Msg_Reset(&message);
        message.sender = frame.self();
        message.object = kMainActor;
        message.id = GetAt(self, mai_MessageIds, i);
        objects::SendAfter(ObjectOf(GetAt(self, mao_Receivers, i)), message, GetAt(self, maf_MessageDelays, i));
    }
}

// Undoes what fn_Contact_PlaceObjects did to the update and activation state, and sends each
// object an on event after its own delay. The objects are not moved back here.
void fn_Contact_WakeFinaleObjects(ObjRef model)
{
    Procedure frame(model, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    for (std::uint32_t i = 0; i < kFinaleObjects; ++i)
    {
        OBJ_GameObject* object = ObjectOf(GetAt(self, mao_FinaleObjects, i));
        if (!object)
        {
            continue;
        }
        objects::SendAfter(object, objects::EventMessage(frame.self(), objects::kEventOn, 0),
                           GetAt(self, maf_ObjectDelays, i));
        AI_Obj_SetUpdateDisabled(object, 0);
        AI_Obj_SetDeactivated(object, 0);
    }
    // Set even when all entries are empty, so the finale still counts as done.
    Set(self, mb_FinaleDone, 1);
}

// Lowers the base and moves the finale objects aside, each step reading the present position, so a
// second call would shift them once more.
void fn_Contact_PlaceObjects(ObjRef model)
{
    Procedure frame(model, kModel);
    const AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    if (OBJ_GameObject* base = ObjectOf(Get(self, mo_Base)))
    {
        MATH_Vector at{};
        AI_Obj_GetPosition(base, &at);
        at.z -= Get(self, mf_BaseDrop);
        AI_Obj_SetPosition(base, at);
        // Recorded after the move, so the lowered place becomes the base's start. Recording before
        // it would keep the old height.
        IO_Mover::fn_RecordStartPositions(Get(self, mo_Base));
    }
    for (std::uint32_t i = 0; i < kFinaleObjects; ++i)
    {
        OBJ_GameObject* object = ObjectOf(GetAt(self, mao_FinaleObjects, i));
        if (!object)
        {
            continue;
        }
        MATH_Vector at{};
        AI_Obj_GetPosition(object, &at);
        const MATH_Vector aside = AsideOf(GetAt(self, mai_Axes, i));
        AI_Obj_SetPosition(object, {at.x + aside.x, at.y + aside.y, at.z + aside.z});
        IO_Mover::fn_RecordStartPositions(GetAt(self, mao_FinaleObjects, i));
        // The object stays inactive until fn_Contact_WakeFinaleObjects clears both settings.
        AI_Obj_SetUpdateDisabled(object, 1);
        AI_Obj_SetDeactivated(object, 1);
    }
}

// Reached by the checkpoint notice and by the save event. It writes just mi_Made, and nothing
// without an owner key.
void fn_Contact_Save(ObjRef model)
{
    Procedure frame(model, kModel);
    const AI_Instance* self = frame.instance();
    if (self && Get(self, mk_owner) != objects::kNone)
    {
        objects::SaveValue(Get(self, mk_owner), "", Get(self, mi_Made));
    }
}

// Leaves mi_Made untouched without an instance, an owner key or a stored value.
void fn_Contact_Load(ObjRef model)
{
    Procedure frame(model, kModel);
    AI_Instance* self = frame.instance();
    std::int32_t made = 0;
    if (self && Get(self, mk_owner) != objects::kNone && objects::LoadValue(Get(self, mk_owner), "", &made))
    {
        Set(self, mi_Made, made);
    }
}

} // namespace scripts::SunkenHall400
