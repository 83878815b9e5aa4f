// The central control's export and copy commands.
#include "browse/ucQuarry.h"

#include "app/COptions.h"
#include "app/CProcGuard.h"
#include "browse/CClassView.h"
#include "browse/ucDetailInformation.h"
#include "browse/ucDetailPane.h"
#include "exchange/frmExport.h"
#include "exchange/frmQueryCopy.h"
#include "exchange/modCodeText.h"
#include "platform/ui/CModalRunner.h"
#include "platform/ui/CWaitCursor.h"
#include "store/CDataProvider.h"
#include "store/engine/Recordset.h"
#include "store/modItemKeys.h"

#include <QApplication>
#include <QClipboard>

#include <optional>

namespace
{
void PutOnClipboard(const QString& text)
{
    // Clearing first drops every format the clipboard held, so only the plain text remains.
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

// Applies the user's comment and tab-width options to code before it leaves the program. The
// usable width is narrowed to qint16 for BeautifyCode.
QString Beautified(const QString& code, bool internal)
{
    const COptions& options = COptions::Instance();
    return BeautifyCode(code, COptions::IsOn(options.IncludeComments()),
                        static_cast<qint16>(UsableTabWidth(options.TabWidth())), internal);
}
} // namespace

void ucQuarry::ExportItem()
{
    QUARRY_PROC("ucQuarry.ExportItem");
    // Held in an optional so that the wait cursor can end before the modal window opens, not when
    // the method returns.
    std::optional<CWaitCursor> wait(std::in_place);
    Recordset* row = ItemOnShow();
    if (!row)
        return;
    const qint32 itemID = row->Field(QStringLiteral("ItemID")).toInt();
    const bool internal = YesNo(row->Field(QStringLiteral("InternalCode")));
    const int type = row->Field(QStringLiteral("Type")).toInt();
    const QString title = ZLSIfNull(row->Field(QStringLiteral("Title")));
    const QString ownCode = ZLSIfNull(row->Field(QStringLiteral("Code")));

    frmExport window(*m_provider, this);
    window.SetVBInstance(m_vbInstance);
    window.SetInternalCode(internal);
    window.SetKey(MakeKey(itemID, internal));
    window.SetTitle(title);
    // For a class or module, the whole class view for the current code base is built. Other items
    // give their own Code field.
    if (type == ItemType::Class || type == ItemType::Module)
        window.SetCode(CClassView(*m_provider).BuildClassModuleViewText(m_codeBase, itemID, internal));
    else
        window.SetCode(ownCode);
    window.SetItemType(type);
    wait.reset();
    CModalRunner::Exec(window);
}

void ucQuarry::CopyItem()
{
    QUARRY_PROC("ucQuarry.CopyItem");
    // What is copied depends on the detail page that the options record as on show.
    switch (COptions::Instance().DetailView()) {
    case ucDetailPane::PageCode: {
        ucDetailInformation* box = m_detailPane->CtlCode();
        Recordset* row = ItemOnShow();
        const bool internal = row && YesNo(row->Field(QStringLiteral("InternalCode")));
        // A selection in the code box is copied in place of the whole item, even when no item is
        // on show.
        if (!box->SelText().isEmpty()) {
            PutOnClipboard(Beautified(box->SelText(), internal));
            return;
        }
        if (!row)
            return;
        const qint32 itemID = row->Field(QStringLiteral("ItemID")).toInt();
        const int type = row->Field(QStringLiteral("Type")).toInt();
        const QString title = ZLSIfNull(row->Field(QStringLiteral("Title")));
        const QString ownCode = ZLSIfNull(row->Field(QStringLiteral("Code")));
        // An item with dependencies asks first. Export opens the export window, Copy puts only the
        // item's own code on the clipboard, and any other answer copies nothing.
        if (m_provider->HasDependencies(itemID, internal, type, row->Field(QStringLiteral("ParentID")).toInt(),
                                        YesNo(row->Field(QStringLiteral("InternalCodeParent"))))) {
            frmQueryCopy question(this);
            question.SetProcedureName(title);
            CModalRunner::Exec(question);
            switch (question.Action()) {
            case frmQueryCopy::ActionExport:
                ExportItem();
                break;
            case frmQueryCopy::ActionCopy: {
                CWaitCursor wait;
                PutOnClipboard(Beautified(ownCode, internal));
                break;
            }
            default:
                break;
            }
            return;
        }
        CWaitCursor wait;
        if (type == ItemType::Class || type == ItemType::Module)
            PutOnClipboard(
                Beautified(CClassView(*m_provider).BuildClassModuleViewText(m_codeBase, itemID, internal), internal));
        else
            PutOnClipboard(Beautified(ownCode, internal));
        return;
    }
    case ucDetailPane::PageNotes: {
        m_detailPane->PushPending(ucDetailPane::PageNotes);
        ucDetailInformation* box = m_detailPane->CtlNotes();
        // With no selection, the whole notes are copied as the box's text.
        PutOnClipboard(box->SelText().isEmpty() ? box->Text() : box->SelText());
        return;
    }
    case ucDetailPane::PageExample: {
        ucDetailInformation* box = m_detailPane->CtlExample();
        if (!box->SelText().isEmpty()) {
            PutOnClipboard(box->SelText());
            return;
        }
        Recordset* row = ItemOnShow();
        if (!row)
            return;
        const int type = row->Field(QStringLiteral("Type")).toInt();
        // A procedure, member or property takes the example of its class or module. If that parent
        // is not found, empty text is copied.
        if (type == ItemType::Procedure || type == ItemType::Member || type == ItemType::Property) {
            Recordset* parent =
                m_provider->TempCurrentItemDetail(row->Field(QStringLiteral("ParentID")).toInt(),
                                                  YesNo(row->Field(QStringLiteral("InternalCodeParent"))));
            PutOnClipboard(parent->NoMatch() ? QString() : ZLSIfNull(parent->Field(QStringLiteral("Example"))));
        } else if (type == ItemType::Class || type == ItemType::Module) {
            PutOnClipboard(ZLSIfNull(row->Field(QStringLiteral("Example"))));
        } else {
            // For any other type, the example box is cleared and the clipboard is left as it was.
            box->SetText(QString());
        }
        return;
    }
    // Any other page copies nothing.
    default:
        return;
    }
}
