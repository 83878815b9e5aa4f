// The central control's commands that change the library wholesale: deleting an item with everything under it,
// Save As of classes, modules, procedures and members into the user library, repairing and compacting both files,
// and renaming a user.
#include "browse/ucQuarry.h"

#include "app/COptions.h"
#include "app/CProcGuard.h"
#include "app/CQuarryError.h"
#include "app/CResourceFile.h"
#include "browse/frmStatus.h"
#include "browse/ucItems.h"
#include "edit/frmClassModule.h"
#include "edit/frmOptions.h"
#include "edit/frmProcedureMember.h"
#include "edit/frmUserNameReplace.h"
#include "platform/Prompter.h"
#include "platform/ui/CModalRunner.h"
#include "platform/ui/CWaitCursor.h"
#include "store/CDataProvider.h"
#include "store/engine/Recordset.h"
#include "store/modDatabasePaths.h"
#include "store/modItemKeys.h"
#include "store/modRowValues.h"
#include "syntax/CRtfReader.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>

namespace
{
// Line break placed between the parts of the messages built by RepairAndCompact, with blank lines
// made by two in a row.
const QString CRLF = QStringLiteral("\r\n");

// The tree stays out of sight while copies are written, and comes back however the writing ends.
struct HiddenWhileWriting
{
    explicit HiddenWhileWriting(QWidget* w) : m_widget(w) { m_widget->hide(); }
    ~HiddenWhileWriting() { m_widget->show(); }
    // Copying is deleted because a copy's destructor would show the tree a second time, before the
    // writing ends.
    HiddenWhileWriting(const HiddenWhileWriting&) = delete;
    HiddenWhileWriting& operator=(const HiddenWhileWriting&) = delete;
    QWidget* m_widget;
};

using RowValue::Flag;
using RowValue::Number;
using RowValue::Text;

// Paths in messages are shown with the platform's own separators, so forward slashes kept
// internally read as the user expects.
QString FileName(const QString& path)
{
    return QDir::toNativeSeparators(path);
}
} // namespace

// Only text that begins with the rich-text header is converted; anything else, an empty string
// included, comes back unchanged.
QString ucQuarry::StripRTF(const QString& text)
{
    // Notes written by other programs may be rich text; what is offered to edit is what the reader would show.
    if (text.startsWith(QLatin1String("{\\rtf")))
        return CRtfReader::PlainText(text);
    return text;
}

// --- delete

void ucQuarry::DeleteItem()
{
    QUARRY_PROC("ucQuarry.DeleteItem");
    if (!VerifyUserWritable())
        return;
    Recordset* row = ItemOnShow();
    if (!row)
        return;
    // Built-in items cannot be deleted: the command just does nothing for them, with no message.
    if (Flag(*row, "InternalCode"))
        return;
    if (!VerifyDeletePermission()) {
        ShowNoPermission();
        return;
    }
    const CResourceFile& res = CResourceFile::Instance();
    if (Prompter::Current().MsgBox(res.strConfirmDeleteItem(), Msg::YesNo | Msg::Question, res.strShortAppName()) ==
        Msg::No)
        return;
    CWaitCursor wait;
    // The ID is read before the delete, so that the tree can still be told which node to remove
    // once the store has let it go.
    const qint32 id = m_provider->CurrentItemID();
    // The file first: a failure there leaves the tree showing what is still stored.
    m_provider->DeleteCurrentItem();
    ucTree->RemoveItem(id, false);
    ReLoadBookMarks();
    ClearKeysOnShow();
    if (ucTree->NodeCount() > 0) {
        // Whatever the tree selects now is shown; with nothing selected the pane must not keep the deleted item.
        const QString selected = ucTree->SelectedKey();
        if (selected.isEmpty())
            ShowNothing(selected);
        else
            SyncToCategoryKey(selected, true);
    } else {
        // With the last node gone, a placeholder node with ID -1 and the no-user-code title is
        // added and the "None" key shown, so the tree is never left empty.
        ucTree->AddItem(-1, false, 0, res.strNoUserCode(), 0, false, false);
        SyncToCategoryKey(QStringLiteral("None"), true);
    }
}

// --- save as

void ucQuarry::SaveAs()
{
    QUARRY_PROC("ucQuarry.SaveAs");
    // A read-only library is said so at once, whatever is on show.
    if (!VerifyUserWritable())
        return;
    Recordset* row = ItemOnShow();
    if (!row)
        return;
    // Classes and modules copy with their children, procedures, members and properties copy alone;
    // categories and any other type do nothing.
    switch (Number(*row, "Type")) {
    case ItemType::Module:
    case ItemType::Class:
        SaveAsClassModule();
        break;
    case ItemType::Procedure:
    case ItemType::Member:
    case ItemType::Property:
        SaveAsProcedureMember();
        break;
    default:
        break;
    }
}

// Only the built-in library is on view: show both, so that the copy can be seen, with the source still on show.
void ucQuarry::SaveAsClassModule()
{
    QUARRY_PROC("ucQuarry.SaveAsClassModule");
    if (!VerifyUserWritable())
        return;
    ShowBothLibraries(m_keyOnShow);
    Recordset* source = ItemOnShow();
    if (!source)
        return;
    // The source's ID and library are taken before the dialog runs, because the children are read
    // from the store by them after it closes.
    const qint32 sourceID = m_provider->CurrentItemID();
    const bool sourceInternal = Flag(*source, "InternalCode");
    const int type = Number(*source, "Type");
    const QString sourceExample = Text(*source, "Example");

    frmClassModule dialog(*m_provider, this);
    dialog.SetInternalCode(sourceInternal);
    dialog.SetParentKey(MakeKey(Number(*source, "ParentID"), Flag(*source, "InternalCodeParent")));
    dialog.SetCallContext(CItemDialog::ContextSaveAs);
    dialog.SetItemType(type);
    dialog.SetTitle(Text(*source, "Title"));
    dialog.SetDescription(Text(*source, "Description"));
    dialog.SetNotes(StripRTF(Text(*source, "Notes")));
    dialog.SetExample(sourceExample);
    // The read-only flag is offered from the source only for a user item; a built-in source leaves
    // the dialog's own default.
    if (!sourceInternal)
        dialog.SetReadOnly(Flag(*source, "ReadOnly"));
    dialog.SetSaveAs(true);
    CModalRunner::Exec(dialog);
    if (!dialog.OK())
        return;

    CWaitCursor wait;
    const QString categoryKey = dialog.ParentKey();
    // The category comes from the key the dialog returns: GetIndex gives its ID and IsInternal
    // tells which library it lies in.
    const qint32 categoryID = GetIndex(categoryKey);
    const bool categoryInternal = IsInternal(categoryKey);
    const QString user = COptions::Instance().UserName();
    qint32 newID = 0;
    {
        HiddenWhileWriting hidden(ucTree);
        CItemDetails details;
        // The example keeps the source's text unless it was edited in the dialog.
        details.Example = dialog.ExampleChanged() ? dialog.Example() : sourceExample;
        details.Title = dialog.Title();
        details.Description = dialog.Description();
        details.Type = type;
        // The copy is filed in the chosen category, as a class added there would be: a search of that category finds
        // it with its children, and deleting that category takes them along.
        details.ParentID = QString::number(categoryID);
        details.InternalCodeParent = categoryInternal;
        details.CategoryID = categoryID;
        details.InternalCategory = categoryInternal;
        details.Notes = dialog.Notes();
        details.ReadOnly = dialog.ReadOnly();
        newID = m_provider->AddClassModule(details, true, user);
        // The tree node and the key synced at the end both use false for internal, as every copy
        // lives in the user library.
        ucTree->AddItem(newID, false, categoryID, details.Title, type, false, categoryInternal);

        // Built-in children first, then the user's, each in the order the store gives them.
        for (bool builtInRows : {true, false}) {
            // Each pass reads one library's children of the source: the first pass the built-in
            // ones, the second the user ones.
            auto rows = builtInRows ? m_provider->OpenInternalChildren(sourceID, sourceInternal)
                                    : m_provider->OpenUserClassModuleChildren(sourceID, sourceInternal);
            for (; !rows->Eof(); rows->MoveNext()) {
                CItemDetails child;
                child.Type = Number(*rows, "Type");
                child.Code = Text(*rows, "Code");
                child.Notes = StripRTF(Text(*rows, "Notes"));
                child.Example = Text(*rows, "Example");
                child.Title = Text(*rows, "Title");
                child.Description = Text(*rows, "Description");
                child.ParentID = QString::number(newID);
                child.CategoryID = categoryID;
                child.InternalCategory = categoryInternal;
                child.Declaration = Flag(*rows, "Declaration");
                // Every child is filed under the new copy, a user item, so its parent is never
                // internal, whichever library the source came from.
                child.InternalCodeParent = false;
                // Children copied from the built-in library are never read-only; user children
                // keep their own flag.
                child.ReadOnly = !builtInRows && Flag(*rows, "ReadOnly");
                const qint32 childID = m_provider->AddProcedureMember(child, true, true, true, user);
                ucTree->AddItem(childID, child.Declaration, newID, child.Title, child.Type, false, false);
            }
        }
    }
    // The keys on show are cleared before the sync, so the new copy is drawn afresh rather than
    // taken as already shown.
    ClearKeysOnShow();
    SyncToCategoryKey(MakeKey(newID, false), true);
}

void ucQuarry::SaveAsProcedureMember()
{
    QUARRY_PROC("ucQuarry.SaveAsProcedureMember");
    if (!VerifyUserWritable())
        return;
    ShowBothLibraries(m_keyOnShow);
    Recordset* source = ItemOnShow();
    if (!source)
        return;
    const bool sourceInternal = Flag(*source, "InternalCode");
    const int type = Number(*source, "Type");
    const qint32 parentID = Number(*source, "ParentID");
    const bool parentInternal = Flag(*source, "InternalCodeParent");
    const qint32 categoryID = Number(*source, "CategoryID");
    const bool categoryInternal = Flag(*source, "InternalCategory");
    const QString sourceCode = Text(*source, "Code");

    frmProcedureMember dialog(*m_provider, this);
    // The declaration choice is disabled when the parent already has a declarations section.
    dialog.chkDeclaration->setEnabled(!HasDeclarationsSection(parentID, parentInternal));
    // The property choice is offered only when the source is a member or a property.
    dialog.chkProperty->setEnabled(type == ItemType::Member || type == ItemType::Property);
    dialog.SetParentKey(MakeKey(parentID, parentInternal));
    dialog.SetInternalCode(sourceInternal);
    dialog.SetCallContext(CItemDialog::ContextSaveAs);
    dialog.SetDescription(Text(*source, "Description"));
    dialog.SetCode(sourceCode);
    dialog.SetTitle(Text(*source, "Title"));
    dialog.SetNotes(StripRTF(Text(*source, "Notes")));
    CModalRunner::Exec(dialog);
    if (!dialog.OK())
        return;

    CWaitCursor wait;
    qint32 newID = 0;
    CItemDetails details;
    {
        HiddenWhileWriting hidden(ucTree);
        // The code keeps the source's text unless it was edited in the dialog.
        details.Code = dialog.CodeChanged() ? dialog.Code() : sourceCode;
        details.Notes = dialog.Notes();
        details.Title = dialog.Title();
        details.Description = dialog.Description();
        const Recordset* parent = m_provider->TempCurrentItemDetail(parentID, parentInternal);
        // A parent that cannot be read or is not found counts as a module; TypeFor then picks the
        // copy's type from the parent's type and the property choice.
        const int parentType = (!parent || parent->NoMatch()) ? ItemType::Module : Number(*parent, "Type");
        details.Type = frmProcedureMember::TypeFor(parentType, dialog.Property());
        // A sibling of the source: same parent, same category.
        details.CategoryID = categoryID;
        details.InternalCategory = categoryInternal;
        details.ParentID = QString::number(parentID);
        details.InternalCodeParent = parentInternal;
        details.Declaration = dialog.Declaration();
        details.ReadOnly = dialog.ReadOnly();
        newID = m_provider->AddProcedureMember(details, true, true, true, COptions::Instance().UserName());
        // The node goes under the source's parent with that parent's library flag, while the key
        // synced below is a user key.
        ucTree->AddItem(newID, details.Declaration, parentID, details.Title, details.Type, false, parentInternal);
    }
    ClearKeysOnShow();
    SyncToCategoryKey(MakeKey(newID, false), true);
}

// --- maintenance

void ucQuarry::ReportProgress(frmStatus& status, const QString& message, bool step)
{
    // A step advances the bar by one. Events are processed without user input, so the status form
    // repaints while no other command can be started part-way.
    status.SetMessage(message);
    if (step)
        status.SetValue(status.Value() + 1);
    Q_EMIT Progress(message, status.Value());
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ucQuarry::RepairAndCompact()
{
    QUARRY_PROC("ucQuarry.RepairAndCompact");
    // A library that cannot be written is said so before either file is closed.
    if (!VerifyUserWritable())
        return;
    const CResourceFile& res = CResourceFile::Instance();
    Prompter& prompter = Prompter::Current();
    const QString title = res.strShortAppName();
    // The key on show is remembered before the files close, so that the same item can be shown
    // again after they reopen.
    const QString key = m_keyOnShow;
    {
        auto wait = std::make_unique<CWaitCursor>();
        // Both files are closed first, so that exclusive use of each can be asked for.
        m_provider->CloseDatabases();
        QString message;
        bool exclusive = true;
        // The built-in file is tried first, then the user file; the first that cannot be had ends
        // the loop with a message naming that file and giving the reason.
        for (bool internal : {true, false}) {
            const bool ok = internal ? m_provider->ExclusiveICDB(message) : m_provider->ExclusiveUCDB(message);
            if (ok)
                continue;
            // The wait cursor goes away before any message box; the reset after the loop does
            // nothing if it already went.
            wait.reset();
            const QString file = internal ? m_provider->InternalDatabaseName() : m_provider->UserDatabaseName();
            prompter.MsgBox(res.msgCantGetExclusive() + FileName(file) + CRLF + CRLF + res.msgExclusiveRequired() +
                                CRLF + CRLF + message,
                            Msg::OKOnly, title);
            exclusive = false;
            break;
        }
        wait.reset();
        if (exclusive && prompter.MsgBox(res.msgBeginRepairCompact(), Msg::YesNo | Msg::Question, title) == Msg::Yes) {
            CWaitCursor busy;
            frmStatus status(this);
            // Bar from 1 to 6: closing leaves it at 1, the four steps take it to 2, 3, 4 and 5,
            // and Done to 6.
            status.SetMin(1);
            status.SetMax(6);
            status.SetValue(1);
            status.show();
            ReportProgress(status, res.msgClosingDatabases(), false);
            m_provider->CloseDatabases();
            struct Step
            {
                QString message;
                bool internal;
                bool repair;
            };
            // Both files are repaired before either is compacted.
            const Step steps[] = {{res.msgReparingICDB(), true, true},
                                  {res.msgReparingUCDB(), false, true},
                                  {res.msgCompactingICDB(), true, false},
                                  {res.msgCompactingUCDB(), false, false}};
            for (const Step& s : steps) {
                ReportProgress(status, s.message, true);
                QString error;
                bool ok = true;
                // Repair reports failure through its result and error text, while compact throws;
                // the catch turns both into the same form, and the first failure stops the
                // remaining steps.
                if (s.repair) {
                    ok = s.internal ? m_provider->RepairICDB(error) : m_provider->RepairUCDB(error);
                } else {
                    try {
                        s.internal ? m_provider->CompactICDB() : m_provider->CompactUCDB();
                    } catch (const CQuarryError& e) {
                        ok = false;
                        error = e.Description();
                    }
                }
                if (!ok) {
                    const QString file =
                        s.internal ? m_provider->InternalDatabaseName() : m_provider->UserDatabaseName();
                    prompter.MsgBox(res.msgUnexpectedErrorCompactingDatabase() + CRLF + CRLF + FileName(file) + CRLF +
                                        CRLF + error,
                                    Msg::OKOnly | Msg::Critical, title);
                    break;
                }
            }
            // Done is reported even after a failure; a stop after the second step, say, leaves the
            // bar at 4 rather than 6.
            ReportProgress(status, res.msgDone(), true);
        }
    }
    // Every way through reopens both files and shows the same item from them.
    m_provider->CloseDatabases();
    m_provider->OpenDatabases();
    Q_EMIT LibrariesRefreshed();
    ClearKeysOnShow();
    // An empty key means nothing was on show, so nothing is synced after the reopen.
    if (!key.isEmpty())
        SyncToCategoryKey(key, true);
    Q_EMIT Refresh();
}

void ucQuarry::UserNameReplace()
{
    QUARRY_PROC("ucQuarry.UserNameReplace");
    if (!VerifyUserWritable())
        return;
    {
        // The dialog's result is not checked: bookmarks are reloaded after it closes whether or
        // not anything was replaced.
        frmUserNameReplace dialog(*m_provider, this);
        CModalRunner::Exec(dialog);
    }
    ReLoadBookMarks();
}

// --- options

void ucQuarry::SetOptions()
{
    QUARRY_PROC("ucQuarry.SetOptions");
    COptions& options = COptions::Instance();
    frmOptions dialog(*m_provider, this);
    // The dialog starts from the current options, and they are written back only when it is
    // accepted.
    dialog.LoadFrom(options);
    dialog.SetLocations(QDir::toNativeSeparators(GetICDBFolder()), QDir::toNativeSeparators(GetUCDBFolder()));
    CModalRunner::Exec(dialog);
    if (!dialog.OK())
        return;
    dialog.SaveTo(options);
    // The panes take the new look at once; the item on show is drawn again in it.
    ApplyOptions();
    const QString key = m_keyOnShow;
    // A new code location closes both files, sets both paths, reopens and reloads the whole tree
    // and the bookmarks; the remembered key is not synced on this path.
    if (dialog.CodeLocationChanged()) {
        CWaitCursor wait;
        m_provider->CloseDatabases();
        // The code location is trimmed, given forward separators and a trailing separator; the
        // user location goes through UserLocationSetting instead.
        SetICDBPath(WithTrailingSeparator(QDir::fromNativeSeparators(dialog.CodeLocation().trimmed())));
        SetUCDBPath(UserLocationSetting(dialog.UserCodeLocation()));
        m_provider->OpenDatabases();
        Q_EMIT LibrariesRefreshed();
        RefreshDatabase();
        ReLoadBookMarks();
        return;
    }
    ClearKeysOnShow();
    if (!key.isEmpty())
        SyncToCategoryKey(key, false);
    Q_EMIT Refresh();
}
