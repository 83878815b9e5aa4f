#pragma once

#include <QDateTime>
#include <functional>

class CDataProvider;

// The check every edit flow runs around its dialog, so that a user never silently overwrites what another user
// saved while the dialog was open. The stamp is remembered when the dialog opens; on save the write itself
// compares it again inside its transaction, so a save that slips in after the question is caught too and asked
// about in turn.
class CChangeCheck
{
public:
    enum class Result
    {
        Written,    // the edit was saved
        Discarded,  // the user chose not to overwrite another user's changes: nothing was written
        Vanished    // the item is gone: nothing was written
    };

    explicit CChangeCheck(CDataProvider& provider) : m_provider(provider) {}

    // Before the dialog opens: remembers the current item's stamp. False when the item is gone.
    bool Remember();
    QDateTime Remembered() const { return m_stamp; }

    // After the user confirmed: asks before overwriting another user's save, then writes through write, which is
    // given the stamp the write must still find (the store raises QuarryErr::StampChanged when it does not).
    Result Save(const std::function<void(const QDateTime& expectedStamp)>& write);

private:
    CDataProvider& m_provider;
    QDateTime m_stamp;
};
