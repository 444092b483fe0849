#pragma once

// The hourglass for the lifetime of the object, or until restore().
class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor() { restore(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    void restore();

private:
    bool m_active = true;
};
