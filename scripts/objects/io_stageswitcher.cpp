/*
 * Shows one of up to four objects and disables the update of the others, on request by message.
 * Set-up installs the message function on track 0, registers the switcher with the manager under
 * its id and then sends a delayed announcement with the same id. Messages end in fn_ShowStage,
 * which can also be called directly, and removal takes the switcher off the manager again.
 */
#include "scripts/objects/io_stageswitcher.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/protocol.h"

namespace scripts::IO_StageSwitcher
{
namespace
{
constexpr auto mi_IOId = VarOf<std::int32_t>(kVars, "mi_IOId");
constexpr auto mao_Stages = RunOf<ObjRef>(kVars, "mao_Stages");

// The fourth stage value is the third stage's second name.
constexpr std::int32_t kSecondNameOfTwo = 4;
} // namespace

int bhv_Messages()
{
    const ObjRef switcher = RefOf(AI_CurObject);
    ForEachMessage(AI_CurObject,
                   [&](const AI_Message& message)
                   {
                       if (message.id == objects::kMsgSwitchOn)
                       {
                           fn_ShowStage(switcher, message.i1);
                       }
                   });
    return kGoOn;
}

int bhv_Init()
{
    static KeyCache messages({KeySpec{type::Function, kMessagesKey}});
    messages.Refresh();
    const ObjRef switcher = RefOf(AI_CurObject);
    AI_Flow_SwitchTrack(0, messages.Function(0));
    // Registration is skipped when the manager is not ready, but the announcement below is made
    // either way.
    if (IO_Manager::Ready())
    {
        IO_Manager::fn_RegisterIO(IO_Manager::Object(), switcher, Get(AI_CurInstance, mi_IOId));
    }
    fn_Request(switcher);
    return kGoOn;
}

int bhv_Unregister()
{
    if (IO_Manager::Ready())
    {
        IO_Manager::fn_UnregisterIO(IO_Manager::Object(), RefOf(AI_CurObject));
    }
    return kGoOn;
}

void fn_ShowStage(ObjRef switcher, std::int32_t n)
{
    Procedure frame(switcher, kModel);
    const AI_Instance* self = frame.instance();
    Diag_Hook("We are in visit", {static_cast<float>(n)});
    // Message value 4 becomes index 2, so the third object stays on and indices 0, 1 and 3 go off.
    const std::int32_t stage = n == kSecondNameOfTwo ? 2 : n;
    // The cast keeps the comparison signed; the range test comes before the loop so that a bad
    // number cannot switch all stages off.
    if (!self || stage < 0 || stage >= static_cast<std::int32_t>(kStages))
    {
        return;
    }
    for (std::uint32_t i = 0; i < kStages; ++i)
    {
        // Empty slots are skipped. If the chosen slot itself is empty, the others are still
        // disabled.
        if (OBJ_GameObject* object = ObjectOf(GetAt(self, mao_Stages, i)))
        {
            AI_Obj_SetUpdateDisabled(object, static_cast<std::int32_t>(i) == stage ? 0 : 1);
        }
    }
}

void fn_Request(ObjRef switcher)
{
    Procedure frame(switcher, kModel);
    if (frame.instance())
    {
        IO_Manager::AnnounceDelayed(frame.self(), Get(frame.instance(), mi_IOId));
    }
}

} // namespace scripts::IO_StageSwitcher
