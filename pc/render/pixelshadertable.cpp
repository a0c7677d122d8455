/*
 * Holds the renderer's numbered pixel programs and applies one of them to the device on request.
 * Create stores the device, builds an object for each id the hardware can run and then tests them
 * all with ValidateDevice. With pixel shader 1.1 support the objects are assembled from the text
 * tables; otherwise texture stage set-ups stand in for some of the ids. Drawing code calls Select
 * for an id, and SetConstantColour feeds the programs that read a constant colour. The shader
 * objects reach the device through g_shaderDevice, so it must be set before any of them is built
 * or applied.
 */
#include "pc/render/pixelshadertable.h"

#include "engine/display/displayhooks.h"
#include "pc/render/pcd3derror.h"
#include "pc/render/pcrender.h"
#include "pc/render/pcsettings.h"
#include "platform/d3dx.h"
#include "platform/staticorder.h"

#include <algorithm>
#include <cstring>

PixelShaderTable g_PixelShaderTable PLAT_STATIC_STEP(PLAT_kStepPixelShaders);

namespace
{
PLAT_STATIC_MARK(g_PixelShaderTableMark, PLAT_kStepPixelShaders);

// The device the shader objects use, set by PixelShaderTable::Create.
IDirect3DDevice9* g_shaderDevice = nullptr;

// PCSetFixedShaderColours fills these for the fixed versions of programs 24 and 25, which read
// them each time they are applied.
float g_colour24[3] = {};
float g_colour25[2][3] = {};

// Indexed by program id; a null entry has no text, and Build leaves its slot empty except for id
// 0. Programs 11, 12, 20, 30, 32, 39 and 40 read c7, the register SetConstantColour writes.
// Program 24 computes t0 * c0 + t0 - c0: a texel of 0.8 with c0 at 0.5 gives 0.4 + 0.3 = 0.7.
// Programs 28 to 37 read light from the blue of a shadow texture: blue 1 gives full light, and
// blue 0 leaves c0.a + (1 - c0.a) * the blue of the last coordinate set.
const char* const kTexts[PS_COUNT] = {
    /*  0 */ nullptr,
    /*  1 */ "ps.1.1\ntex t0\nmul_x2 r0.rgb, v0, t0\n+mul r0.a, v0, t0\n",
    /*  2 */
    "ps.1.1\ntex t0\ntex t1\ntex t2\ntex t3\nmul r0, c0, t0\nmad r0, c1, t1, r0\nmad r0, c2, t2, r0\nmad r0, c3, t3, "
    "r0\n",
    /*  3 */ "ps.1.1\ntex t0\nmov r0.rgb, v0\n+mul r0.a, v0, t0\n",
    /*  4 */ "ps.1.1\ntex t0\nmul r0.rgb, t0, v0\n+mov r0.a, v0\n",
    /*  5 */ "ps.1.1\ntex t0\nmov r0.rgb, t0\n+mov r0.a, v0.a\n",
    /*  6 */
    "ps.1.1\ntex t0\ntex t1\nmov r0.rgb, t0\n+mov_sat r0.a, t0.a\nmov r1, t1\nmul_x2 r0.rgb, r0, v0\nmul_x2 r1.rgb, "
    "r1, c0\nlrp r0, r0.a, r1, r0\n",
    /*  7 */
    "ps.1.1\ntex t0\ntex t1\nmov r0.rgb, t0\n+mov_sat r0.a, t0.a\nmov r1, t1\nmul_x2 r0.rgb, r0, v0\nmul_x2 r1.rgb, "
    "r1, v0\nlrp r0, r0.a, r0, r1\n",
    /*  8 */
    "ps.1.1\ntex t0\ntex t1\nmov r0.rgb, t0\n+mov_sat r0.a, t0.a\nmov r1, t1\nmul_x2 r0.rgb, r0, v0\nmul_x2 r1.rgb, "
    "r1, c0\nlrp r0, r0.a, r0, r1\n",
    /*  9 */
    "ps.1.1\ntex t0\ntex t1\nmov r0.rgb, t0\n+mov_sat r0.a, t0.a\nmov r1, t1\nmul_x2 r0.rgb, r0, v0\nmul_x2 r1.rgb, "
    "r1, v0\nlrp r0, r0.a, r1, r0\n",
    /* 10 */
    "ps.1.1\ndef c0, 0.0f, 0.0f, 0.0f, 0.1f ; specular coefficient stored in c0.a\ndef c1, 0.0f, 0.0f, 0.0f, 0.085f ; "
    "constant coefficient stored in c1.a\ndef c2, 1.0f, 1.0f, 1.0f, 1.0f  ; constant 1\n; source textures\ntexcoord "
    "t0\ntex t1\ntex t2\ntex t3\n; if fetching above water texels,\n; use non-perturbed UVs\nlrp_sat "
    "r1,t2.a,t2,t3\nlrp r1,r1.a,r1,t1\n; blend water constant color with texel color\nlrp r1,c1.a,v0,r1\n; blend "
    "specular with current color\nlrp r0.rgb,c0.a,t0,r1\n+mov r0.a,c2.a\n",
    /* 11 */ "ps.1.1\nmov r0,c7\n",
    /* 12 */ "ps.1.1\ntex t0\nmov r0.rgb,c7\nmov r0.a, t0.a\n",
    /* 13 */ nullptr,
    /* 14 */ "ps.1.1\ntex t0\ntex t1\nmul_x2 r0, c0, t0\nmul_x2 r1, c0, t1\nadd r0, r0, r1\n",
    /* 15 */
    "ps.1.1\ntex t0\ntex t1\ntex t2\ntex t3\nmul_x2 r0, c0, t0\nmul_x2 r1, c0, t1\nadd r0, r0, r1\nmul_x2 r1, c0, "
    "t2\nadd r0, r0, r1\nmul_x2 r1, c0, t3\nadd r0, r0, r1\n",
    /* 16 */
    "ps.1.1\ntex t0\ntex t1\ntexcoord t2\ndp3 r0, t1_bx2, t2\nmul r1, r0, v0\nmul_x2 r0.rgb, r1, t0\n+mov r0.a, t0.a\n",
    /* 17 */
    "ps.1.1\ntex t0\ntex t1\ntexcoord t2\ntexcoord t3\ndp3 r1, t1_bx2, t2\ndp3 r0, t1_bx2, t3\nmul r1, r1, v0\nmul r0, "
    "r0, v1\nadd r1, r0, r1\nmul_x2 r0.rgb, r1, t0\n+mov r0.a, t0.a\n",
    /* 18 */
    "ps.1.1\ntex t0\ntex t1\ntexm3x2pad t2, t1_bx2\ntexm3x2tex t3, t1_bx2\nmul_x2 r0.rgb, t3, v0\n+mov r0.a, t0.a\n",
    /* 19 */
    "ps.1.1\ntex t0\ntex t1\ntexm3x2pad t2, t1_bx2\ntexm3x2tex t3, t1_bx2\nmul r1, t3, v0\nmad_x2 r0.rgb, t3.a, v1, "
    "r1\n+mov r0.a, t0.a\n",
    /* 20 */ "ps.1.1\n; use c7 as a constant color\ntex t0\nmul_x2 r0.rgb, t0, c7\n+mov r0.a, t0.a\n",
    /* 21 */ "ps.1.1\ntex t0\nmul_x2 r0.rgb, t0, v0\n+mov r0.a, t0.a\n",
    /* 22 */ "ps.1.1\ntex t0\nmov r0, t0\n",
    /* 23 */ "ps.1.1\ntex t0\ntexreg2gb t1, t0\nlrp r0, c0.a, t1, t0\n",
    /* 24 */ "ps.1.1\ntex t0\nmul r0,t0,c0\nsub r1,t0,c0\nadd r0,r0,r1\n",
    /* 25 */ "ps.1.1\ntex t0\nmad_x2 r1, t0, c0, c1\nadd r0, t0, r1\n",
    /* 26 */ "ps.1.1\ntex t0\nmul r0.rgb, t0, t0.a\n+mov r0.a, t0.a\n",
    /* 27 */ "ps.1.1\ntex t0\nmov r1, c0\nadd r0.rgb, r1_bx2, t0\n+mov r0.a, t0.a\n",
    /* 28 */
    "ps.1.1\ntex t0\ntex t1\ntexcoord t2\nlrp r0.a, c0.a, 1-t1.b, t2.b\nadd_sat r0.a, r0.a, t1.b\nmov r0.rgb, "
    "r0.a\n+mul r0.a, t0, v0\n",
    /* 29 */
    "ps.1.1\ntex t0\ntex t1\ntex t2\ntexcoord t3\nlrp r0.a, c0.a, 1-t1.b, t3.b\nadd_sat r0.a, r0.a, t1.b\nlrp r1.a, "
    "c1.a, 1-t2.b, t3.a\nadd_sat r1.a, r1.a, t2.b\nmul r0.rgb, r0.a, r1.a\n+mul r0.a, t0, v0\n",
    /* 30 */
    "ps.1.1\ntex t0\ntex t1\ntexcoord t2\nmul_x2 r0.rgb, t0, c7\n+lrp r0.a, c0.a, 1-t1.b, t2.b\nadd_sat r0.a, r0.a, "
    "t1.b\n",
    /* 31 */
    "ps.1.1\ntex t0\ntex t1\ntexcoord t2\nmul_x2 r0.rgb, t0, v0\n+lrp r0.a, c0.a, 1-t1.b, t2.b\nadd_sat r0.a, r0.a, "
    "t1.b\n",
    /* 32 */
    "ps.1.1\ntex t0\ntex t1\ntex t2\ntexcoord t3\nlrp r0.a, c0.a, 1-t1.b, t3.b\nadd_sat r0.a, r0.a, t1.b\nlrp r1.a, "
    "c1.a, 1-t2.b, t3.a\nadd_sat r1.a, r1.a, t2.b\nmul_x2 r0.rgb, t0, c7\n+mul r0.a, r0.a, r1.a\n",
    /* 33 */
    "ps.1.1\ntex t0\ntex t1\ntex t2\ntexcoord t3\nlrp r0.a, c0.a, 1-t1.b, t3.b\nadd_sat r0.a, r0.a, t1.b\nlrp r1.a, "
    "c1.a, 1-t2.b, t3.a\nadd_sat r1.a, r1.a, t2.b\nmul_x2 r0.rgb, t0, v0\n+mul r0.a, r0.a, r1.a\n",
    /* 34 */
    "ps.1.1\ntex t0\ntex t1\ntexcoord t2\nlrp r0.a, c0.a, 1-t1.b, t2.b\nadd_sat r0.a, r0.a, t1.b\nmul_x2 r1, t0, "
    "v0\nmul r0.rgb, r0.a, r1\n+mul r0.a, t0, v0\n",
    /* 35 */
    "ps.1.1\ntex t0\ntex t1\ntex t2\ntexcoord t3\nlrp r0.a, c0.a, 1-t1.b, t3.b\nadd_sat r0.a, r0.a, t1.b\nlrp r1.a, "
    "c1.a, 1-t2.b, t3.a\nadd_sat r1.a, r1.a, t2.b\nmul r0.a, r0.a, r1.a\nmul_x2 r1, t0, v0\nmul r0.rgb, r0.a, r1\n+mul "
    "r0.a, t0, v0\n",
    /* 36 */
    "ps.1.1\ntex t0\ntex t1\ntexcoord t2\nlrp r0.a, c0.a, 1-t1.b, t2.b\nadd_sat r0.a, r0.a, t1.b\nmul_x2 r1, t0, "
    "v0\nmul r0.rgb, r0.a, r1\n+mul r0.a, t0, c2\n",
    /* 37 */
    "ps.1.1\ntex t0\ntex t1\ntex t2\ntexcoord t3\nlrp r0.a, c0.a, 1-t1.b, t3.b\nadd_sat r0.a, r0.a, t1.b\nlrp r1.a, "
    "c1.a, 1-t2.b, t3.a\nadd_sat r1.a, r1.a, t2.b\nmul r0.a, r0.a, r1.a\nmul_x2 r1, t0, v0\nmul r0.rgb, r0.a, r1\n+mul "
    "r0.a, t0, c2\n",
    /* 38 */ "ps.1.1\ntex t0\ntexbem t1, t0\nmov r0.rgb, t1\n+mov r0.a, v0.a\n",
    /* 39 */ "ps.1.1\ntex t0\nmad r0, t0, c7, t0\n",
    /* 40 */ "ps.1.1\ntex t0\nmul_x2 r0.rgb, t0, v0\n+mul r0.a, t0, c7\n",
    /* 41 */ nullptr,
    /* 42 */ nullptr,
};
const char* const kDepthMapTexts[PS_COUNT] = {
    /*  0 */ nullptr,
    /*  1 */ nullptr,
    /*  2 */ nullptr,
    /*  3 */ nullptr,
    /*  4 */ nullptr,
    /*  5 */ nullptr,
    /*  6 */ nullptr,
    /*  7 */ nullptr,
    /*  8 */ nullptr,
    /*  9 */ nullptr,
    /* 10 */ nullptr,
    /* 11 */ nullptr,
    /* 12 */ nullptr,
    /* 13 */
    "ps.2.0\ndcl t0.xy\ndcl t1.xy\ndcl_2d s0\ntexld r1, t0, s0\nrcp r2.y, t1.y\nmul r2, t1.x, r2.y\nmov r2.a, "
    "r1.a\nmov oC0, r2\n",
    /* 14 */ nullptr,
    /* 15 */ nullptr,
    /* 16 */ nullptr,
    /* 17 */ nullptr,
    /* 18 */ nullptr,
    /* 19 */ nullptr,
    /* 20 */ nullptr,
    /* 21 */ nullptr,
    /* 22 */ nullptr,
    /* 23 */ nullptr,
    /* 24 */ nullptr,
    /* 25 */ nullptr,
    /* 26 */ nullptr,
    /* 27 */ nullptr,
    /* 28 */
    "ps.2.0\ndef c16, 0.0f,1.0f,0.5f,2.0f;\ndcl t0.xy\ndcl t1.xyzw\ndcl t2.xyz\ndcl_2d s0\ndcl_2d s1\ndcl v0\ntexld "
    "r0, t0, s0\ntexldp r1, t1, s1\nrcp r2.y, t1.w\nmul r2.x, t1.z, r2.y\nsub r2, r2.x, r1.r\ncmp r3, r2, c16.r, "
    "c16.g\nsub r11.a, c16.y, r3\nlrp_sat r11.a, c0.a, r11.a, t2.b\nadd_sat r4, r11.a, r3\nmul r4.a, r0, v0\nmov oC0, "
    "r4\n",
    /* 29 */
    "ps.2.0\ndef c16, 0.0f,1.0f,0.5f,2.0f;\ndcl t0.xy\ndcl t1.xyzw\ndcl t2.xyzw\ndcl t3.xyzw\ndcl_2d s0\ndcl_2d "
    "s1\ndcl_2d s2\ndcl v0\ntexld r0, t0, s0\ntexldp r1, t1, s1\ntexldp r2, t2, s2\nrcp r10.y, t1.w\nmul r10.x, t1.z, "
    "r10.y\nsub r3, r10.x, r1.r\ncmp r4, r3, c16.r, c16.g\nrcp r10.y, t2.w\nmul r10.x, t2.z, r10.y\nsub r5, r10.x, "
    "r2.r\ncmp r6, r5, c16.r, c16.g\nsub r11.a, c16.y, r4\nlrp_sat r11.a, c0.a, r11.a, t3.b\nadd_sat r7, r11.a, "
    "r4\nsub r11.a, c16.y, r6\nlrp_sat r11.a, c1.a, r11.a, t3.a\nadd_sat r8, r11.a, r6\nmul r9, r8, r7\nmul r9.a, r0, "
    "v0\nmov oC0, r9\n",
    /* 30 */
    "ps.2.0\ndef c16, 0.0f,1.0f,0.5f,2.0f;\ndcl t0.xy\ndcl t1.xyzw\ndcl t2.xyz\ndcl_2d s0\ndcl_2d s1\ntexld r0, t0, "
    "s0\ntexldp r1, t1, s1\nrcp r10.y, t1.w\nmul r10.x, t1.z, r10.y\nsub r3, r10.x, r1.r\ncmp r4, r3, c16.r, "
    "c16.g\nmul r0, r0, c7\nmul r0, r0, c16.w\nsub r11.a, c16.y, r4\nlrp_sat r11.a, c0.a, r11.a, t2.b\nadd_sat r0.a, "
    "r11.a, r4\nmov oC0, r0\n",
    /* 31 */
    "ps.2.0\ndef c16, 0.0f,1.0f,0.5f,2.0f;\ndcl v0.xyzw\ndcl t0.xy\ndcl t1.xyzw\ndcl t2.xyz\ndcl_2d s0\ndcl_2d "
    "s1\ntexld r0, t0, s0\ntexldp r1, t1, s1\nrcp r10.y, t1.w\nmul r10.x, t1.z, r10.y\nsub r3, r10.x, r1.r\ncmp r4, "
    "r3, c16.r, c16.g\nmul r0, r0, v0\nmul r0, r0, c16.w\nsub r11.a, c16.y, r4\nlrp_sat r11.a, c0.a, r11.a, "
    "t2.b\nadd_sat r0.a, r11.a, r4\nmov oC0, r0\n",
    /* 32 */
    "ps.2.0\ndef c16, 0.0f,1.0f,0.5f,2.0f;\ndcl t0.xy\ndcl t1.xyzw\ndcl t2.xyzw\ndcl t3.xyzw\ndcl_2d s0\ndcl_2d "
    "s1\ndcl_2d s2\ntexld r0, t0, s0\ntexldp r1, t1, s1\ntexldp r2, t2, s2\nrcp r10.y, t1.w\nmul r10.x, t1.z, "
    "r10.y\nsub r3, r10.x, r1.r\ncmp r4, r3, c16.r, c16.g\nrcp r10.y, t2.w\nmul r10.x, t2.z, r10.y\nsub r5, r10.x, "
    "r2.r\ncmp r6, r5, c16.r, c16.g\nsub r11.a, c16.y, r4\nlrp_sat r11.a, c0.a, r11.a, t3.b\nadd_sat r7, r11.a, "
    "r4\nsub r11.a, c16.y, r6\nlrp_sat r11.a, c1.a, r11.a, t3.a\nadd_sat r8, r11.a, r6\nmul r0, r0, c7\nmul r0, r0, "
    "c16.w\nmul r0.a, r7.a, r8.a\nmov oC0, r0\n",
    /* 33 */
    "ps.2.0\ndef c16, 0.0f,1.0f,0.5f,2.0f;\ndcl v0.xyzw\ndcl t0.xy\ndcl t1.xyzw\ndcl t2.xyzw\ndcl t3.xyzw\ndcl_2d "
    "s0\ndcl_2d s1\ndcl_2d s2\ntexld r0, t0, s0\ntexldp r1, t1, s1\ntexldp r2, t2, s2\nrcp r10.y, t1.w\nmul r10.x, "
    "t1.z, r10.y\nsub r3, r10.x, r1.r\ncmp r4, r3, c16.r, c16.g\nrcp r10.y, t2.w\nmul r10.x, t2.z, r10.y\nsub r5, "
    "r10.x, r2.r\ncmp r6, r5, c16.r, c16.g\nsub r11.a, c16.y, r4\nlrp_sat r11.a, c0.a, r11.a, t3.b\nadd_sat r7, r11.a, "
    "r4\nsub r11.a, c16.y, r6\nlrp_sat r11.a, c1.a, r11.a, t3.a\nadd_sat r8, r11.a, r6\nmul r0, r0, v0\nmul r0, r0, "
    "c16.w\nmul r0.a, r7.a, r8.a\nmov oC0, r0\n",
    /* 34 */
    "ps.2.0\ndef c16, 0.0f,1.0f,0.5f,2.0f;\ndcl t0.xy\ndcl t1.xyzw\ndcl t2.xyz\ndcl v0\ndcl_2d s0\ndcl_2d s1\ntexld "
    "r0, t0, s0\ntexldp r1, t1, s1\nrcp r2.y, t1.w\nmul r2.x, t1.z, r2.y\nsub r2, r2.x, r1.r\ncmp r3, r2, c16.r, "
    "c16.g\nsub r6.a, c16.y, r3\nlrp_sat r6.a, c0.a, r6.a, t2.b\nadd_sat r4, r6.a, r3\nmul r5, r0, v0\nmul r5, r5, "
    "c16.a\nmul r3.rgb, r5, r4\nmul r3.a, r0, v0\nmov oC0, r3\n",
    /* 35 */
    "ps.2.0\ndef c16, 0.0f,1.0f,0.5f,2.0f;\ndcl t0.xy\ndcl t1.xyzw\ndcl t2.xyzw\ndcl t3.xyzw\ndcl v0\ndcl_2d "
    "s0\ndcl_2d s1\ndcl_2d s2\ntexld r0, t0, s0\ntexldp r1, t1, s1\ntexldp r2, t2, s2\nrcp r10.y, t1.w\nmul r10.x, "
    "t1.z, r10.y\nsub r3, r10.x, r1.r\ncmp r4, r3, c16.r, c16.g\nrcp r10.y, t2.w\nmul r10.x, t2.z, r10.y\nsub r5, "
    "r10.x, r2.r\ncmp r6, r5, c16.r, c16.g\nsub r11.a, c16.y, r4\nlrp_sat r11.a, c0.a, r11.a, t3.b\nadd_sat r7, r11.a, "
    "r4\nsub r11.a, c16.y, r6\nlrp_sat r11.a, c1.a, r11.a, t3.a\nadd_sat r8, r11.a, r6\nmul r9, r8, r7\nmul r6, r0, "
    "v0\nmul r6, r6, c16.a\nmul r4.rgb, r6, r9\nmul r4.a, r0, v0\nmov oC0, r4\n",
    /* 36 */
    "ps.2.0\ndef c16, 0.0f,1.0f,0.5f,2.0f;\ndcl t0.xy\ndcl t1.xyzw\ndcl t2.xyz\ndcl v0\ndcl_2d s0\ndcl_2d s1\ntexld "
    "r0, t0, s0\ntexldp r1, t1, s1\nrcp r2.y, t1.w\nmul r2.x, t1.z, r2.y\nsub r2, r2.x, r1.r\ncmp r3, r2, c16.r, "
    "c16.g\nsub r6.a, c16.y, r3\nlrp_sat r6.a, c0.a, r6.a, t2.b\nadd_sat r4, r6.a, r3\nmul r5, r0, v0\nmul r5, r5, "
    "c16.a\nmul r3.rgb, r5, r4\nmul r3.a, r0, c2\nmov oC0, r3\n",
    /* 37 */
    "ps.2.0\ndef c16, 0.0f,1.0f,0.5f,2.0f;\ndcl t0.xy\ndcl t1.xyzw\ndcl t2.xyzw\ndcl t3.xyzw\ndcl v0\ndcl_2d "
    "s0\ndcl_2d s1\ndcl_2d s2\ntexld r0, t0, s0\ntexldp r1, t1, s1\ntexldp r2, t2, s2\nrcp r10.y, t1.w\nmul r10.x, "
    "t1.z, r10.y\nsub r3, r10.x, r1.r\ncmp r4, r3, c16.r, c16.g\nrcp r10.y, t2.w\nmul r10.x, t2.z, r10.y\nsub r5, "
    "r10.x, r2.r\ncmp r6, r5, c16.r, c16.g\nsub r11.a, c16.y, r4\nlrp_sat r11.a, c0.a, r11.a, t3.b\nadd_sat r7, r11.a, "
    "r4\nsub r11.a, c16.y, r6\nlrp_sat r11.a, c1.a, r11.a, t3.a\nadd_sat r8, r11.a, r6\nmul r9, r8, r7\nmul r6, r0, "
    "v0\nmul r6, r6, c16.a\nmul r4.rgb, r6, r9\nmul r4.a, r0, c2\nmov oC0, r4\n",
    /* 38 */ nullptr,
    /* 39 */ nullptr,
    /* 40 */ nullptr,
    /* 41 */ nullptr,
    /* 42 */ nullptr,
};

// Copies the current alpha into all colour channels, so that the blend stage of programs 6 to 9
// can use it as its factor.
constexpr DWORD kCurrentAlpha = D3DTA_CURRENT | D3DTA_ALPHAREPLICATE;

// One texture stage. There is no third alpha argument because no alpha operation in kPrograms
// reads one.
struct StageOps
{
    DWORD colourOp, colour0, colour1, colour2;
    DWORD alphaOp, alpha1, alpha2;
    DWORD result;
};

// Tells FactorOf what to put into the texture factor. None leaves it alone, which programs 11, 39
// and 40 depend on: they read the colour SetConstantColour stored there.
enum class Factor
{
    None,
    Grey63,
    White,
    Zero,
    Program24,
    Program25,
};

// A program takes at most four stages, and only the first stageCount entries are applied.
struct FixedProgram
{
    int id;
    Factor factor;
    int stageCount;
    StageOps stages[4];
};

constexpr DWORD T = D3DTA_TEXTURE;
constexpr DWORD D = D3DTA_DIFFUSE;
constexpr DWORD F = D3DTA_TFACTOR;
constexpr DWORD C = D3DTA_CURRENT;
constexpr DWORD P = D3DTA_TEMP;
constexpr DWORD K = D3DTA_CONSTANT;

// c0 comes near the end with a default because only the multiply-add and the blend read it:
// multiply-add gives c0 + c1 * c2, and the blend gives c0 * c1 + (1 - c0) * c2.
constexpr StageOps Ops(DWORD colourOp, DWORD c1, DWORD c2, DWORD alphaOp, DWORD a1, DWORD a2, DWORD c0 = C,
                       DWORD result = C)
{
    return {colourOp, c0, c1, c2, alphaOp, a1, a2, result};
}

constexpr DWORD MOD = D3DTOP_MODULATE;
constexpr DWORD MOD2 = D3DTOP_MODULATE2X;
constexpr DWORD ARG1 = D3DTOP_SELECTARG1;
constexpr DWORD MADD = D3DTOP_MULTIPLYADD;
constexpr DWORD LERP = D3DTOP_LERP;
constexpr DWORD ADD = D3DTOP_ADD;

// Programs 6-9: stage 0 into the temporary register, stage 1 the second texture, stage 2 the blend.
constexpr FixedProgram TwoTexture(int id, Factor factor, DWORD secondArgument, DWORD lerp1, DWORD lerp2)
{
    // Stage 1 passes on the first texture's alpha, which then weights the blend. For id 6 with
    // alpha 0.25, the result is 0.25 of the second texture's colour and 0.75 of the first's; ids 7
    // and 8 swap the two by swapping lerp1 and lerp2.
    return {id,
            factor,
            3,
            {Ops(MOD2, T, D, ARG1, T, T, C, P), Ops(MOD2, T, secondArgument, ARG1, P, P),
             Ops(LERP, lerp1, lerp2, ARG1, C, C, kCurrentAlpha)}};
}

// Fixed-function counterparts of some of the texts; an id without an entry stays empty on hardware
// without pixel shaders. Id 0 must stay first, because Build takes it by position. Program 2
// weights four textures by 63/255 each, about 0.99 in total, where the text reads its weights from
// c0 to c3. Program 25 gives t + 2 * (t * first + second): a texel of 0.5 with 0.2 and 0.05 gives
// 0.15, doubled to 0.3, and 0.8 in the end.
const FixedProgram kPrograms[] = {
    {0, Factor::None, 1, {Ops(MOD2, T, D, MOD, T, D)}},
    {1, Factor::None, 1, {Ops(MOD2, T, D, MOD, T, D)}},
    {2,
     Factor::Grey63,
     4,
     {Ops(MOD, T, F, MOD, T, F), Ops(MADD, T, F, MOD, T, F), Ops(MADD, T, F, MOD, T, F), Ops(MADD, T, F, MOD, T, F)}},
    {3, Factor::None, 1, {Ops(ARG1, D, D, MOD, T, D)}},
    {4, Factor::None, 1, {Ops(MOD, T, D, ARG1, D, D)}},
    {5, Factor::None, 1, {Ops(ARG1, T, T, ARG1, D, D)}},
    TwoTexture(6, Factor::White, F, C, P),
    TwoTexture(7, Factor::None, D, P, C),
    TwoTexture(8, Factor::White, F, P, C),
    TwoTexture(9, Factor::None, D, C, P),
    {11, Factor::None, 1, {Ops(ARG1, F, F, ARG1, F, F)}},
    {24,
     Factor::Program24,
     3,
     {Ops(MOD, T, F, ARG1, F, F, C, P), Ops(D3DTOP_SUBTRACT, T, F, ARG1, C, C), Ops(ADD, P, C, ARG1, C, C)}},
    {25,
     Factor::Program25,
     3,
     {Ops(MADD, T, F, ARG1, T, T, K), Ops(ADD, C, C, ARG1, C, C), Ops(ADD, C, T, ARG1, C, C)}},
    {26, Factor::Zero, 1, {Ops(D3DTOP_BLENDTEXTUREALPHA, T, F, ARG1, F, F)}},
    {39, Factor::None, 2, {Ops(MOD, T, F, MOD, T, F), Ops(ADD, T, C, ADD, T, C)}},
    {40, Factor::None, 1, {Ops(MOD2, T, D, MOD, T, F)}},
};

// Has to name every program in kPrograms that uses D3DTA_TEMP; Build skips these when the device
// has no temporary register.
bool NeedsTempRegister(int id)
{
    return (id >= 6 && id <= 9) || id == 24;
}

// Cuts off the fraction, so 0.5 becomes 127; SetConstantColour rounds and gives 128 for the same
// value.
DWORD Channel(float value)
{
    return static_cast<DWORD>(std::clamp(value, 0.0f, 1.0f) * 255.0f);
}

// Packs as ARGB with full alpha: red 1, green 0.5 and blue 0 give 0xFFFF7F00.
DWORD OpaqueColour(const float* rgb)
{
    return 0xFF000000u | Channel(rgb[0]) << 16 | Channel(rgb[1]) << 8 | Channel(rgb[2]);
}

DWORD FactorOf(Factor factor)
{
    switch (factor)
    {
    case Factor::Grey63:
        return 0x3F3F3F3Fu;
    case Factor::White:
        return 0xFFFFFFFFu;
    case Factor::Program24:
    {
        DWORD rgb = 0;
        for (int c = 0; c < 3; ++c)
        {
            // Maps 0 to 255, 0.5 to 191 and 1 to 127, so a larger input gives a smaller factor.
            // The clamp keeps the value within 127 to 255, and the shift then places red at bit
            // 16, green at 8 and blue at 0.
            const int value = 255 - static_cast<int>(std::clamp(g_colour24[c], 0.0f, 1.0f) * 128.0f);
            rgb |= static_cast<DWORD>(value) << (16 - 8 * c);
        }
        return 0xFF000000u | rgb;
    }
    case Factor::Program25:
        return OpaqueColour(g_colour25[0]);
    // Zero ends here too. None would as well, but Apply does not ask for its factor.
    default:
        return 0;
    }
}

// Runs a FixedProgram by writing its stages to the device. The factor colour is worked out again
// at every Apply, so changed colours take effect the next time the program is selected.
class PCFixedPixelShader : public PCPixelShader
{
public:
    explicit PCFixedPixelShader(const FixedProgram& program) : m_program(program) {}

    void Apply() override
    {
        IDirect3DDevice9* device = g_shaderDevice;
        // The texture stage states count only while no pixel shader is bound.
        device->SetPixelShader(nullptr);
        if (m_program.factor != Factor::None)
        {
            device->SetRenderState(D3DRS_TEXTUREFACTOR, FactorOf(m_program.factor));
        }
        if (m_program.factor == Factor::Program25)
        {
            // Program 25 needs two colours at once. The texture factor holds the first, so the
            // second goes into the constant of stage 0, which its multiply-add reads as
            // D3DTA_CONSTANT.
            device->SetTextureStageState(0, D3DTSS_CONSTANT, OpaqueColour(g_colour25[1]));
        }
        for (int s = 0; s < m_program.stageCount; ++s)
        {
            const StageOps& ops = m_program.stages[s];
            const DWORD stage = static_cast<DWORD>(s);
            device->SetTextureStageState(stage, D3DTSS_COLOROP, ops.colourOp);
            device->SetTextureStageState(stage, D3DTSS_COLORARG0, ops.colour0);
            device->SetTextureStageState(stage, D3DTSS_COLORARG1, ops.colour1);
            device->SetTextureStageState(stage, D3DTSS_COLORARG2, ops.colour2);
            device->SetTextureStageState(stage, D3DTSS_ALPHAOP, ops.alphaOp);
            device->SetTextureStageState(stage, D3DTSS_ALPHAARG1, ops.alpha1);
            device->SetTextureStageState(stage, D3DTSS_ALPHAARG2, ops.alpha2);
            device->SetTextureStageState(stage, D3DTSS_RESULTARG, ops.result);
        }
        // Turning off the stage after the last one ends the chain, so stages left over from a
        // longer program have no effect. A four-stage program turns off stage 4.
        const DWORD next = static_cast<DWORD>(m_program.stageCount);
        device->SetTextureStageState(next, D3DTSS_COLOROP, D3DTOP_DISABLE);
        device->SetTextureStageState(next, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    }

private:
    // Held by reference, so the program must outlive the shader; Build passes only entries of the
    // static kPrograms.
    const FixedProgram& m_program;
};

// Id 41: every stage off, so that validation judges each program alone.
class PCResetPixelShader : public PCPixelShader
{
public:
    void Apply() override
    {
        IDirect3DDevice9* device = g_shaderDevice;
        device->SetPixelShader(nullptr);
        for (DWORD stage = 0; stage < 4; ++stage)
        {
            device->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_DISABLE);
            device->SetTextureStageState(stage, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
            device->SetTextureStageState(stage, D3DTSS_COLORARG0, D3DTA_CURRENT);
            device->SetTextureStageState(stage, D3DTSS_COLORARG1, D3DTA_TEXTURE);
            device->SetTextureStageState(stage, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
            // PCFixedPixelShader never writes the third alpha argument, so it is put back here
            // along with the others.
            device->SetTextureStageState(stage, D3DTSS_ALPHAARG0, D3DTA_CURRENT);
            device->SetTextureStageState(stage, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
            device->SetTextureStageState(stage, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
            device->SetTextureStageState(stage, D3DTSS_RESULTARG, D3DTA_CURRENT);
        }
    }
};
} // namespace

const char* PCPixelShaderText(int id, bool depthMapShadows)
{
    if (id < 0 || id >= PS_COUNT)
    {
        return nullptr;
    }
    // Only these ids have a depth-map text. For the others that table is null, so they keep the
    // ordinary text whatever the shadow method is. Id 13 has a text only with depth maps.
    const bool shadowId = id == 13 || (id >= 28 && id <= 37);
    return shadowId && depthMapShadows ? kDepthMapTexts[id] : kTexts[id];
}

// Only stores the colours. If program 24 or 25 is already active, it has to be selected again
// before the new ones show.
void PCSetFixedShaderColours(const float program24[3], const float program25First[3], const float program25Second[3])
{
    std::memcpy(g_colour24, program24, sizeof g_colour24);
    std::memcpy(g_colour25[0], program25First, sizeof g_colour25[0]);
    std::memcpy(g_colour25[1], program25Second, sizeof g_colour25[1]);
}

// Assembles the text from memory, or from the file that source names, and creates the device
// shader from the result. Failures are reported but not returned, so the object exists either way.
PCProgrammablePixelShader::PCProgrammablePixelShader(const char* source, bool fromMemory, std::uint32_t length)
{
    ID3DXBuffer* shader = nullptr;
    ID3DXBuffer* errors = nullptr;
    // The length passed in leaves out the terminating zero; the one added here includes it.
    const HRESULT assembled = fromMemory ? D3DXAssembleShader(source, length + 1, nullptr, nullptr, 0, &shader, &errors)
                                         : D3DXAssembleShaderFromFile(source, nullptr, nullptr, 0, &shader, &errors);
    if (assembled != D3D_OK)
    {
        PCReportD3DError("PCProgrammablePixelShader::PCProgrammablePixelShader",
                         fromMemory ? "D3DXAssembleShader" : "D3DXAssembleShaderFromFile", assembled);
    }
    if (shader && g_shaderDevice)
    {
        const HRESULT created =
            g_shaderDevice->CreatePixelShader(static_cast<const DWORD*>(shader->GetBufferPointer()), &handle);
        if (created != D3D_OK)
        {
            // Apply then binds no shader, which leaves the device on its texture stages.
            handle = nullptr;
            PCReportD3DError("PCProgrammablePixelShader::PCProgrammablePixelShader",
                             "IDirect3DDevice9::CreatePixelShader", created);
        }
    }
    if (shader)
    {
        shader->Release();
    }
    // Released whenever one was returned, whether or not the assembly succeeded.
    if (errors)
    {
        errors->Release();
    }
}

PCProgrammablePixelShader::~PCProgrammablePixelShader()
{
    if (handle)
    {
        handle->Release();
    }
}

// Does not test the device itself; Select does so before calling, and Validate runs only with a
// device that Create has stored.
void PCProgrammablePixelShader::Apply()
{
    g_shaderDevice->SetPixelShader(handle);
}

// Both pointers are stored before Build, since the shader constructors use g_shaderDevice. With a
// null device nothing is built or deleted, and Select and SetConstantColour do nothing from then
// on.
void PixelShaderTable::Create(IDirect3DDevice9* device)
{
    m_device = device;
    g_shaderDevice = device;
    if (!device)
    {
        return;
    }
    Build();
    Validate();
}

void PixelShaderTable::Build()
{
    // Frees the objects of an earlier build, so that the slots filled below do not leak them and
    // ids skipped this time are empty.
    DeleteAll();
    const std::uint32_t caps = PC_Settings().capabilities;
    // Id 0 is a fixed program even on hardware with pixel shaders; selecting it unbinds the shader
    // and returns to texture times diffuse.
    m_shaders[0] = new PCFixedPixelShader(kPrograms[0]);
    if (caps & PC_CAPS_PIXEL_SHADERS_11)
    {
        const bool depthMaps = PC_ShadowTechnique() == 1;
        for (int id = 1; id < PS_RESET_ID; ++id)
        {
            // An id without text keeps its null slot, which Select ignores and Validate skips.
            const char* text = PCPixelShaderText(id, depthMaps);
            if (text)
            {
                m_shaders[id] =
                    new PCProgrammablePixelShader(text, true, static_cast<std::uint32_t>(std::strlen(text)));
            }
        }
        // Neither the fixed programs nor the reset object is built in this case, so Validate finds
        // the PS_RESET_ID slot empty.
        return;
    }
    for (const FixedProgram& program : kPrograms)
    {
        // Id 0 was created above, and creating it again would lose the first object. Programs 6 to
        // 9 and 24 stay empty unless the device reports a temporary register.
        if (program.id != 0 && (!NeedsTempRegister(program.id) || (caps & PC_CAPS_FFP_HAS_TEMP_REG)))
        {
            m_shaders[program.id] = new PCFixedPixelShader(program);
        }
    }
    m_shaders[PS_RESET_ID] = new PCResetPixelShader;
}

void PixelShaderTable::Validate()
{
    if (!m_device)
    {
        return;
    }
    // ValidateDevice judges the whole current state, so the vertex side is fixed first: no vertex
    // shader, and a format with four sets of texture coordinates, one for each stage a program can
    // use.
    m_device->SetVertexShader(nullptr);
    m_device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX4);
    for (int id = 0; id < PS_COUNT; ++id)
    {
        if (!m_shaders[id])
        {
            continue;
        }
        // Without this, stages left by the program before could make the next one fail.
        if (m_shaders[PS_RESET_ID])
        {
            m_shaders[PS_RESET_ID]->Apply();
        }
        m_shaders[id]->Apply();
        DWORD passes = 0;
        m_available[id] = m_device->ValidateDevice(&passes) == D3D_OK ? 1 : 0;
        if (!m_available[id])
        {
            DISP_DebugPrintf("ValidatePixelShaders failed for shader %d\n", id);
        }
    }
    // The fixed version of program 25 reads a per-stage constant, so it is marked unavailable
    // without that capability, whatever ValidateDevice answered.
    if (!PC_HasCapability(PC_CAPS_PIXEL_SHADERS_11) && !(PCRenderCaps[1] & PC_CAPS1_PER_STAGE_CONSTANT))
    {
        m_available[25] = 0;
    }
    // The last id applied must not stay for the draws that follow: they expect the default pixel stage.
    Select(0);
}

// An id with an empty slot changes nothing, and the program applied before stays active.
// Validation results are not consulted here; a caller that has an alternative asks IsAvailable
// first.
void PixelShaderTable::Select(int id)
{
    // Ids outside the table are ignored rather than read past it.
    if (id >= 0 && id < PS_COUNT && m_shaders[id] && g_shaderDevice)
    {
        m_shaders[id]->Apply();
    }
}

// 0 for an id outside the table, for an empty slot and for a program that failed validation.
std::uint8_t PixelShaderTable::IsAvailable(int id) const
{
    return id >= 0 && id < PS_COUNT ? m_available[id] : 0;
}

// Sets the colour in c7 with pixel shaders, and in the texture factor without. On the fixed path,
// call it after Select for programs that have a factor of their own, since applying one of those
// overwrites the same state.
void PixelShaderTable::SetConstantColour(float red, float green, float blue, float alpha)
{
    if (!m_device)
    {
        return;
    }
    if (PC_HasCapability(PC_CAPS_PIXEL_SHADERS_11))
    {
        const float colour[4] = {red, green, blue, alpha};
        m_device->SetPixelShaderConstantF(7, colour, 1);
        return;
    }
    // The shader constant takes the floats as they are, but here each channel is clamped and
    // rounded to a byte: red 1, green 0.5, blue 0 and alpha 1 give 0xFFFF8000.
    auto channel = [](float value) { return static_cast<DWORD>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f); };
    m_device->SetRenderState(D3DRS_TEXTUREFACTOR,
                             channel(alpha) << 24 | channel(red) << 16 | channel(green) << 8 | channel(blue));
}

// Each slot is set to null after the delete, so the call can be repeated and Select finds nothing
// to apply until the next build.
void PixelShaderTable::DeleteAll()
{
    for (PCPixelShader*& shader : m_shaders)
    {
        delete shader;
        shader = nullptr;
    }
    // Availability belongs to the objects of one device: a table built again with other settings must not
    // report ids it left empty.
    std::memset(m_available, 0, sizeof m_available);
}

// Forgets the objects without deleting them, unlike DeleteAll; pointers still in the table are
// lost to it.
void PixelShaderTable::Clear()
{
    std::memset(m_shaders, 0, sizeof m_shaders);
    std::memset(m_available, 0, sizeof m_available);
}
