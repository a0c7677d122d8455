// The engine loader as every fuzz target needs it: speed mode allowed, empty maps, the read-ahead reader,
// no bin sizes. Speed mode is allowed again at each call (a test sharing the process may have put it
// back); the rest is done once per process.
#pragma once

void FUZZ_StartLoader();
