/*
 * Builds exceptions that carry their texts in fixed arrays inside the object. A file exception
 * also shares ownership of its device: construction, copying and assignment take a reference and
 * the destructor gives it back, so a handler can use the device while it has the exception.
 */
#include "Extern/Base/common/src/base/exception.h"

#include "Extern/Base/common/src/base/text.h"

#include <cstring>

namespace cvn
{
Exception::Exception(const char* message)
{
    CopyText(m_message, message, kMessageSize, kMessageSize);
}

FileException::FileException(const char* message, const char* virtualPath, const char* nativePath,
                             RefCounted* device, int kind, std::uint32_t osError)
    : Exception(message), m_device(device), m_kind(kind), m_osError(osError)
{
    CopyText(m_virtualPath, virtualPath, kPathSize, kPathSize);
    CopyText(m_nativePath, nativePath, kPathSize, kPathSize);
    // The path goes into whatever room the message left: after 4000 characters, 96 bytes including
    // the terminator.
    const std::size_t used = std::strlen(m_message);
    FormatText(m_message + used, kMessageSize - used, " - Virtual Path: %s", m_virtualPath);
    if (m_device)
    {
        m_device->AddRef();
    }
}

FileException::FileException(const FileException& other)
    : Exception(other), m_device(other.m_device), m_kind(other.m_kind), m_osError(other.m_osError)
{
    std::memcpy(m_virtualPath, other.m_virtualPath, kPathSize);
    std::memcpy(m_nativePath, other.m_nativePath, kPathSize);
    // Every copy releases the device in its own destructor, so it needs its own reference.
    if (m_device)
    {
        m_device->AddRef();
    }
}

FileException& FileException::operator=(const FileException& other)
{
    // Self-assignment must skip the copies below, as memcpy does not allow overlapping buffers.
    if (this != &other)
    {
        if (other.m_device)
        {
            other.m_device->AddRef();
        }
        if (m_device)
        {
            m_device->Release();
        }
        Exception::operator=(other);
        std::memcpy(m_virtualPath, other.m_virtualPath, kPathSize);
        std::memcpy(m_nativePath, other.m_nativePath, kPathSize);
        m_device = other.m_device;
        m_kind = other.m_kind;
        m_osError = other.m_osError;
    }
    return *this;
}

FileException::~FileException()
{
    if (m_device)
    {
        m_device->Release();
    }
}
} // namespace cvn
