/*
 * Switches a small group of objects and a modifier on or off by events while a glow fades.
 * bhv_Setup puts bhv_Messages on track 0; an event goes to fn_StartFade, which sets the target and
 * puts bhv_Fade on track 2. bhv_Fade advances mf_Fade, applies the switch partway through and
 * stops its own track at the end. mi_Target holds the state asked for and mi_Shown the state last
 * applied, and the switch happens only while they differ.
 */
#include "scripts/objects/io_fadeswitch.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimaterial.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/protocol.h"

namespace scripts::IO_FadeSwitch
{
namespace
{
constexpr auto mi_Shown = VarOf<std::int32_t>(kVars, "mi_Shown");
// Progress of the current fade from 0 to 1 in either direction, not the brightness of the glow.
constexpr auto mf_Fade = VarOf<float>(kVars, "mf_Fade");
constexpr auto mi_Target = VarOf<std::int32_t>(kVars, "mi_Target");
constexpr auto mi_Instant = VarOf<std::int32_t>(kVars, "mi_Instant");
// Measured from the start of the fade, in the same unit as mf_FadeTime.
constexpr auto mf_SwitchTime = VarOf<float>(kVars, "mf_SwitchTime");
constexpr auto mi_GlowGraphic = VarOf<std::int32_t>(kVars, "mi_GlowGraphic");
constexpr auto m_Msg = VarOf<AI_Message>(kVars, "m_Msg");
constexpr auto mo_Glow = VarOf<ObjRef>(kVars, "mo_Glow");
constexpr auto mf_FadeTime = VarOf<float>(kVars, "mf_FadeTime");
constexpr auto mo_Modifier = VarOf<ObjRef>(kVars, "mo_Modifier");
constexpr auto mao_Switched = RunOf<ObjRef>(kVars, "mao_Switched");
constexpr auto mo_Forward = VarOf<ObjRef>(kVars, "mo_Forward");

constexpr int kFadeTrack = 2;
constexpr std::int32_t kModifierType = 15;
constexpr float kHidden = 254.0f;
constexpr float kLeast = 0.001f;
constexpr int kEndRun = 0;

KeyCache<2>& Functions()
{
    static KeyCache keys({KeySpec{type::Function, kFadeKey}, KeySpec{type::Function, kMessagesKey}});
    keys.Refresh();
    return keys;
}

// The switched objects update and the modifier works only while on.
void Apply(const AI_Instance* self, std::int32_t target)
{
    const std::int32_t off = target ? 0 : 1;
    for (std::uint32_t i = 0; i < kSwitched; ++i)
    {
        if (OBJ_GameObject* object = ObjectOf(GetAt(self, mao_Switched, i)))
        {
            AI_Obj_SetUpdateDisabled(object, off);
        }
    }
    if (OBJ_GameObject* modifier = ObjectOf(Get(self, mo_Modifier)))
    {
        AI_Mdf_SetDisabled(modifier, kModifierType, -1, off);
    }
}
} // namespace

int bhv_Messages()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef fader = RefOf(AI_CurObject);
    ForEachMessageUntil(AI_CurObject,
                        [&](const AI_Message& message)
                        {
                            if (message.id != objects::kMsgEvent)
                            {
                                return kEndRun;
                            }
                            Set(self, m_Msg, message);
                            // Turns the event number into a state: 207 - 206 = 1 is on, 207 - 207
                            // = 0 is off.
                            const std::int32_t target = WrappingDifference(objects::kEventOff, message.i1);
                            const std::int32_t instant = message.i2;
                            OBJ_GameObject* forward = ObjectOf(Get(self, mo_Forward));
                            // A gradual change is passed on whatever its target; an instant one
                            // only when its target is already shown.
                            if (forward && (instant == 0 || target == Get(self, mi_Shown)))
                            {
                                AI_Msg_SendId(forward, objects::kMsgEvent, message.i1);
                            }
                            fn_StartFade(fader, target, instant);
                            return kGoOn;
                        });
    return kGoOn;
}

int bhv_Setup()
{
    AI_Msg_EnableReceive(AI_CurObject);
    AI_Flow_SwitchTrack(0, Functions().Function(1));
    return kGoOn;
}

int bhv_MakeUnique()
{
    if (OBJ_GameObject* glow = ObjectOf(Get(AI_CurInstance, mo_Glow)))
    {
        AI_Vis_MakeUnique(glow);
    }
    return kGoOn;
}

int bhv_Fade()
{
    AI_Instance* self = AI_CurInstance;
    float fade = Get(self, mf_Fade) + AI_Time_GetFrameTime() / Get(self, mf_FadeTime);
    // Written as a negation so that a NaN also counts as the end and is replaced by 1.
    const bool ends = !(fade <= 1.0f) || Get(self, mi_Instant);
    if (ends)
    {
        fade = 1.0f;
    }
    else if (fade < 0.0f)
    {
        fade = kLeast;
    }
    Set(self, mf_Fade, fade);
    const std::int32_t target = Get(self, mi_Target);
    // With a switch time of 0.5 and a fade time of 2, the objects change once the fade reaches
    // 0.25. If the fade is turned back before that point, the target equals mi_Shown again and the
    // objects are left alone.
    if (target != Get(self, mi_Shown) && Get(self, mf_SwitchTime) / Get(self, mf_FadeTime) <= fade)
    {
        Apply(self, target);
        Set(self, mi_Shown, target);
    }
    if (OBJ_GameObject* glow = ObjectOf(Get(self, mo_Glow)))
    {
        // The two directions mirror each other. At a fade of 0.25 the level is 0.75 when switching
        // on, written as 190 (190.5 cut off), and 0.25 when switching off, written as 63.
        const float level = target == 1 ? 1.0f - fade : fade;
        AI_Vis_SetLevelByte(glow, Get(self, mi_GlowGraphic), 0, static_cast<std::int32_t>(level * kHidden));
    }
    // The track stops only after the last level is written, so the glow ends at exactly 0 or 254.
    if (ends)
    {
        AI_Flow_StopTrack(kFadeTrack);
    }
    return kGoOn;
}

void fn_StartFade(ObjRef fader, std::int32_t target, std::int32_t instant)
{
    Procedure frame(fader, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // Keeps the glow from jumping when the target flips: switching on at 0.3 has level 0.7, and
    // the fade to off then starts at 0.7 with the same level. From rest, 1 becomes 0 and the fade
    // runs in full.
    Set(self, mf_Fade, 1.0f - Get(self, mf_Fade));
    Set(self, mi_Instant, instant);
    Set(self, mi_Target, target);
    AI_Flow_SwitchTrack(kFadeTrack, Functions().Function(0));
}

} // namespace scripts::IO_FadeSwitch
