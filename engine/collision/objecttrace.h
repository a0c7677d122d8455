// Test aid: when TVM_OBJECT_TRACE names a file, every 30th frame and once at shutdown append to it one
// tab-separated line per object of the main world that has dynamics, zones or collision geometry (frame
// number, key in hex, name (the object model keeps none: the key again), position, dynamics flags and
// contact-state word in hex), then one line of the active navigation grids: frame number, "grids", their
// count and per grid its origin x and y, height, and size in cells along x and y. Unset, nothing is
// written; "TVM.LOG" never gets these lines.
#pragma once

// Called at the end of every frame: counts it, and samples every 30th.
void COL_TraceFrame();
// The last sample, at shutdown.
void COL_TraceShutdown();
