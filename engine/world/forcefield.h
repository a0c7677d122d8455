// stand-in: the force-field manager and its receivers are not built yet.
#pragma once

void FF_Init();
void FF_Free();

// An object's force receiver (single-source or zone): destroyed through its first operation and
// refreshed when the object is re-initialised.
class FF_Receiver
{
public:
    virtual void Destroy() = 0;
    virtual void Refresh() = 0;

protected:
    ~FF_Receiver() = default;
};
