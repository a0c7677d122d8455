// stand-in: see aiinstrec.h.
#include "engine/ai/aiinstrec.h"

#include "engine/ai/aitypes.h"

void AI_InstRec_ResetKeyed() {}

void AI_InstRec_Detach(AI_Instance* instance)
{
    instance->record = nullptr;
}
