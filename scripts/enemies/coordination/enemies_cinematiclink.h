// The enemy cinematic link: while it plays its actors stand in their cinematic action (0); its end puts
// them into their end action (1) and, once every one has finished it, releases those marked for it into
// their free action (2). Every procedure takes the link first.
#pragma once

#include "scripts/enemies/coordination/enemies_cinematiclink_model.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Enemies_CinematicLink
{

// Link states.
inline constexpr std::int32_t kNotSetUp = 0;
inline constexpr std::int32_t kPlaying = 1;
inline constexpr std::int32_t kEnded = 2;
inline constexpr std::int32_t kReleased = 3;

int bhv_Setup();
int bhv_EndWait();

void fn_Setup(ObjRef link);
void fn_Play(ObjRef link);
void fn_End(ObjRef link);
void fn_Release(ObjRef link);
void fni_IsEnded(ObjRef link, std::int32_t* out);

} // namespace scripts::Enemies_CinematicLink
