// A growing zero-terminated text buffer for the generated shader texts.
#pragma once

#include "platform/com.h"

#include <cstddef>

class ShaderText
{
public:
    ShaderText() = default;
    ~ShaderText();
    ShaderText(const ShaderText&) = delete;
    ShaderText& operator=(const ShaderText&) = delete;

    // Grows to n + 4096 bytes when the capacity is below n + 1; E_OUTOFMEMORY keeps the old buffer.
    HRESULT Reserve(std::size_t n);
    // Formats at the end; reserves 2000 more bytes first when fewer than 1000 are free.
    HRESULT Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    HRESULT Append(const char* bytes, std::size_t n);

    const char* Text() const { return m_data ? m_data : ""; }
    std::size_t Length() const { return m_length; }

private:
    std::size_t m_capacity = 0;
    char* m_data = nullptr;
    std::size_t m_length = 0;
};
