// An exclusive lock on a folder itself, held for an object's life: programs that share the folder's files
// meet it whatever else they do not share (their runtime folders, where the named objects live).
#pragma once

class PLAT_FolderLock
{
public:
    // Takes the lock on the current folder without waiting. A folder that cannot be opened gives no lock,
    // and none held elsewhere.
    PLAT_FolderLock();
    ~PLAT_FolderLock();
    PLAT_FolderLock(const PLAT_FolderLock&) = delete;
    PLAT_FolderLock& operator=(const PLAT_FolderLock&) = delete;

    // Another process holds the lock: this object has none.
    bool HeldElsewhere() const { return m_heldElsewhere; }

private:
    int m_fd = -1;
    bool m_heldElsewhere = false;
};
