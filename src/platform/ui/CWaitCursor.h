#pragma once

#include <QApplication>

// The wait cursor while a command works: on from the start of a scope, never left on when the scope ends, and
// off for a question in between (Hide, then Show again).
class CWaitCursor
{
public:
    CWaitCursor() { Show(); }
    ~CWaitCursor() { Hide(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

    void Show()
    {
        if (!m_on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        m_on = true;
    }
    void Hide()
    {
        if (m_on)
            QApplication::restoreOverrideCursor();
        m_on = false;
    }

private:
    bool m_on = false;
};
