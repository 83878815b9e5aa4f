#pragma once

#include "LibraryFixture.h"
#include "ScriptedPrompter.h"

#include "app/COptions.h"
#include "app/CRegistry.h"
#include "browse/frmQuarry.h"
#include "browse/ucItems.h"
#include "browse/ucQuarry.h"
#include "edit/modNotesStamp.h"
#include "platform/ui/CModalRunner.h"
#include "store/CDataProvider.h"
#include "store/engine/Database.h"
#include "store/engine/Recordset.h"
#include "store/modItemKeys.h"

#include <QDialog>
#include <QTreeWidgetItem>
#include <functional>

// The main window over small real libraries, with every dialog driven by a script: each dialog shown takes the
// next step, which works the real dialog through its controls and returns as the user would leave it.
class EditFixture : public LibraryFixture
{
protected:
    using Step = std::function<int(QDialog&)>;

    void SetUp() override
    {
        COptions::Reset();
        LibraryFixture::SetUp();
        SetOption(QStringLiteral("UserName"), QStringLiteral("Ann"));
        SetOption(QStringLiteral("CodeBase"), codeBase);
        SetStampClock([]() { return QDateTime(QDate(1999, 3, 9), QTime(16, 5, 7)); });
        BeforeOpen();
        provider = std::make_unique<CDataProvider>();
        provider->SetClock([this]() { return now; });
        CModalRunner::SetScript([this](QDialog& dialog) {
            shown << dialog.objectName();
            if (steps.isEmpty())
                return int(QDialog::Rejected);
            return steps.takeFirst()(dialog);
        });
    }
    void TearDown() override
    {
        CModalRunner::SetScript({});
        SetStampClock({});
        window.reset();
        provider.reset();
        COptions::Reset();
        LibraryFixture::TearDown();
    }
    // Changes to the library files before the program opens them.
    virtual void BeforeOpen() {}
    static void SetOption(const QString& name, const QVariant& value)
    {
        CRegistry().SetKeyValue(QuarryRootKey() + QStringLiteral("\\Options"), name, value,
                                value.typeId() == QMetaType::QString ? CRegistry::KindText : CRegistry::KindNumber);
    }
    // Opens the main window (after the rows a test adds first).
    void Open() { window = std::make_unique<frmQuarry>(provider.get()); }
    ucQuarry& Central() { return *window->Central(); }
    ucItems& Tree() { return *Central().Items(); }
    void Show(const QString& key) { Central().SyncToCategoryKey(key, true); }
    QString BuiltIn(const QString& title) { return MakeKey(IdOf(*provider->InternalDatabase(), title), true); }
    Database& User() { return *provider->UserDatabase(); }
    // A column of a user row as the file holds it now.
    QVariant Column(qint32 id, const QString& column)
    {
        auto rs = User().OpenRecordset(QStringLiteral("SELECT * FROM tblItemDetails WHERE ItemID = ?"),
                                       RecordsetType::Snapshot, {id});
        return rs->Eof() ? QVariant() : rs->Field(column);
    }
    qint32 UserId(const QString& title) { return IdOf(User(), title); }
    QString NodeText(const QString& key)
    {
        const QTreeWidgetItem* node = Tree().Node(key);
        return node ? node->text(0) : QStringLiteral("<no node>");
    }
    // Runs a step for the next dialog, typed as the dialog it expects.
    template <class Dialog> void Next(std::function<int(Dialog&)> step)
    {
        steps << [step](QDialog& d) {
            auto* dialog = qobject_cast<Dialog*>(&d);
            if (!dialog) {
                ADD_FAILURE() << "another dialog came: " << d.objectName().toStdString();
                return int(QDialog::Rejected);
            }
            return step(*dialog);
        };
    }

    int codeBase = 2;
    ScriptedPrompter prompter;
    std::unique_ptr<CDataProvider> provider;
    std::unique_ptr<frmQuarry> window;
    QList<Step> steps;
    QStringList shown;
    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(10, 0));
};

// Ends a dialog with its OK button; the result says whether it closed.
template <class Dialog> int ClickOK(Dialog& d)
{
    d.cmdOK->click();
    return d.result();
}
