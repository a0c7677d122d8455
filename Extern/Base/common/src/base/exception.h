// The Base library's exceptions: fixed-size messages, thrown by value and caught by reference.
#pragma once

#include "Extern/Base/common/src/base/refcounted.h"

#include <cstddef>
#include <cstdint>

namespace cvn
{
class Exception
{
public:
    static constexpr std::size_t kMessageSize = 4096;

    // Keeps at most 4095 characters of the message.
    explicit Exception(const char* message);
    virtual ~Exception() = default;

    const char* GetMessage() const { return m_message; }

protected:
    char m_message[kMessageSize];
};

class MemoryException : public Exception
{
public:
    using Exception::Exception;
};

class FileException : public Exception
{
public:
    static constexpr std::size_t kPathSize = 256;

    // The message gets " - Virtual Path: " and the virtual path appended, within the message size.
    // The exception holds its own reference to the device (which may be NULL).
    FileException(const char* message, const char* virtualPath, const char* nativePath, RefCounted* device,
                  int kind, std::uint32_t osError);
    FileException(const FileException& other);
    FileException& operator=(const FileException& other);
    ~FileException() override;

    const char* GetVirtualPath() const { return m_virtualPath; }
    const char* GetNativePath() const { return m_nativePath; }
    RefCounted* GetDevice() const { return m_device; }
    int GetKind() const { return m_kind; }
    std::uint32_t GetOsError() const { return m_osError; }

private:
    char m_virtualPath[kPathSize];
    char m_nativePath[kPathSize];
    RefCounted* m_device;
    int m_kind;
    std::uint32_t m_osError;
};

class FileNotFoundException : public FileException
{
public:
    using FileException::FileException;
};

class FileExistsException : public FileException
{
public:
    using FileException::FileException;
};
} // namespace cvn
