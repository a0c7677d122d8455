// Test aid: the modifier part of an object's dump line. "\tm\t" and the count of modifiers, then for each
// in list order its type id and flags word (hex), and what its type shows:
// - type 25: the world translations of root, middle and end (zeros while unbound);
// - type 27: the game time of the source's last varying update (s), its strength and its force vector;
// - type 15: its data flags (hex);
// - type 18: the key of the object it collided with this frame (hex, 0 for none), its point count and its
//   last point's position (the tip);
// - type 20: its swing track's value, its segment count and each segment's position;
// - type 21: its patch count and how many of them are awake (both 0 until its first apply);
// - type 24: the height its first sample point took (the water height under it while floating);
// - type 22: its rod in the anchor's axes; type 34: its instance count and each instance's rod;
// - type 14: its link count (0 while a link is unresolved) and the links' world translations;
// - type 19: the father-relative translation; type 45: its nine channel values (the last applied);
// - type 42: its three tracks' values; type 26: the current scale; type 1: its phase;
// - type 40: armed, inside, side A active, side B active and its clock (s);
// - type 46: its point count; type 23: its element count;
// - type 47: its sequence count and each sequence's flags (hex);
// - type 9: the glow frame it was last drawn in, the glow pass's frame and the shared strip's vertex count
//   as the last trail drawn left it;
// - type 28: its kind, and for kind 6 1 when the latest glow pass drew its owner (else 0);
// - type 32: the visible fraction the halo pass last drew it with (-1 unmeasured);
// - type 44: fired this cycle, the key of its last entry (-1 when refused) and its target's entry count.
#pragma once

#include <cstddef>

struct OBJ_GameObject;

// Writes into out (at most size bytes, always terminated); the characters written. Nothing for an object
// without modifiers.
std::size_t MDF_DumpModifiers(const OBJ_GameObject* object, char* out, std::size_t size);
