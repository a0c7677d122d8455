/*
 * Builds text by appending formatted or raw pieces at m_length in one heap buffer. Printf and
 * Append both grow it through Reserve and leave a terminator behind the last character, so Text
 * can be read between any two calls. A pointer taken from Text goes stale once the buffer grows.
 */
#include "pc/render/shadertext.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

ShaderText::~ShaderText()
{
    std::free(m_data);
}

HRESULT ShaderText::Reserve(std::size_t n)
{
    if (m_capacity >= n + 1)
    {
        return S_OK;
    }
    const std::size_t capacity = n + 4096;
    char* data = static_cast<char*>(std::malloc(capacity));
    if (!data)
    {
        return E_OUTOFMEMORY;
    }
    if (m_data)
    {
        std::memcpy(data, m_data, m_length);
    }
    data[m_length] = '\0';
    std::free(m_data);
    m_data = data;
    m_capacity = capacity;
    return S_OK;
}

HRESULT ShaderText::Printf(const char* format, ...)
{
    if (m_capacity - m_length < 1000)
    {
        const HRESULT result = Reserve(m_capacity + 2000);
        if (result != S_OK)
        {
            return result;
        }
    }
    std::va_list arguments;
    va_start(arguments, format);
    // vsnprintf uses up its argument list, so a second formatting pass needs this copy.
    std::va_list again;
    va_copy(again, arguments);
    int written = std::vsnprintf(m_data + m_length, m_capacity - m_length, format, arguments);
    va_end(arguments);
    // A fragment longer than the free space is formatted again into a grown buffer, never cut.
    if (written >= 0 && static_cast<std::size_t>(written) >= m_capacity - m_length)
    {
        if (Reserve(m_length + static_cast<std::size_t>(written)) != S_OK)
        {
            written = -1;
        }
        else
        {
            written = std::vsnprintf(m_data + m_length, m_capacity - m_length, format, again);
        }
    }
    va_end(again);
    if (written < 0)
    {
        // The failed pass may have left part of a fragment behind; cutting at m_length drops it.
        m_data[m_length] = '\0';
        return E_OUTOFMEMORY;
    }
    m_length += static_cast<std::size_t>(written);
    return S_OK;
}

HRESULT ShaderText::Append(const char* bytes, std::size_t n)
{
    // The bytes must not lie in this buffer, because growing frees the old one before the copy.
    const HRESULT result = Reserve(m_length + n);
    if (result != S_OK)
    {
        return result;
    }
    std::memcpy(m_data + m_length, bytes, n);
    m_length += n;
    m_data[m_length] = '\0';
    return S_OK;
}
