// The C library's random generator as the game knows it: a 15-bit linear congruential generator with one
// state per thread (glibc's rand has another formula and is never used for the game).
#pragma once

inline constexpr int CRT_RAND_MAX = 0x7FFF;

// state = state * 214013 + 2531011; the result is bits 16 to 30 of the new state.
int crt_rand();
// Every thread's state starts at 1, as if crt_srand(1) had been called; a seed sets the calling thread's.
void crt_srand(unsigned int seed);
