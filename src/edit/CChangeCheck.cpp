/*
 * Guards an edit against another user's save. Remember takes the current item's stamp before the
 * dialog opens; Save compares it with the stored row after the user confirms, asks before
 * overwriting, and retries the write while the store reports that the stamp moved again.
 */
#include "edit/CChangeCheck.h"

#include "app/CProcGuard.h"
#include "app/CQuarryError.h"
#include "app/CResourceFile.h"
#include "platform/Prompter.h"
#include "store/CDataProvider.h"
#include "store/engine/Recordset.h"

bool CChangeCheck::Remember()
{
    QUARRY_PROC("CChangeCheck.Remember");
    Recordset* row = m_provider.CurrentItemDetails();
    // No current row means the item is gone, and the remembered stamp is left as it was.
    if (!row)
        return false;
    m_stamp = CDataProvider::StampOf(*row);
    return true;
}

CChangeCheck::Result CChangeCheck::Save(const std::function<void(const QDateTime& expectedStamp)>& write)
{
    QUARRY_PROC("CChangeCheck.Save");
    for (;;) {
        Recordset* row = m_provider.CurrentItemDetails();
        if (!row)
            return Result::Vanished;
        const QDateTime present = CDataProvider::StampOf(*row);
        if (present != m_stamp) {
            const QString question = QStringLiteral("This record has been changed by ") +
                                     CDataProvider::StampUserOf(*row) + QStringLiteral(".\r\n") +
                                     QStringLiteral("Do you want to overwrite their changes");
            if (Prompter::Current().MsgBox(question, Msg::YesNo | Msg::Question,
                                           CResourceFile::Instance().strLongAppName()) != Msg::Yes)
                return Result::Discarded;
            // Adopting the newer stamp makes the write expect that save and overwrite it; a save
            // that lands after this point still fails the write and is asked about on the next
            // pass.
            m_stamp = present;
        }
        try {
            write(m_stamp);
            return Result::Written;
        } catch (const CQuarryError& e) {
            if (e.Number() == QuarryErr::RowDeleted)
                return Result::Vanished;
            // Somebody saved between the question and the write: look again and ask about that save.
            if (e.Number() != QuarryErr::StampChanged)
                throw;
        }
    }
}
