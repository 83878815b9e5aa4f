// The central control's Import command: parses a source file or a component of the open project and writes the new
// class or module with all its items in one go.
#include "browse/ucQuarry.h"

#include "app/COptions.h"
#include "app/CProcGuard.h"
#include "app/CQuarryError.h"
#include "browse/ucItems.h"
#include "edit/frmImport.h"
#include "edit/frmImportWarning.h"
#include "exchange/CAdlarParser.h"
#include "exchange/CImportPlan.h"
#include "platform/Prompter.h"
#include "platform/ui/CModalRunner.h"
#include "platform/ui/CWaitCursor.h"
#include "store/CDataProvider.h"
#include "store/engine/Recordset.h"
#include "store/modItemKeys.h"

#include <QApplication>
#include <QTreeWidgetItem>

void ucQuarry::ImportClassModule(const QString& file)
{
    QUARRY_PROC("ucQuarry.ImportClassModule");
    if (!VerifyUserWritable())
        return;
    if (m_provider->CurrentItemDetails() && !VerifyAddEditPermission()) {
        ShowNoPermission();
        return;
    }
    ShowBothLibraries();
    COptions& options = COptions::Instance();

    frmImport dialog(*m_provider, this);
    if (Recordset* row = m_provider->CurrentItemDetails()) {
        if (row->Field(QStringLiteral("Type")).toInt() == ItemType::Category)
            dialog.SetCategory(m_provider->CurrentItemID(), m_provider->CurrentItemInternal());
        else
            dialog.SetCategory(row->Field(QStringLiteral("CategoryID")).toInt(),
                               YesNo(row->Field(QStringLiteral("InternalCategory"))));
    }
    if (!file.isEmpty())
        dialog.SetFile(file);
    CModalRunner::Exec(dialog);
    if (!dialog.OK())
        return;
    const qint32 categoryID = dialog.CategoryID();
    const bool internalCategory = dialog.InternalCategory();
    // The chosen category may not be the item on show: the new item must be allowed there too.
    if (!m_provider->VerifyAddEditPermission(categoryID, internalCategory, options.UserName())) {
        ShowNoPermission();
        return;
    }

    CWaitCursor wait;
    const std::unique_ptr<CAdlarParser> parser = CreateAdlarParser();
    const QString problem = dialog.Feed(*parser);
    if (!problem.isEmpty()) {
        wait.Hide();
        Prompter::Current().MsgBox(problem, Msg::OKOnly | Msg::Exclamation);
        return;
    }
    const CParseCodeModule& module = parser->CodeModule();
    if (module.NonCodeData && COptions::IsOn(options.WarnOnImport())) {
        wait.Hide();
        frmImportWarning warning(this);
        CModalRunner::Exec(warning);
        if (!warning.OK())
            return;
        wait.Show();
    }

    const CImportPlan plan = CImportPlan::Build(module, dialog.ItemName(), dialog.ItemType(), categoryID,
                                                internalCategory, COptions::IsOn(options.SaveReadOnly()));
    // All or nothing: a failure part-way leaves the library as it was, and the tree untouched.
    QList<qint32> childIDs;
    qint32 id = 0;
    try {
        id = m_provider->AddClassModuleWithChildren(plan.ClassModule, plan.Children, options.UserName(), &childIDs);
    } catch (const CQuarryError& e) {
        // Another user filed one of that name after the dialog checked: nothing was written.
        if (e.Number() != QuarryErr::DuplicateKey)
            throw;
        wait.Hide();
        Prompter::Current().MsgBox(e.Description(), Msg::OKOnly | Msg::Exclamation);
        return;
    }

    ucTree->AddItem(id, false, categoryID, plan.ClassModule.Title, plan.ClassModule.Type, false, internalCategory);
    for (qsizetype k = 0; k < plan.Children.size(); ++k) {
        const CItemDetails& child = plan.Children.at(k);
        ucTree->AddItem(childIDs.at(k), child.Declaration, id, child.Title, child.Type, false, false);
    }
    const QString key = MakeKey(id, false);
    if (QTreeWidgetItem* node = ucTree->Node(key))
        node->sortChildren(0, Qt::AscendingOrder);
    SyncToCategoryKey(key, true);
}
