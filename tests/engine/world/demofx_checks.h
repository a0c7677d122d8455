// What the demo's effect rigs must do in the running game, whichever twin of their tracks runs: each check
// runs on the super world the start list was loaded into, from its first frame, at 1/60 s, without the
// render pass (so effects make and keep their items but never draw, age or end).
#pragma once

struct OBJ_GameObject;

// Nothing before frame 10; then a puff emitter above the cube emitting every 12 frames up to its 16 slots,
// a streak list adding a streak every 30 frames up to its 8 slots, and a capped beam from the cube's top
// upwards, each active with its sub-material of the materials object; from frame 20 the glows of
// ExpectTheDemoGlows besides (250 frames).
void ExpectTheDemoFxCubesRig(const OBJ_GameObject* cube, const OBJ_GameObject* materials);
// Nothing before frame 10; then a spark fountain, a two-strand ribbon, an exhaust stream and a bolt from
// the cube's top, owned by the moving prop; the fountain's position, the bolt's end and the ribbon's frame
// follow the prop every frame while it moves (130 frames).
void ExpectTheDemoFxPropsRig(const OBJ_GameObject* prop, const OBJ_GameObject* materials);
// Nothing before frame 20; then the cube's layered glow at its lamp point with the glow materials' whole
// list, its redraw at a screen point and its light burst (untested, coloured) above it; the prop's axis glow
// and motion tracer, the tracer following the prop; each with its disc of the glow materials; from frame
// 10 the Title's 3 x 4 cell grid, whose cells move one palette colour along every second, and from frame 120
// the snapshot of its 16-letter title (200 frames).
void ExpectTheDemoGlows(const OBJ_GameObject* cube, const OBJ_GameObject* prop, const OBJ_GameObject* title,
                        const OBJ_GameObject* glowMaterials);
