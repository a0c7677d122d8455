// The shader texts of the renderer for the tests that assemble, translate or draw them: every pixel-shader
// text of the pixel shader table exactly as printed, and vertex-shader texts covering every declaration,
// register and instruction the generated vertex shaders use.
#pragma once

#include "platform/d3dx.h"

#include <span>
#include <string>
#include <vector>

struct AssemblyResult
{
    HRESULT result;
    std::vector<DWORD> tokens;
    std::string errors;
};

AssemblyResult Assemble(const char* text, std::size_t length);
// The renderer passes the length with the terminating zero.
AssemblyResult Assemble(const std::string& text);

struct NamedText
{
    const char* name;
    const char* text;
};

std::span<const NamedText> PixelShaderTexts();
std::span<const NamedText> VertexShaderTexts();
