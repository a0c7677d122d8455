// The glow composite's device work: a filtered copy of the frame, brightened by pixel shader 39, blended
// over the frame by its destination alpha (the glow mask).
#pragma once

// Clears the glow mask (the frame's alpha) to 0.
void PCGlowClearMask();
void PCGlowComposite();
