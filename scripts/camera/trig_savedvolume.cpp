/*
 * Keeps a switchable trigger object whose on state is stored in an instance record. At start the
 * stored state is read back into mb_On, which decides whether the object's item is added to the
 * world or removed. Messages can then switch it on, store the state or remove the item, and the
 * end and save procedures store the state too. The procedures share the instance's variables:
 * mb_On is the current state, mb_WasOn the one settled at start, which decides about removal at
 * the end.
 */
#include "scripts/camera/trig_savedvolume_model.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/airecord.h"
#include "engine/ai/natives/aiworld.h"
#include "engine/world/gameobject.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/global.h"
#include "scripts/camera/universe_model.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/io_manager_model.h"

namespace scripts::Trig_SavedVolume
{
namespace
{
constexpr std::int32_t kNone = -1;
constexpr int kMessageTrack = 0;
constexpr std::int32_t kMsgOn = 110;
constexpr std::int32_t kMsgOff = 111;
// Used both ways: incoming with 206 in i1 it means on, outgoing with 278 in i1 it is the report to
// the IO manager.
constexpr std::int32_t kMsgEvent = 2;
constexpr std::int32_t kEventOn = 206;
constexpr std::int32_t kMsgSave = 7;
constexpr std::int32_t kSaveNow = 1;
constexpr std::int32_t kIOReport = 278;
constexpr float kReportDelay = 0.1f;
constexpr std::int32_t kRecordHasValue = 32;
constexpr std::int32_t kExtendedListening = 0x4000;
// One more than the eight mai_Values, since SwitchOn puts the Global key after them. A longer
// array needs a higher count here, or that last write runs past the buffer.
constexpr std::uint32_t kRecordValues = 9;
constexpr auto kIOManagerPresent = VarOf<std::int32_t>(Universe::kVars, "Univ_IOManagerPresent");

// The order must match the KeySpec list in Keys(), which is indexed by these values.
enum Slot : std::size_t
{
    kIOManager,
    kGlobal,
    kSlots,
};

KeyCache<kSlots>& Keys()
{
    static KeyCache<kSlots> keys(
        {KeySpec{type::Object, IO_Manager::kObjectKey}, KeySpec{type::Object, Global::kObjectKey}});
    keys.Refresh();
    return keys;
}

bool IOManagerPresent()
{
    return Get(camera::GameState(), kIOManagerPresent) != 0;
}

void SwitchOn(OBJ_GameObject* object, AI_Instance* self)
{
    std::int32_t values[kRecordValues] = {};
    for (std::uint32_t i = 0; i < mai_Values.count; ++i)
    {
        values[i] = GetAt(self, mai_Values, static_cast<std::int32_t>(i));
    }
    values[mai_Values.count] = static_cast<std::int32_t>(Keys()[kGlobal]);
    AI_Wor_AddItem(object, static_cast<std::int32_t>(Get(self, mo_Target)), Get(self, mi_Value), values,
                   static_cast<std::int32_t>(kRecordValues), static_cast<std::int32_t>(Get(self, mo_Other)));
    // The description gives this track to the message function, so switching on also ends the
    // message polling.
    AI_Flow_StopTrack(kMessageTrack);
    AI_Obj_ChangeIdentityFlags(object, 0, static_cast<std::int32_t>(OBJ_ID_MESSAGE_QUEUE));
    AI_Obj_ChangeExtendedBits(object, 0, kExtendedListening);
}

// A key of -1 means nothing is stored. SetValue takes no key, so Attach has to select the record
// first.
void Save(AI_Instance* self)
{
    const std::int32_t key = Get(self, mi_RecordKey);
    if (key != kNone)
    {
        AI_InstRec_Attach(key);
        AI_InstRec_SetValue(Get(self, mb_On) != 0 ? 1 : 0);
    }
}
} // namespace

int bhv_Start()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    KeyCache<kSlots>& keys = Keys();
    if (IOManagerPresent())
    {
        IO_Manager::fn_RegisterIO(keys[kIOManager], RefOf(object), Get(self, mi_IOValue));
    }
    AI_Msg_EnableReceive(object);
    const std::int32_t key = Get(self, mi_RecordKey);
    // The tests must run in this order: the flag and value calls take no key and rely on the
    // record Find has just selected. Bit 0 carries the state, so a stored 1 switches on; a stored
    // 0 or a missing record leaves mb_On as it is.
    if (key != kNone && AI_InstRec_Find(key) != 0 && AI_InstRec_TestFlags(kRecordHasValue) != 0 &&
        (AI_InstRec_GetValue() & 1) != 0)
    {
        Set(self, mb_On, 1);
    }
    if (Get(self, mi_IOValue) != kNone)
    {
        AI_Message report{};
        report.id = kMsgEvent;
        report.i1 = kIOReport;
        report.i2 = Get(self, mi_IOValue);
        AI_Msg_SendDelayed(keys.Object(kIOManager), &report, kReportDelay);
    }
    // Taken after the restore, so it includes a state read from the record.
    Set(self, mb_WasOn, Get(self, mb_On));
    if (Get(self, mb_On) != 0)
    {
        SwitchOn(object, self);
    }
    else
    {
        AI_Wor_RemoveItem(object);
    }
    return kGoOn;
}

int bhv_Messages()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const std::int32_t key = Get(self, mi_RecordKey);
    if (key != kNone && key != AI_Obj_GetKey(object))
    {
        Diag_Hook("Trig_SavedVolume : its record key is not its own.");
    }
    ForEachMessage(object,
                   [&](const AI_Message& message)
                   {
                       if (message.id == kMsgOn || (message.id == kMsgEvent && message.i1 == kEventOn))
                       {
                           Set(self, mb_On, 1);
                           SwitchOn(object, self);
                       }
                       else if (message.id == kMsgSave && message.i1 == kSaveNow)
                       {
                           Save(self);
                       }
                       else if (message.id == kMsgOff)
                       {
                           AI_Wor_RemoveItem(object);
                       }
                   });
    AI_Obj_ChangeExtendedBits(object, 0, kExtendedListening);
    return kGoOn;
}

int bhv_End()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    if (IOManagerPresent())
    {
        IO_Manager::fn_UnregisterIO(Keys()[kIOManager], RefOf(object));
    }
    Save(self);
    // An object that started off has its item removed, even if a message switched it on since.
    // Example: it starts with 0, message 110 sets mb_On to 1, Save stores 1 and the item goes; the
    // next start restores 1, so mb_WasOn is 1 and that end leaves the item in place.
    if (Get(self, mb_WasOn) == 0)
    {
        AI_Wor_RemoveItem(object);
    }
    return kGoOn;
}

int bhv_Save()
{
    Save(AI_CurInstance);
    return kGoOn;
}

} // namespace scripts::Trig_SavedVolume
