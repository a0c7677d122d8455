// stand-in: see modifierpasses.h.
#include "engine/modifiers/modifierpasses.h"

void MDF_RunPass(OBJ_GameObject* object, std::uint32_t mask) {}

void MDF_RunSecondPass(OBJ_GameObject* object) {}

void MDF_RefreshTwoBoneModifiers(OBJ_GameObject* object) {}
