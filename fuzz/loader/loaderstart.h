// The engine loader as every fuzz target needs it: speed mode allowed, empty maps, the read-ahead reader,
// no bin sizes. Done once per process.
#pragma once

void FUZZ_StartLoader();
