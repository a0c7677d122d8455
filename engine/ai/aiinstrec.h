#pragma once

struct AI_Instance;

// stand-in: the per-instance records are not built yet: resets the keyed instance records.
void AI_InstRec_ResetKeyed();
// stand-in: the per-instance records are not built yet: detaches the instance's record.
void AI_InstRec_Detach(AI_Instance* instance);
