// The collision layer's services that object parts, removal and the world passes call: dynamics records,
// intersection tests, collision reports and bounding volumes.
#pragma once

#include "engine/collision/dynamics.h"
#include "engine/collision/intersect.h"
#include "engine/collision/reports.h"
#include "engine/collision/volume.h"
