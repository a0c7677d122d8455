#include "platform/folder_lock.h"

#include "platform/named_object.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

PLAT_FolderLock::PLAT_FolderLock()
{
    // The folder's own descriptor carries the lock: nothing is written into the folder for it.
    m_fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0)
    {
        return;
    }
    if (PLAT_FlockRetrying(m_fd, LOCK_EX | LOCK_NB) != 0)
    {
        m_heldElsewhere = errno == EWOULDBLOCK;
        close(m_fd);
        m_fd = -1;
    }
}

PLAT_FolderLock::~PLAT_FolderLock()
{
    if (m_fd >= 0)
    {
        close(m_fd);
    }
}
