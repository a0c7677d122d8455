/*
 * Wraps the D3DX assembler in a call that returns plain copies, and keeps two constant tables of
 * named shader texts to feed it. A text goes in through either Assemble overload; the result code,
 * the token words and the message text come back in one AssemblyResult, with the D3DX buffers
 * already released. The tables are handed out as spans over storage that lasts for the whole
 * program, so a test can walk a table and assemble each row, using the row's name to say which
 * text it is on. Nothing here keeps state between calls.
 */
#include "tests/support/shader_texts.h"

// Assembles exactly length bytes of text, with no macro defines, no include handler and no flags,
// so a text has to be complete in itself. A failure is not thrown or asserted: it comes back in
// result, and a caller must test that before using tokens. The length is narrowed to the 32-bit
// UINT the D3DX call takes, which the short texts of this file fit easily.
AssemblyResult Assemble(const char* text, std::size_t length)
{
    // Both pointers start null because the checks below use null to mean that D3DX gave back no
    // such buffer.
    ID3DXBuffer* shader = nullptr;
    ID3DXBuffer* errors = nullptr;
    // The call sits inside the initializer, so it has already filled shader and errors when the
    // checks below run; the other two members start empty. Moving the checks ahead of it would
    // find two null pointers and return nothing but the result.
    AssemblyResult out{
        D3DXAssembleShader(text, static_cast<UINT>(length), nullptr, nullptr, 0, &shader, &errors), {}, {}};
    // Absent when assembly fails, which leaves tokens empty. The test is on the buffer itself, not
    // on the result code, so whatever was returned is also released.
    if (shader)
    {
        const DWORD* tokens = static_cast<const DWORD*>(shader->GetBufferPointer());
        // GetBufferSize counts bytes and the vector holds DWORDs, hence the division: 28 bytes
        // make 7 tokens. The iterator pair copies the range tokens to tokens + 7, end excluded.
        out.tokens.assign(tokens, tokens + shader->GetBufferSize() / sizeof(DWORD));
        // Only after the copy, since the token memory belongs to the buffer and goes with its last
        // reference.
        shader->Release();
    }
    // Checked apart from the shader, not as its else branch, because an assembler can return
    // messages such as warnings next to a usable shader.
    if (errors)
    {
        // Assigning from a char pointer copies up to the first zero, relying on the terminating
        // zero D3DX puts after its messages, and it gives the string its own storage before the
        // buffer is released.
        out.errors = static_cast<const char*>(errors->GetBufferPointer());
        errors->Release();
    }
    return out;
}

AssemblyResult Assemble(const std::string& text)
{
    // size() leaves out the terminating zero, so one is added: a text of 7 characters, such as
    // ps.1.1 and a newline, is passed as 8 bytes. c_str() guarantees that the extra byte is there
    // to read. A row's text converts to std::string on its own, so Assemble(row.text) lands here
    // and is assembled with its zero, while the two-argument form passes just the count it is
    // given.
    return Assemble(text.c_str(), text.size() + 1);
}

namespace
{
const NamedText kPixelShaders[] = {
    {"1", "ps.1.1\ntex t0\nmul_x2 r0.rgb, v0, t0\n+mul r0.a, v0, t0\n"},
    {"2", "ps.1.1\ntex t0\ntex t1\ntex t2\ntex t3\nmul r0, c0, t0\nmad r0, c1, t1, r0\nmad r0, c2, t2, "
          "r0\nmad r0, c3, t3, r0\n"},
    {"3", "ps.1.1\ntex t0\nmov r0.rgb, v0\n+mul r0.a, v0, t0\n"},
    {"4", "ps.1.1\ntex t0\nmul r0.rgb, t0, v0\n+mov r0.a, v0\n"},
    {"5", "ps.1.1\ntex t0\nmov r0.rgb, t0\n+mov r0.a, v0.a\n"},
    {"6", "ps.1.1\ntex t0\ntex t1\nmov r0.rgb, t0\n+mov_sat r0.a, t0.a\nmov r1, t1\nmul_x2 r0.rgb, r0, "
          "v0\nmul_x2 r1.rgb, r1, c0\nlrp r0, r0.a, r1, r0\n"},
    {"7", "ps.1.1\ntex t0\ntex t1\nmov r0.rgb, t0\n+mov_sat r0.a, t0.a\nmov r1, t1\nmul_x2 r0.rgb, r0, "
          "v0\nmul_x2 r1.rgb, r1, v0\nlrp r0, r0.a, r0, r1\n"},
    {"8", "ps.1.1\ntex t0\ntex t1\nmov r0.rgb, t0\n+mov_sat r0.a, t0.a\nmov r1, t1\nmul_x2 r0.rgb, r0, "
          "v0\nmul_x2 r1.rgb, r1, c0\nlrp r0, r0.a, r0, r1\n"},
    {"9", "ps.1.1\ntex t0\ntex t1\nmov r0.rgb, t0\n+mov_sat r0.a, t0.a\nmov r1, t1\nmul_x2 r0.rgb, r0, "
          "v0\nmul_x2 r1.rgb, r1, v0\nlrp r0, r0.a, r1, r0\n"},
    {"10", "ps.1.1\ndef c0, 0.0f, 0.0f, 0.0f, 0.1f ; specular coefficient stored in c0.a\ndef c1, 0.0f, "
           "0.0f, 0.0f, 0.085f ; constant coefficient stored in c1.a\ndef c2, 1.0f, 1.0f, 1.0f, 1.0f  ; "
           "constant 1\n; source textures\ntexcoord t0\ntex t1\ntex t2\ntex t3\n; if fetching above water "
           "texels,\n; use non-perturbed UVs\nlrp_sat r1,t2.a,t2,t3\nlrp r1,r1.a,r1,t1\n; blend water "
           "constant color with texel color\nlrp r1,c1.a,v0,r1\n; blend specular with current color\nlrp "
           "r0.rgb,c0.a,t0,r1\n+mov r0.a,c2.a\n"},
    {"11", "ps.1.1\nmov r0,c7\n"},
    {"12", "ps.1.1\ntex t0\nmov r0.rgb,c7\nmov r0.a, t0.a\n"},
    {"13 depth", "ps.2.0\ndcl t0.xy\ndcl t1.xy\ndcl_2d s0\ntexld r1, t0, s0\nrcp r2.y, t1.y\nmul r2, t1.x, "
                 "r2.y\nmov r2.a, r1.a\nmov oC0, r2\n"},
    {"14", "ps.1.1\ntex t0\ntex t1\nmul_x2 r0, c0, t0\nmul_x2 r1, c0, t1\nadd r0, r0, r1\n"},
    {"15", "ps.1.1\ntex t0\ntex t1\ntex t2\ntex t3\nmul_x2 r0, c0, t0\nmul_x2 r1, c0, t1\nadd r0, r0, "
           "r1\nmul_x2 r1, c0, t2\nadd r0, r0, r1\nmul_x2 r1, c0, t3\nadd r0, r0, r1\n"},
    {"16", "ps.1.1\ntex t0\ntex t1\ntexcoord t2\ndp3 r0, t1_bx2, t2\nmul r1, r0, v0\nmul_x2 r0.rgb, r1, "
           "t0\n+mov r0.a, t0.a\n"},
    {"17", "ps.1.1\ntex t0\ntex t1\ntexcoord t2\ntexcoord t3\ndp3 r1, t1_bx2, t2\ndp3 r0, t1_bx2, t3\nmul "
           "r1, r1, v0\nmul r0, r0, v1\nadd r1, r0, r1\nmul_x2 r0.rgb, r1, t0\n+mov r0.a, t0.a\n"},
    {"18", "ps.1.1\ntex t0\ntex t1\ntexm3x2pad t2, t1_bx2\ntexm3x2tex t3, t1_bx2\nmul_x2 r0.rgb, t3, "
           "v0\n+mov r0.a, t0.a\n"},
    {"19", "ps.1.1\ntex t0\ntex t1\ntexm3x2pad t2, t1_bx2\ntexm3x2tex t3, t1_bx2\nmul r1, t3, v0\nmad_x2 "
           "r0.rgb, t3.a, v1, r1\n+mov r0.a, t0.a\n"},
    {"20", "ps.1.1\n; use c7 as a constant color\ntex t0\nmul_x2 r0.rgb, t0, c7\n+mov r0.a, t0.a\n"},
    {"21", "ps.1.1\ntex t0\nmul_x2 r0.rgb, t0, v0\n+mov r0.a, t0.a\n"},
    {"22", "ps.1.1\ntex t0\nmov r0, t0\n"},
    {"23", "ps.1.1\ntex t0\ntexreg2gb t1, t0\nlrp r0, c0.a, t1, t0\n"},
    {"24", "ps.1.1\ntex t0\nmul r0,t0,c0\nsub r1,t0,c0\nadd r0,r0,r1\n"},
    {"25", "ps.1.1\ntex t0\nmad_x2 r1, t0, c0, c1\nadd r0, t0, r1\n"},
    {"26", "ps.1.1\ntex t0\nmul r0.rgb, t0, t0.a\n+mov r0.a, t0.a\n"},
    {"27", "ps.1.1\ntex t0\nmov r1, c0\nadd r0.rgb, r1_bx2, t0\n+mov r0.a, t0.a\n"},
    {"28 depth", "ps.2.0\ndef c16, 0.0f,1.0f,0.5f,2.0f;\ndcl t0.xy\ndcl t1.xyzw\ndcl t2.xyz\ndcl_2d "
                 "s0\ndcl_2d s1\ndcl v0\ntexld r0, t0, s0\ntexldp r1, t1, s1\nrcp r2.y, t1.w\nmul r2.x, "
                 "t1.z, r2.y\nsub r2, r2.x, r1.r\ncmp r3, r2, c16.r, c16.g\nsub r11.a, c16.y, r3\nlrp_sat "
                 "r11.a, c0.a, r11.a, t2.b\nadd_sat r4, r11.a, r3\nmul r4.a, r0, v0\nmov oC0, r4\n"},
    {"28 other", "ps.1.1\ntex t0\ntex t1\ntexcoord t2\nlrp r0.a, c0.a, 1-t1.b, t2.b\nadd_sat r0.a, r0.a, "
                 "t1.b\nmov r0.rgb, r0.a\n+mul r0.a, t0, v0\n"},
    {"29 depth", "ps.2.0\ndef c16, 0.0f,1.0f,0.5f,2.0f;\ndcl t0.xy\ndcl t1.xyzw\ndcl t2.xyzw\ndcl t3.xyzw\ndcl_2d "
                 "s0\ndcl_2d s1\ndcl_2d s2\ndcl v0\ntexld r0, t0, s0\ntexldp r1, t1, s1\ntexldp r2, t2, s2\nrcp r10.y, "
                 "t1.w\nmul r10.x, t1.z, r10.y\nsub r3, r10.x, r1.r\ncmp r4, r3, c16.r, c16.g\nrcp r10.y, t2.w\nmul "
                 "r10.x, t2.z, r10.y\nsub r5, r10.x, r2.r\ncmp r6, r5, c16.r, c16.g\nsub r11.a, c16.y, r4\nlrp_sat "
                 "r11.a, c0.a, r11.a, t3.b\nadd_sat r7, r11.a, r4\nsub r11.a, c16.y, r6\nlrp_sat r11.a, c1.a, r11.a, "
                 "t3.a\nadd_sat r8, r11.a, r6\nmul r9, r8, r7\nmul r9.a, r0, v0\nmov oC0, r9\n"},
    {"29 other", "ps.1.1\ntex t0\ntex t1\ntex t2\ntexcoord t3\nlrp r0.a, c0.a, 1-t1.b, t3.b\nadd_sat r0.a, "
                 "r0.a, t1.b\nlrp r1.a, c1.a, 1-t2.b, t3.a\nadd_sat r1.a, r1.a, t2.b\nmul r0.rgb, r0.a, "
                 "r1.a\n+mul r0.a, t0, v0\n"},
    {"30 depth",
     "ps.2.0\ndef c16, 0.0f,1.0f,0.5f,2.0f;\ndcl t0.xy\ndcl t1.xyzw\ndcl t2.xyz\ndcl_2d s0\ndcl_2d s1\ntexld "
     "r0, t0, s0\ntexldp r1, t1, s1\nrcp r10.y, t1.w\nmul r10.x, t1.z, r10.y\nsub r3, r10.x, r1.r\ncmp r4, "
     "r3, c16.r, c16.g\nmul r0, r0, c7\nmul r0, r0, c16.w\nsub r11.a, c16.y, r4\nlrp_sat r11.a, c0.a, r11.a, "
     "t2.b\nadd_sat r0.a, r11.a, r4\nmov oC0, r0\n"},
    {"30 other", "ps.1.1\ntex t0\ntex t1\ntexcoord t2\nmul_x2 r0.rgb, t0, c7\n+lrp r0.a, c0.a, 1-t1.b, "
                 "t2.b\nadd_sat r0.a, r0.a, t1.b\n"},
    {"31 depth", "ps.2.0\ndef c16, 0.0f,1.0f,0.5f,2.0f;\ndcl v0.xyzw\ndcl t0.xy\ndcl t1.xyzw\ndcl t2.xyz\ndcl_2d "
                 "s0\ndcl_2d s1\ntexld r0, t0, s0\ntexldp r1, t1, s1\nrcp r10.y, t1.w\nmul r10.x, t1.z, r10.y\nsub r3, "
                 "r10.x, r1.r\ncmp r4, r3, c16.r, c16.g\nmul r0, r0, v0\nmul r0, r0, c16.w\nsub r11.a, c16.y, "
                 "r4\nlrp_sat r11.a, c0.a, r11.a, t2.b\nadd_sat r0.a, r11.a, r4\nmov oC0, r0\n"},
    {"31 other", "ps.1.1\ntex t0\ntex t1\ntexcoord t2\nmul_x2 r0.rgb, t0, v0\n+lrp r0.a, c0.a, 1-t1.b, "
                 "t2.b\nadd_sat r0.a, r0.a, t1.b\n"},
    {"32 depth",
     "ps.2.0\ndef c16, 0.0f,1.0f,0.5f,2.0f;\ndcl t0.xy\ndcl t1.xyzw\ndcl t2.xyzw\ndcl t3.xyzw\ndcl_2d "
     "s0\ndcl_2d s1\ndcl_2d s2\ntexld r0, t0, s0\ntexldp r1, t1, s1\ntexldp r2, t2, s2\nrcp r10.y, t1.w\nmul "
     "r10.x, t1.z, r10.y\nsub r3, r10.x, r1.r\ncmp r4, r3, c16.r, c16.g\nrcp r10.y, t2.w\nmul r10.x, t2.z, "
     "r10.y\nsub r5, r10.x, r2.r\ncmp r6, r5, c16.r, c16.g\nsub r11.a, c16.y, r4\nlrp_sat r11.a, c0.a, "
     "r11.a, t3.b\nadd_sat r7, r11.a, r4\nsub r11.a, c16.y, r6\nlrp_sat r11.a, c1.a, r11.a, t3.a\nadd_sat "
     "r8, r11.a, r6\nmul r0, r0, c7\nmul r0, r0, c16.w\nmul r0.a, r7.a, r8.a\nmov oC0, r0\n"},
    {"32 other", "ps.1.1\ntex t0\ntex t1\ntex t2\ntexcoord t3\nlrp r0.a, c0.a, 1-t1.b, t3.b\nadd_sat r0.a, "
                 "r0.a, t1.b\nlrp r1.a, c1.a, 1-t2.b, t3.a\nadd_sat r1.a, r1.a, t2.b\nmul_x2 r0.rgb, t0, "
                 "c7\n+mul r0.a, r0.a, r1.a\n"},
    {"33 depth", "ps.2.0\ndef c16, 0.0f,1.0f,0.5f,2.0f;\ndcl v0.xyzw\ndcl t0.xy\ndcl t1.xyzw\ndcl "
                 "t2.xyzw\ndcl t3.xyzw\ndcl_2d s0\ndcl_2d s1\ndcl_2d s2\ntexld r0, t0, s0\ntexldp r1, t1, "
                 "s1\ntexldp r2, t2, s2\nrcp r10.y, t1.w\nmul r10.x, t1.z, r10.y\nsub r3, r10.x, r1.r\ncmp "
                 "r4, r3, c16.r, c16.g\nrcp r10.y, t2.w\nmul r10.x, t2.z, r10.y\nsub r5, r10.x, r2.r\ncmp "
                 "r6, r5, c16.r, c16.g\nsub r11.a, c16.y, r4\nlrp_sat r11.a, c0.a, r11.a, t3.b\nadd_sat r7, "
                 "r11.a, r4\nsub r11.a, c16.y, r6\nlrp_sat r11.a, c1.a, r11.a, t3.a\nadd_sat r8, r11.a, "
                 "r6\nmul r0, r0, v0\nmul r0, r0, c16.w\nmul r0.a, r7.a, r8.a\nmov oC0, r0\n"},
    {"33 other", "ps.1.1\ntex t0\ntex t1\ntex t2\ntexcoord t3\nlrp r0.a, c0.a, 1-t1.b, t3.b\nadd_sat r0.a, "
                 "r0.a, t1.b\nlrp r1.a, c1.a, 1-t2.b, t3.a\nadd_sat r1.a, r1.a, t2.b\nmul_x2 r0.rgb, t0, "
                 "v0\n+mul r0.a, r0.a, r1.a\n"},
    {"34 depth",
     "ps.2.0\ndef c16, 0.0f,1.0f,0.5f,2.0f;\ndcl t0.xy\ndcl t1.xyzw\ndcl t2.xyz\ndcl v0\ndcl_2d s0\ndcl_2d "
     "s1\ntexld r0, t0, s0\ntexldp r1, t1, s1\nrcp r2.y, t1.w\nmul r2.x, t1.z, r2.y\nsub r2, r2.x, r1.r\ncmp "
     "r3, r2, c16.r, c16.g\nsub r6.a, c16.y, r3\nlrp_sat r6.a, c0.a, r6.a, t2.b\nadd_sat r4, r6.a, r3\nmul "
     "r5, r0, v0\nmul r5, r5, c16.a\nmul r3.rgb, r5, r4\nmul r3.a, r0, v0\nmov oC0, r3\n"},
    {"34 other", "ps.1.1\ntex t0\ntex t1\ntexcoord t2\nlrp r0.a, c0.a, 1-t1.b, t2.b\nadd_sat r0.a, r0.a, "
                 "t1.b\nmul_x2 r1, t0, v0\nmul r0.rgb, r0.a, r1\n+mul r0.a, t0, v0\n"},
    {"35 depth", "ps.2.0\ndef c16, 0.0f,1.0f,0.5f,2.0f;\ndcl t0.xy\ndcl t1.xyzw\ndcl t2.xyzw\ndcl t3.xyzw\ndcl "
                 "v0\ndcl_2d s0\ndcl_2d s1\ndcl_2d s2\ntexld r0, t0, s0\ntexldp r1, t1, s1\ntexldp r2, t2, s2\nrcp "
                 "r10.y, t1.w\nmul r10.x, t1.z, r10.y\nsub r3, r10.x, r1.r\ncmp r4, r3, c16.r, c16.g\nrcp r10.y, "
                 "t2.w\nmul r10.x, t2.z, r10.y\nsub r5, r10.x, r2.r\ncmp r6, r5, c16.r, c16.g\nsub r11.a, c16.y, "
                 "r4\nlrp_sat r11.a, c0.a, r11.a, t3.b\nadd_sat r7, r11.a, r4\nsub r11.a, c16.y, r6\nlrp_sat r11.a, "
                 "c1.a, r11.a, t3.a\nadd_sat r8, r11.a, r6\nmul r9, r8, r7\nmul r6, r0, v0\nmul r6, r6, c16.a\nmul "
                 "r4.rgb, r6, r9\nmul r4.a, r0, v0\nmov oC0, r4\n"},
    {"35 other", "ps.1.1\ntex t0\ntex t1\ntex t2\ntexcoord t3\nlrp r0.a, c0.a, 1-t1.b, t3.b\nadd_sat r0.a, "
                 "r0.a, t1.b\nlrp r1.a, c1.a, 1-t2.b, t3.a\nadd_sat r1.a, r1.a, t2.b\nmul r0.a, r0.a, "
                 "r1.a\nmul_x2 r1, t0, v0\nmul r0.rgb, r0.a, r1\n+mul r0.a, t0, v0\n"},
    {"36 depth",
     "ps.2.0\ndef c16, 0.0f,1.0f,0.5f,2.0f;\ndcl t0.xy\ndcl t1.xyzw\ndcl t2.xyz\ndcl v0\ndcl_2d s0\ndcl_2d "
     "s1\ntexld r0, t0, s0\ntexldp r1, t1, s1\nrcp r2.y, t1.w\nmul r2.x, t1.z, r2.y\nsub r2, r2.x, r1.r\ncmp "
     "r3, r2, c16.r, c16.g\nsub r6.a, c16.y, r3\nlrp_sat r6.a, c0.a, r6.a, t2.b\nadd_sat r4, r6.a, r3\nmul "
     "r5, r0, v0\nmul r5, r5, c16.a\nmul r3.rgb, r5, r4\nmul r3.a, r0, c2\nmov oC0, r3\n"},
    {"36 other", "ps.1.1\ntex t0\ntex t1\ntexcoord t2\nlrp r0.a, c0.a, 1-t1.b, t2.b\nadd_sat r0.a, r0.a, "
                 "t1.b\nmul_x2 r1, t0, v0\nmul r0.rgb, r0.a, r1\n+mul r0.a, t0, c2\n"},
    {"37 depth", "ps.2.0\ndef c16, 0.0f,1.0f,0.5f,2.0f;\ndcl t0.xy\ndcl t1.xyzw\ndcl t2.xyzw\ndcl t3.xyzw\ndcl "
                 "v0\ndcl_2d s0\ndcl_2d s1\ndcl_2d s2\ntexld r0, t0, s0\ntexldp r1, t1, s1\ntexldp r2, t2, s2\nrcp "
                 "r10.y, t1.w\nmul r10.x, t1.z, r10.y\nsub r3, r10.x, r1.r\ncmp r4, r3, c16.r, c16.g\nrcp r10.y, "
                 "t2.w\nmul r10.x, t2.z, r10.y\nsub r5, r10.x, r2.r\ncmp r6, r5, c16.r, c16.g\nsub r11.a, c16.y, "
                 "r4\nlrp_sat r11.a, c0.a, r11.a, t3.b\nadd_sat r7, r11.a, r4\nsub r11.a, c16.y, r6\nlrp_sat r11.a, "
                 "c1.a, r11.a, t3.a\nadd_sat r8, r11.a, r6\nmul r9, r8, r7\nmul r6, r0, v0\nmul r6, r6, c16.a\nmul "
                 "r4.rgb, r6, r9\nmul r4.a, r0, c2\nmov oC0, r4\n"},
    {"37 other", "ps.1.1\ntex t0\ntex t1\ntex t2\ntexcoord t3\nlrp r0.a, c0.a, 1-t1.b, t3.b\nadd_sat r0.a, "
                 "r0.a, t1.b\nlrp r1.a, c1.a, 1-t2.b, t3.a\nadd_sat r1.a, r1.a, t2.b\nmul r0.a, r0.a, "
                 "r1.a\nmul_x2 r1, t0, v0\nmul r0.rgb, r0.a, r1\n+mul r0.a, t0, c2\n"},
    {"38", "ps.1.1\ntex t0\ntexbem t1, t0\nmov r0.rgb, t1\n+mov r0.a, v0.a\n"},
    {"39", "ps.1.1\ntex t0\nmad r0, t0, c7, t0\n"},
    {"40", "ps.1.1\ntex t0\nmul_x2 r0.rgb, t0, v0\n+mul r0.a, t0, c7\n"},
};

// Line breaks matter in both tables: a newline ends an instruction and also a ; comment, while the
// breaks between adjacent C++ literals add nothing to the text. Each row writes oPos, since a
// vertex shader has to output a position. Index sums are left to the assembler, so c[a0.x + 47 +
// 1] with a0.x 3 reads c51. In the fog row, with c[20].x 0, c[20].y 1, c[24].y 100, r0.z 60,
// c[24].w 0.01 and c[24].z 0.5, r1.x is 40 * 0.01 = 0.4 and oFog is 1 - 0.4 * 0.5 = 0.8.
const NamedText kVertexShaders[] = {
    {"declarations", "vs_1_1\n\ndcl_position v0\ndcl_blendweight v1\ndcl_normal v2\ndcl_color0 v3\n"
                     "dcl_psize v4\ndcl_blendindices v7\ndcl_texcoord0 v9\ndcl_texcoord1 v10\n"
                     "dcl_texcoord2 v11\ndcl_texcoord3 v12\nmov oPos, v0\n\n"},
    {"transforms", "vs_1_1\ndcl_position v0\ndcl_normal v2\nm4x4 r8, v0, c[0]\n; s_pszTransformNormalEye\n"
                   "m3x3 r3, v2, c[8]\ndp3 r3.w, r3, r3\nrsq r3.w, r3.w\nmul r3, r3, r3.w\nmov oPos, r8\n"},
    {"lights", "vs_1_1\ndcl_position v0\ndcl_normal v2\nmov r2, c[30]\ndp3 r9.x, r3.xyz, c[32]\n"
               "max r9.x, r9, c[20].x\nmad r2, r9.x, c[33], r2\nadd r4, c[31], -r0\ndp3 r4.w, r4, r4\n"
               "rsq r5.w, r4.w\nrcp r6.x, r5.w\nsub r6.y, c[34].x, r6.x\nmin r6.y, r6.y, c[20].y\n"
               "slt r7, r6, c[20].x\nsge r7, r6, c[20].x\nmov oD0, r2\nmov oD1, c[20].x\nmov oPos, v0\n"},
    {"skinning", "vs_1_1\ndcl_position v0\ndcl_blendweight v1\ndcl_blendindices v7\nmov a0.x, v7.x\n"
                 "mul r9, v1.x, c[a0.x + 47]\nmul r10, v1.x, c[a0.x + 47 + 1]\nmov a0.x, v7.y\n"
                 "mad r11, v1.y, c[a0.x + 49], r11\ndp4 r4.x, v0, r9\ndp4 r4.y, v0, r10\ndp4 r4.z, v0, r11\n"
                 "mov r4.w, c[20].y\nm4x4 r8, r4, c[0]\nmov oPos, r8\n"},
    {"texture outputs", "vs_1_1\ndcl_position v0\ndcl_normal v2\ndcl_texcoord0 v9\n"
                        "dp4 oT0.x, v2, c[21]\ndp4 oT0.y, v2, c[21 + 1]\n"
                        "dp3 oT1.x, v9.xyw, c[12 + 0]\ndp3 oT1.y, v9.xyw, c[12 + 1]\nmov oT2.xy, r3.xy\n"
                        "mov oT3, c[20].x\nmov oT7, v9\nadd oT1.x, r8.z, c[29].z\nmov oT1.y, r8.w\n"
                        "max r1.w, r1.w, c[20].x\nmov oPos, v0\n"},
    {"fog and point size", "vs_1_1\ndcl_position v0\ndcl_psize v4\nm4x4 r0, v0, c[4]\n"
                           "add r1.x, c[24].y, -r0.z\nmul r1.x, r1.x, c[24].w\nmax r1.x, r1.x, c[20].x\n"
                           "min r1.x, r1.x, c[20].y\nmad oFog, -r1.x, c[24].z, c[20].y\ndp3 r0, r0, r0\n"
                           "rsq r0.x, r0.x\nmul r0.x, r0.x, v4.x\nmin oPts, r0.x, c[23].x\nmov oPos, v0\n"},
    {"other instructions", "vs_1_1\ndcl_position v0\nexp r0, v0.x\nlog r1, v0.y\nexpp r2, v0.z\n"
                           "logp r3, v0.w\nfrc r4, v0\nlit r5, v0\ndst r6, v0, v0\nm4x3 r7.xyz, v0, c[0]\n"
                           "m3x4 r8, v0, c[0]\nm3x2 r9.xy, v0, c[0]\nmov r10, c255\nmov r11, -c[a0.x]\n"
                           "nop\nmov oPos, v0\n"},
};
} // namespace

// The span points at the table itself and copies nothing. Table and literals have static storage,
// so span, names and texts may be kept for the whole run. The rows are constant data set before
// any code runs, which also lets a static initializer in another source file, such as a test's
// parameter list, read them.
std::span<const NamedText> PixelShaderTexts()
{
    return kPixelShaders;
}

std::span<const NamedText> VertexShaderTexts()
{
    return kVertexShaders;
}
