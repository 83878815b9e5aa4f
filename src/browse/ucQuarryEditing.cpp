// The central control's editing flows: adding and editing categories, classes and modules, procedures and
// members through their dialogs, with the permission and change checks around every write.
#include "browse/ucQuarry.h"

#include "app/COptions.h"
#include "app/CProcGuard.h"
#include "browse/ucItems.h"
#include "edit/CChangeCheck.h"
#include "edit/frmCategory.h"
#include "edit/frmClassModule.h"
#include "edit/frmProcedureMember.h"
#include "platform/ui/CModalRunner.h"
#include "store/CDataProvider.h"
#include "store/engine/Recordset.h"
#include "store/modItemKeys.h"
#include "store/modRowValues.h"

#include <QCheckBox>
#include <QTreeWidgetItem>

#include <algorithm>

namespace
{
// Appended to the new title of an edited user item's node by ShowEdited.
const QString UserSuffix = QStringLiteral(" (User)");

using RowValue::Flag;
using RowValue::Number;
using RowValue::Text;

// Picks a node's image name from its kind. A declarations section takes its own image whatever its
// type. Any type other than Property or Member falls back to "Procedure", so a Procedure gets that
// image too.
QString ImageOf(int type, bool declaration)
{
    if (declaration)
        return QStringLiteral("Declarations");
    switch (type) {
    case ItemType::Property:
        return QStringLiteral("Property");
    case ItemType::Member:
        return QStringLiteral("Member");
    default:
        return QStringLiteral("Procedure");
    }
}
} // namespace

// Whether a class or module already has its declarations section, asked of its own children in both libraries
// (the parent's number alone would also find the section of another library's item with that number).
bool ucQuarry::HasDeclarationsSection(qint32 parentID, bool internalParent)
{
    QUARRY_PROC("ucQuarry.HasDeclarationsSection");
    // Moves the cursor of the recordset it is given, from wherever it stands to Eof, and stops at
    // the first row whose Declaration flag is set.
    const auto hasOne = [](Recordset& children) {
        for (; !children.Eof(); children.MoveNext()) {
            if (Flag(children, "Declaration"))
                return true;
        }
        return false;
    };
    // The user library is asked only when the built-in one has no section, since || stops at the
    // first true. Both queries get the same parent number and library flag.
    return hasOne(*m_provider->OpenInternalClassModuleChildren(parentID, internalParent)) ||
           hasOne(*m_provider->OpenUserClassModuleChildren(parentID, internalParent));
}

Recordset* ucQuarry::ItemToEdit(std::initializer_list<int> types)
{
    QUARRY_PROC("ucQuarry.ItemToEdit");
    // Checked first, so a read-only library refuses before the current item is even looked up.
    if (!VerifyUserWritable())
        return nullptr;
    Recordset* row = m_provider->CurrentItemDetails();
    // No row but a positive current id means the item was current and is now gone from the file,
    // so the vanished-item question is asked. An id of zero or below means nothing is selected,
    // and the method returns quietly.
    if (!row) {
        if (m_provider->CurrentItemID() > 0)
            ItemVanished();
        return nullptr;
    }
    // Built-in items are copied with Save As, never edited; a command for another kind has nothing to edit.
    if (m_provider->CurrentItemInternal() || Flag(*row, "InternalCode"))
        return nullptr;
    // For example, EditCategory passes {Category}; a current row of type Class returns nullptr
    // with no message.
    if (std::find(types.begin(), types.end(), Number(*row, "Type")) == types.end())
        return nullptr;
    // Permission comes last, so its message appears only for an item that would otherwise be
    // editable.
    if (!VerifyAddEditPermission()) {
        ShowNoPermission();
        return nullptr;
    }
    return m_provider->CurrentItemDetails();
}

bool ucQuarry::SaveEdit(CChangeCheck& check, const std::function<void(const QDateTime& expected)>& write)
{
    QUARRY_PROC("ucQuarry.SaveEdit");
    // check.Save is handed write, which receives the expected time. Only Written lets the caller
    // go on to show the item again. Vanished asks the question here, so callers only return on
    // false.
    switch (check.Save(write)) {
    case CChangeCheck::Result::Vanished:
        ItemVanished();
        return false;
    case CChangeCheck::Result::Discarded:
        return false;
    case CChangeCheck::Result::Written:
        break;
    }
    return true;
}

void ucQuarry::ShowEdited(const QString& key, const QString& title)
{
    QUARRY_PROC("ucQuarry.ShowEdited");
    // Without a node, the title is left alone and SyncToCategoryKey decides what can be shown.
    if (QTreeWidgetItem* node = ucTree->Node(key))
        node->setText(0, title + UserSuffix);
    // Showing the key on show again would do nothing: forget it first.
    ClearKeysOnShow();
    // True makes SyncToCategoryKey check that the item still exists as it shows it.
    SyncToCategoryKey(key, true);
}

void ucQuarry::EditItem()
{
    QUARRY_PROC("ucQuarry.EditItem");
    // The same vanished rule as ItemToEdit: a positive id with no row asks the question, anything
    // else returns quietly.
    Recordset* row = m_provider->CurrentItemDetails();
    if (!row) {
        if (m_provider->CurrentItemID() > 0)
            ItemVanished();
        return;
    }
    // Only dispatches. Each called flow runs ItemToEdit itself, so the writable, kind and
    // permission checks happen there. Any other type does nothing.
    switch (Number(*row, "Type")) {
    case ItemType::Category:
        EditCategory();
        break;
    case ItemType::Module:
    case ItemType::Class:
        EditClassOrModule();
        break;
    case ItemType::Procedure:
    case ItemType::Member:
    case ItemType::Property:
        EditProcedureOrMember();
        break;
    default:
        break;
    }
}

// --- categories

void ucQuarry::ShowBothLibraries(QString keyToShow)
{
    QUARRY_PROC("ucQuarry.ShowBothLibraries");
    COptions& options = COptions::Instance();
    // CodeBase 0 is the built-in-only view. Any other value returns at once, and keyToShow is then
    // not shown.
    if (options.CodeBase() != 0)
        return;
    // The selection is remembered before the switch, because the switch reloads the tree.
    options.SetCurrentKey(SelectedKey());
    // Filter 2 is the view of both libraries, as the callers' comments say.
    Q_EMIT SwitchCodeView(2);
    // Without keyToShow, the remembered selection is shown again, so CurrentItemDetails afterwards
    // refers to the same item as before.
    if (keyToShow.isEmpty()) {
        SyncToCategoryKey(options.CurrentKey(), false);
        return;
    }
    // Clearing first makes the sync show keyToShow even when it equals the key already on show.
    ClearKeysOnShow();
    SyncToCategoryKey(keyToShow, false);
}

void ucQuarry::AddCategory()
{
    QUARRY_PROC("ucQuarry.AddCategory");
    if (!VerifyUserWritable())
        return;
    COptions& options = COptions::Instance();
    // Only the view switch is done here, with no resync. The new category is selected once it has
    // been added.
    if (options.CodeBase() == 0) {
        // Only the built-in library is shown: show both, so that the new category can be seen.
        options.SetCurrentKey(SelectedKey());
        Q_EMIT SwitchCodeView(2);
    }
    frmCategory dialog(*m_provider, this);
    dialog.SetCallContext(CItemDialog::ContextNew);
    CModalRunner::Exec(dialog);
    if (!dialog.OK())
        return;
    CItemDetails details;
    details.Title = dialog.Title();
    details.Description = dialog.Description();
    details.Notes = dialog.Notes();
    details.ReadOnly = dialog.ReadOnly();
    // The provider returns the new row's number. User items take false as the library flag in
    // their keys.
    const qint32 id = m_provider->AddCategory(details, options.UserName());
    // A node keyed None, if present, is removed before the new category's node goes in.
    ucTree->RemoveNode(QStringLiteral("None"));
    ucTree->AddItem(id, false, -1, details.Title, ItemType::Category, false, false);
    SyncToCategoryKey(MakeKey(id, false), true);
}

void ucQuarry::EditCategory()
{
    QUARRY_PROC("ucQuarry.EditCategory");
    Recordset* row = ItemToEdit({ItemType::Category});
    if (!row)
        return;
    // Taken before the dialog runs, while the current item is still the one being edited.
    const qint32 id = m_provider->CurrentItemID();
    CChangeCheck check(*m_provider);
    // Remember records the item's state before the dialog opens. If the item is already gone, the
    // vanished-item question is asked instead of showing the dialog.
    if (!check.Remember()) {
        ItemVanished();
        return;
    }
    frmCategory dialog(*m_provider, this);
    dialog.SetCallContext(CItemDialog::ContextEdit);
    dialog.SetTitle(Text(*row, "Title"));
    dialog.SetDescription(Text(*row, "Description"));
    dialog.SetNotes(Text(*row, "Notes"));
    dialog.SetReadOnly(Flag(*row, "ReadOnly"));
    CModalRunner::Exec(dialog);
    // Cancel writes nothing, and the check is dropped with the method.
    if (!dialog.OK())
        return;
    CItemDetails details;
    details.Title = dialog.Title();
    details.Description = dialog.Description();
    details.Notes = dialog.Notes();
    details.ReadOnly = dialog.ReadOnly();
    const QString user = COptions::Instance().UserName();
    // Save decides whether write runs. On Discarded or Vanished, this edit leaves the file
    // untouched and the tree is not renamed.
    if (!SaveEdit(check, [&](const QDateTime& expected) { m_provider->UpdateCategory(details, user, expected); }))
        return;
    // Built as a user item's key, because ItemToEdit refuses built-in items.
    ShowEdited(MakeKey(id, false), details.Title);
}

// --- classes and modules

void ucQuarry::AddClassModule()
{
    QUARRY_PROC("ucQuarry.AddClassModule");
    if (!VerifyUserWritable())
        return;
    // Permission is checked before the view switch, so a refused command leaves the view as it
    // was.
    if (!VerifyAddEditPermission()) {
        ShowNoPermission();
        return;
    }
    ShowBothLibraries();
    Recordset* row = m_provider->CurrentItemDetails();
    // A class or module is added only under a category. With any other item current, the command
    // silently does nothing.
    if (!row || Number(*row, "Type") != ItemType::Category)
        return;
    const qint32 parentID = m_provider->CurrentItemID();
    // The category may be built-in. parentInternal records its library, and both its key and the
    // new row's parent flags use it.
    const bool parentInternal = m_provider->CurrentItemInternal();

    frmClassModule dialog(*m_provider, this);
    dialog.SetCallContext(CItemDialog::ContextNew);
    dialog.SetParentKey(MakeKey(parentID, parentInternal));
    CModalRunner::Exec(dialog);
    if (!dialog.OK())
        return;
    CItemDetails details;
    // The example is copied only when it changed, and AddClassModule is told so through its second
    // argument.
    if (dialog.ExampleChanged())
        details.Example = dialog.Example();
    details.Title = dialog.Title();
    details.Description = dialog.Description();
    // A category is its own category: the new item is filed in it, in the library the category lives in.
    details.ParentID = QString::number(parentID);
    details.CategoryID = parentID;
    details.InternalCodeParent = parentInternal;
    details.InternalCategory = parentInternal;
    details.Type = dialog.ItemType();
    details.Notes = dialog.Notes();
    details.ReadOnly = dialog.ReadOnly();
    const qint32 id = m_provider->AddClassModule(details, dialog.ExampleChanged(), COptions::Instance().UserName());
    // Added as a user node (false) under the category's number, with the category's library flag.
    ucTree->AddItem(id, false, parentID, details.Title, details.Type, false, parentInternal);
    SyncToCategoryKey(MakeKey(id, false), true);
}

void ucQuarry::EditClassOrModule()
{
    QUARRY_PROC("ucQuarry.EditClassOrModule");
    Recordset* row = ItemToEdit({ItemType::Module, ItemType::Class});
    if (!row)
        return;
    const qint32 id = m_provider->CurrentItemID();
    CChangeCheck check(*m_provider);
    if (!check.Remember()) {
        ItemVanished();
        return;
    }
    frmClassModule dialog(*m_provider, this);
    // A new name must not clash with the other classes and modules of the category.
    dialog.SetParentKey(MakeKey(Number(*row, "ParentID"), Flag(*row, "InternalCodeParent")));
    dialog.SetCallContext(CItemDialog::ContextEdit);
    // The dialog is filled from the row as it stood when the check remembered it.
    dialog.SetItemType(Number(*row, "Type"));
    dialog.SetTitle(Text(*row, "Title"));
    dialog.SetDescription(Text(*row, "Description"));
    dialog.SetNotes(Text(*row, "Notes"));
    dialog.SetExample(Text(*row, "Example"));
    dialog.SetReadOnly(Flag(*row, "ReadOnly"));
    CModalRunner::Exec(dialog);
    if (!dialog.OK())
        return;
    CItemDetails details;
    if (dialog.ExampleChanged())
        details.Example = dialog.Example();
    details.Title = dialog.Title();
    details.Description = dialog.Description();
    details.Notes = dialog.Notes();
    details.ReadOnly = dialog.ReadOnly();
    const QString user = COptions::Instance().UserName();
    const bool withExample = dialog.ExampleChanged();
    if (!SaveEdit(check, [&](const QDateTime& expected) {
            m_provider->UpdateClassModule(details, withExample, user, expected);
        }))
        return;
    ShowEdited(MakeKey(id, false), details.Title);
}

// --- procedures and members

void ucQuarry::AddProcedureMember()
{
    QUARRY_PROC("ucQuarry.AddProcedureMember");
    if (!VerifyUserWritable())
        return;
    if (!VerifyAddEditPermission()) {
        ShowNoPermission();
        return;
    }
    // The reloaded tree shows the same class or module again, so that the new item goes under it.
    ShowBothLibraries();
    Recordset* row = m_provider->CurrentItemDetails();
    if (!row)
        return;
    const int parentType = Number(*row, "Type");
    // Procedures and members go only under a class or module. Any other current item ends the
    // command quietly.
    if (parentType != ItemType::Class && parentType != ItemType::Module)
        return;
    const qint32 parentID = m_provider->CurrentItemID();
    const bool parentInternal = m_provider->CurrentItemInternal();
    // The new item is filed in the category of its class or module, which may be in the other
    // library.
    const qint32 categoryID = Number(*row, "CategoryID");
    const bool internalCategory = Flag(*row, "InternalCategory");

    frmProcedureMember dialog(*m_provider, this);
    // Only a class can have a property, so in a module the Property box is disabled.
    if (parentType != ItemType::Class)
        dialog.chkProperty->setEnabled(false);
    dialog.SetParentKey(MakeKey(parentID, parentInternal));
    // A class or module holds at most one declarations section. Once one exists in either library,
    // the box is disabled.
    dialog.chkDeclaration->setEnabled(!HasDeclarationsSection(parentID, parentInternal));
    dialog.SetCode(QString());
    dialog.SetCallContext(CItemDialog::ContextNew);
    CModalRunner::Exec(dialog);
    if (!dialog.OK())
        return;
    CItemDetails details;
    // Code and notes are filled only when changed. The two flags passed to AddProcedureMember say
    // which of them to write.
    if (dialog.CodeChanged())
        details.Code = dialog.Code();
    if (dialog.NotesChanged())
        details.Notes = dialog.Notes();
    details.Title = dialog.Title();
    details.Description = dialog.Description();
    details.ParentID = QString::number(parentID);
    details.CategoryID = categoryID;
    details.InternalCategory = internalCategory;
    details.Declaration = dialog.Declaration();
    details.InternalCodeParent = parentInternal;
    details.ReadOnly = dialog.ReadOnly();
    // The item type is derived from the parent's kind and the Property box, not chosen directly.
    details.Type = frmProcedureMember::TypeFor(parentType, dialog.Property());
    const qint32 id = m_provider->AddProcedureMember(details, dialog.CodeChanged(), dialog.NotesChanged(), false,
                                                     COptions::Instance().UserName());
    // The node goes in with its declaration flag and type, under the parent in the parent's
    // library.
    ucTree->AddItem(id, details.Declaration, parentID, details.Title, details.Type, false, parentInternal);
    SyncToCategoryKey(MakeKey(id, false), true);
}

void ucQuarry::EditProcedureOrMember()
{
    QUARRY_PROC("ucQuarry.EditProcedureOrMember");
    Recordset* row = ItemToEdit({ItemType::Procedure, ItemType::Member, ItemType::Property});
    if (!row)
        return;
    const qint32 id = m_provider->CurrentItemID();
    const int type = Number(*row, "Type");
    const qint32 parentID = Number(*row, "ParentID");
    const bool parentInternal = Flag(*row, "InternalCodeParent");
    // The parent and category fields are taken from the row before the dialog; an edit does not
    // move the item.
    CItemDetails details;
    details.ParentID = QString::number(parentID);
    details.InternalCodeParent = parentInternal;
    details.CategoryID = Number(*row, "CategoryID");
    details.InternalCategory = Flag(*row, "InternalCategory");
    CChangeCheck check(*m_provider);
    if (!check.Remember()) {
        ItemVanished();
        return;
    }

    frmProcedureMember dialog(*m_provider, this);
    dialog.SetCallContext(CItemDialog::ContextEdit);
    dialog.chkProperty->setEnabled(type == ItemType::Member || type == ItemType::Property);
    // The item's own section counts as well. For example, editing a declarations section disables
    // its box, so the box keeps the value that SetDeclaration gives it.
    dialog.chkDeclaration->setEnabled(!HasDeclarationsSection(parentID, parentInternal));
    dialog.SetDeclaration(Flag(*row, "Declaration"));
    dialog.SetTitle(Text(*row, "Title"));
    dialog.SetDescription(Text(*row, "Description"));
    dialog.SetProperty(type == ItemType::Property);
    dialog.SetCode(Text(*row, "Code"));
    dialog.SetNotes(Text(*row, "Notes"));
    dialog.SetParentKey(MakeKey(parentID, parentInternal));
    dialog.SetReadOnly(Flag(*row, "ReadOnly"));
    CModalRunner::Exec(dialog);
    if (!dialog.OK())
        return;

    const bool withCode = dialog.CodeChanged();
    const bool withNotes = dialog.NotesChanged();
    if (withCode)
        details.Code = dialog.Code();
    if (withNotes)
        details.Notes = dialog.Notes();
    details.Title = dialog.Title();
    details.Description = dialog.Description();
    details.Declaration = dialog.Declaration();
    details.ReadOnly = dialog.ReadOnly();
    // The parent is read again to derive the type. If the parent is no longer found, Module is
    // assumed and TypeFor gives the type for a module.
    const Recordset* parent = m_provider->TempCurrentItemDetail(parentID, parentInternal);
    const int parentType = parent->NoMatch() ? ItemType::Module : Number(*parent, "Type");
    details.Type = frmProcedureMember::TypeFor(parentType, dialog.Property());
    const QString user = COptions::Instance().UserName();
    if (!SaveEdit(check, [&](const QDateTime& expected) {
            m_provider->UpdateProcedureMember(details, withCode, withNotes, false, user, expected);
        }))
        return;
    const QString key = MakeKey(id, false);
    // The image follows any change between declarations section, property and member before the
    // node is renamed.
    ucTree->SetNodeImage(key, ImageOf(details.Type, details.Declaration));
    ShowEdited(key, details.Title);
}
