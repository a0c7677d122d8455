// stand-in: see aimessages.h.
#include "engine/ai/aimessages.h"

void AI_DropDelayedMessages(const OBJ_GameObject* object) {}
