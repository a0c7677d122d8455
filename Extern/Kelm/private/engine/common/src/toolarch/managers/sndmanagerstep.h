// stand-in: the sound manager is not built yet; its per-tick step only takes the sound mutex and leaves
// when the renderer stopped meanwhile (the manager's deferred calls come with it).
#pragma once

extern "C"
{
void SND_fn_vManagerStepSnd();
}
