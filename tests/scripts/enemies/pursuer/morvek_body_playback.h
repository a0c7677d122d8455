// The engine's playback of the Morvek's actions for scenes whose harness runs only the AI, as the level's
// action kit has them: every action lasts 0.5 s (the kill 3 s), its frames run at 60 a second, and the
// run, the walk and the dashes carry the body forward along its sight by their root motion (the walk by
// its animation speed against its 15 frames a second).
#pragma once

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/collision/colvec.h"
#include "engine/world/animation.h"
#include "engine/world/aniplayer.h"
#include "scripts/kit/objref.h"
#include "tests/scripts/player/talvan_actionkit.h"

#include <algorithm>
#include <cstdint>

class MorvekBodyPlayback
{
public:
    // The object must have been loaded animated; every action of the kit is defined.
    explicit MorvekBodyPlayback(OBJ_GameObject* object) : m_object(object), m_kit(object)
    {
        for (std::uint16_t action = 0; action < kActions; ++action)
        {
            m_kit.Define(action);
        }
    }

    // The frame's playback of the action the AI set last.
    void Step(float seconds)
    {
        const std::int32_t action = AI_Act_GetAction(m_object);
        if (action != m_action)
        {
            m_action = action;
            m_elapsed = 0.0f;
        }
        else
        {
            m_elapsed += seconds;
        }
        const float duration = Duration(action);
        m_kit.PlayTrack(static_cast<std::uint16_t>(duration * 60.0f), std::min(m_elapsed, duration) * 60.0f);
        ANI_Player* player = ANI_Get(m_object)->players[0];
        player->flags = m_elapsed >= duration ? static_cast<std::uint8_t>(player->flags | ANI_PF_FINISHED)
                                              : static_cast<std::uint8_t>(player->flags & ~ANI_PF_FINISHED);
        const float speed = RootMotion(action);
        if (speed > 0.0f)
        {
            MATH_Vector sight{};
            AI_Obj_GetSight(m_object, &sight);
            sight.z = 0.0f;
            const MATH_Vector at = scripts::PositionOf(scripts::RefOf(m_object));
            AI_Obj_SetPosition(m_object, COL_Add(at, COL_Mul(sight, speed * seconds)));
        }
    }

private:
    static constexpr std::uint16_t kActions = 160;
    static float Duration(std::int32_t action) { return action == 19 ? 3.0f : 0.5f; }
    float RootMotion(std::int32_t action) const
    {
        if (action == 25)
        {
            return 4.0f * AI_Ani_GetSpeed(m_object, 0) / 15.0f;
        }
        return action == 4 ? 6.0f : action >= 30 && action <= 34 ? 8.0f : 0.0f;
    }

    OBJ_GameObject* m_object;
    TestActionKit m_kit;
    std::int32_t m_action = -1;
    float m_elapsed = 0.0f;
};
