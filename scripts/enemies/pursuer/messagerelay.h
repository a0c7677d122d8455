// The message relay model: hands the messages of its own object to the actor it names.
#pragma once

#include "scripts/enemies/pursuer/messagerelay_model.h"

namespace scripts::MessageRelay
{

int bhv_Relay();

} // namespace scripts::MessageRelay
