// What the display layer's particles ask of the engine core: installed at base initialisation.
#pragma once

void ENG_InstallParticleServices();
