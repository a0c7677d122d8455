// stand-in: the step of the moving objects after the display is not built yet: it has nothing to do.
#pragma once

void COL_MovingObjectStep();
