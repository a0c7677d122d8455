// stand-in: the force-field manager and its receivers are not built yet.
#pragma once

struct OBJ_GameObject;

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

// A receiver that follows one object (filled by a load request into the slot that FollowedSlot gives)
// and a zone receiver.
class FF_SingleSourceReceiver final : public FF_Receiver
{
public:
    void Destroy() override;
    void Refresh() override {}
    OBJ_GameObject** FollowedSlot() { return &m_followed; }
    OBJ_GameObject* Followed() const { return m_followed; }

private:
    OBJ_GameObject* m_followed = nullptr;
};

class FF_ZoneReceiver final : public FF_Receiver
{
public:
    void Destroy() override;
    void Refresh() override {}
};
