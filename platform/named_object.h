// Names of kernel objects. Within the process, a second create or open of a name reaches the same object.
// Between processes, a name exists while some process holds it: each holder keeps a shared flock on the
// file "<runtime folder>/<safe name>.<kind>". A lock file suits better than an abstract socket: every
// holder, not only the first, keeps the name alive; the folder from TVM_RUNTIME_DIR keeps parallel runs
// apart; the kernel drops the lock when the holder ends, also after a crash; and the same file can carry
// a small record of the object's state that every holder maps.
#pragma once

#include "platform/wintypes.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

// TVM_RUNTIME_DIR when set (an absolute path), else "$XDG_RUNTIME_DIR/tvm", else "/tmp/tvm-<user id>";
// made when missing. Empty, with the last error set, when it cannot be made or used.
std::string PLAT_RuntimeDirectory();

// The folder above, and why it cannot be used ("" when it can): for a message that names both.
struct PLAT_RuntimeFolderCheck
{
    std::string folder;
    std::string problem;
};
PLAT_RuntimeFolderCheck PLAT_CheckRuntimeDirectory();
// A relative TVM_RUNTIME_DIR made absolute against the current folder, in this process's environment (so
// that programs it starts from another folder reach the same one). A launcher calls it once.
void PLAT_MakeRuntimeDirectoryAbsolute();

// Any byte outside letters, digits, '_' and '-' becomes "%XX", so a name can neither leave the folder
// nor reach a file of another name. Empty when the result would be too long for a file name.
std::string PLAT_SafeObjectFileName(const std::string& name);

// flock, taken again when a signal interrupts it.
int PLAT_FlockRetrying(int fd, int operation);

// The calling process's hold on a name, with the state record mapped; released when destroyed.
class SharedName
{
public:
    enum class Mode
    {
        CreateOrOpen,
        OpenExisting,
    };

    // Null with the last error set on failure; ERROR_FILE_NOT_FOUND when OpenExisting finds nobody
    // holding the name. A name nobody holds gets a zeroed record and sets *existed to false.
    static std::unique_ptr<SharedName> Take(const char* kind, const std::string& name, Mode mode,
                                            std::size_t recordBytes, bool* existed);
    ~SharedName();
    SharedName(const SharedName&) = delete;
    SharedName& operator=(const SharedName&) = delete;

    void* Record() const { return m_record; }

private:
    SharedName(int fd, void* record, std::size_t bytes) : m_fd(fd), m_record(record), m_bytes(bytes) {}

    int m_fd;
    void* m_record;
    std::size_t m_bytes;
};

// The process's objects of one kind by name: the living object of that name (*found = true), else the
// one make returns (null when it fails, with the last error set). make runs under the table's lock, so
// two threads cannot both make one name.
std::shared_ptr<void> PLAT_FindOrMakeNamed(const char* kind, const std::string& name,
                                           const std::function<std::shared_ptr<void>()>& make, bool* found);
