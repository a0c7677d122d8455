// The bounding volumes the demo's Totem and Obelisk take from what they carry, worked out from their
// descriptions: six words, a box's minimum and maximum corners relative to the object's position.
#pragma once

#include <array>

// The union of the Totem's channel boxes, each moved by its place from the Totem; the union starts at the
// Totem's origin.
std::array<float, 6> DemoTotemVolume();
// The demo cube's box turned with the Obelisk (its selector's first child).
std::array<float, 6> DemoObeliskVolume();
