/*
 * Builds the class and module dialog used for adding, editing and Save As. The constructor creates
 * the type buttons, the category list, a two-tab notes and example area and the re-indenting
 * options, then starts in the new context with the Save As widgets hidden. Callers then set the
 * internal-code flag, context, Save As, parent key and title; the order matters because
 * SetCallContext reads the internal-code flag and SetTitle reads the context. On OK the name must
 * be unique under the parent key unless an edit keeps it.
 */
#include "edit/frmClassModule.h"

#include "app/CErrHandler.h"
#include "app/COptions.h"
#include "app/CProcGuard.h"
#include "app/CResourceFile.h"
#include "edit/ui/CItemTextBox.h"
#include "exchange/modCodeText.h"
#include "platform/Prompter.h"
#include "store/CDataProvider.h"
#include "store/engine/Recordset.h"
#include "store/modItemKeys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{
constexpr int HelpTopicNew = 102;
constexpr int HelpTopicSaveAs = 104;
constexpr int HelpTopicEdit = 107;
} // namespace

frmClassModule::frmClassModule(CDataProvider& provider, QWidget* parent)
    : CItemDialog(provider, QStringLiteral("frmClassModule"), parent)
{
    QUARRY_PROC("frmClassModule.Form_Load");
    fraType = new QGroupBox(this);
    optModule = new QRadioButton(fraType);
    optModule->setObjectName(QStringLiteral("optModule"));
    optClass = new QRadioButton(fraType);
    optClass->setObjectName(QStringLiteral("optClass"));
    auto* types = new QHBoxLayout(fraType);
    types->addWidget(optModule);
    types->addWidget(optClass);
    types->addStretch();
    optModule->setChecked(true);

    lblCategory = new QLabel(this);
    cboCategory = new QComboBox(this);
    cboCategory->setObjectName(QStringLiteral("cboCategory"));
    lblCategory->setBuddy(cboCategory);

    tabNotes = new QTabWidget(this);
    tabNotes->setObjectName(QStringLiteral("tabNotes"));
    txtNotes = MakeTextBox(QStringLiteral("txtNotes"));
    txtNotes->setFont(COptions::Instance().FontUserNotes().ToQFont());
    txtExample = MakeTextBox(QStringLiteral("txtExample"));
    txtExample->MakeCodeBox(Provider().ReservedWords());
    tabNotes->addTab(txtNotes, QString());
    tabNotes->addTab(txtExample, QString());

    chkIncludeComments = new QCheckBox(this);
    chkIncludeComments->setObjectName(QStringLiteral("chkIncludeComments"));
    chkIncludeComments->setChecked(COptions::IsOn(COptions::Instance().IncludeComments()));
    lblTabWidth = new QLabel(this);
    txtTabWidth = new QLineEdit(this);
    txtTabWidth->setObjectName(QStringLiteral("txtTabWidth"));
    // The validator accepts zero to two digits, an empty box included, so the width read back is 0
    // to 99 or empty text.
    txtTabWidth->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), txtTabWidth));
    txtTabWidth->setText(QString::number(UsableTabWidth(COptions::Instance().TabWidth())));
    txtTabWidth->setMaximumWidth(48);
    lblTabWidth->setBuddy(txtTabWidth);

    auto* grid = new QGridLayout;
    grid->addWidget(lblName, 0, 0);
    grid->addWidget(txtName, 0, 1);
    grid->addWidget(lblDescription, 1, 0);
    grid->addWidget(txtDescription, 1, 1);
    grid->addWidget(lblCategory, 2, 0);
    grid->addWidget(cboCategory, 2, 1);
    auto* options = new QHBoxLayout;
    options->addWidget(chkReadOnly);
    options->addStretch();
    options->addWidget(chkIncludeComments);
    options->addWidget(lblTabWidth);
    options->addWidget(txtTabWidth);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraType);
    layout->addLayout(grid);
    layout->addWidget(tabNotes, 1);
    layout->addLayout(options);
    layout->addWidget(chkUpdateNotes);
    layout->addLayout(ButtonRow());
    setMinimumSize(440, 360);
    resize(620, 480);

    // Save As shows the list and the re-indenting options; new and edit do not.
    lblCategory->hide();
    cboCategory->hide();
    chkIncludeComments->hide();
    lblTabWidth->hide();
    txtTabWidth->hide();

    // Any edit of the example sets the mark; SetExample and the end of the constructor clear it,
    // so only the user's typing counts.
    connect(txtExample, &QPlainTextEdit::textChanged, this, [this]() { m_exampleChanged = true; });
    // Both boxes raise SwitchTab to move between the notes and example tabs; the handler runs
    // inside CErrHandler::Guarded, like the list's handler.
    connect(txtNotes, &CItemTextBox::SwitchTab, this, [this]() { CErrHandler::Guarded([this]() { SwitchTab(); }); });
    connect(txtExample, &CItemTextBox::SwitchTab, this, [this]() { CErrHandler::Guarded([this]() { SwitchTab(); }); });
    // activated fires only on the user's choice, not on setCurrentIndex, so the selection made by
    // SetParentKey does not reach cboCategory_Click.
    connect(cboCategory, &QComboBox::activated, this,
            [this](int index) { CErrHandler::Guarded([this, index]() { cboCategory_Click(index); }); });

    LoadResources();
    FillCategories();
    SetCallContext(ContextNew);
    // Setup may have touched the example box; clearing here leaves the mark false until the user
    // types.
    m_exampleChanged = false;
    txtName->setFocus();
}

void frmClassModule::LoadResources()
{
    QUARRY_PROC("frmClassModule.LoadResources");
    const CResourceFile& res = CResourceFile::Instance();
    setWindowTitle(res.frmClassModule());
    lblName->setText(res.lblName());
    fraType->setTitle(res.strType());
    optModule->setText(res.strModule());
    optClass->setText(res.strClass());
    lblCategory->setText(res.strCategory());
    tabNotes->setTabText(0, res.strNotes());
    tabNotes->setTabText(1, res.strExample());
    chkIncludeComments->setText(res.chkIncludeComments());
    lblTabWidth->setText(res.lblTabWidth());
}

void frmClassModule::FillCategories()
{
    QUARRY_PROC("frmClassModule.FillCategories");
    // The list and m_categoryKeys are cleared and filled together, so a combo index is also an
    // index into the keys.
    cboCategory->clear();
    m_categoryKeys.clear();
    if (Recordset* builtIn = Provider().Categories()) {
        // The built-in recordset is rewound with MoveFirst before it is read; when it is absent,
        // only user categories are offered.
        for (builtIn->MoveFirst(); !builtIn->Eof(); builtIn->MoveNext()) {
            cboCategory->addItem(ZLSIfNull(builtIn->Field(QStringLiteral("Title"))));
            // Each key combines the item ID with a flag that is true for the built-in library;
            // cmdOK_Click later passes it to GetIndex and IsInternal.
            m_categoryKeys << MakeKey(builtIn->Field(QStringLiteral("ItemID")).toInt(), true);
        }
    }
    const std::unique_ptr<Recordset> user = Provider().UserCategories();
    for (; !user->Eof(); user->MoveNext()) {
        cboCategory->addItem(ZLSIfNull(user->Field(QStringLiteral("Title"))));
        m_categoryKeys << MakeKey(user->Field(QStringLiteral("ItemID")).toInt(), false);
    }
}

void frmClassModule::SetCallContext(int context)
{
    QUARRY_PROC("frmClassModule.CallContext");
    SetCallContextValue(context);
    const CResourceFile& res = CResourceFile::Instance();
    // The type choice is offered only when adding; editing and Save As keep the type set by
    // SetItemType.
    fraType->setVisible(context == ContextNew);
    switch (context) {
    case ContextNew:
        SetHelpTopic(HelpTopicNew);
        break;
    case ContextSaveAs:
        SetHelpTopic(HelpTopicSaveAs);
        setWindowTitle(res.strSaveAsClassModule());
        // The re-indenting options appear only for internal code, so SetInternalCode must be
        // called before this context is set.
        chkIncludeComments->setVisible(m_internalCode);
        lblTabWidth->setVisible(m_internalCode);
        txtTabWidth->setVisible(m_internalCode);
        break;
    case ContextEdit:
        SetHelpTopic(HelpTopicEdit);
        setWindowTitle(res.strEditClassModule());
        break;
    default:
        break;
    }
}

void frmClassModule::SetSaveAs(bool saveAs)
{
    QUARRY_PROC("frmClassModule.SaveAs");
    // False changes nothing and does not hide the list again.
    if (!saveAs)
        return;
    setWindowTitle(CResourceFile::Instance().strSaveAsClassModule());
    lblCategory->show();
    cboCategory->show();
}

void frmClassModule::SetParentKey(const QString& key)
{
    QUARRY_PROC("frmClassModule.ParentKey");
    m_parentKey = key;
    // A key that is not in the list leaves the selection as it is, but the key is still used for
    // the name check.
    const qsizetype index = m_categoryKeys.indexOf(key);
    if (index >= 0)
        cboCategory->setCurrentIndex(int(index));
}

void frmClassModule::cboCategory_Click(int index)
{
    QUARRY_PROC("frmClassModule.cboCategory_Click");
    // Out-of-range indexes, such as -1 from an empty list, keep the previous parent key.
    if (index >= 0 && index < m_categoryKeys.size())
        m_parentKey = m_categoryKeys.at(index);
}

int frmClassModule::ItemType() const
{
    return optClass->isChecked() ? ItemType::Class : ItemType::Module;
}

void frmClassModule::SetItemType(int type)
{
    (type == ItemType::Class ? optClass : optModule)->setChecked(true);
}

void frmClassModule::SetTitle(const QString& title)
{
    QUARRY_PROC("frmClassModule.Title");
    // The former name is always the bare title. Outside editing the box gets the default suffix
    // appended: with a suffix of "Copy", "Sort" shows as "SortCopy", while only the edit flow
    // compares with m_formerName.
    m_formerName = title;
    txtName->setText(CallContext() == ContextEdit ? title : title + COptions::Instance().DefaultSuffix());
}

QString frmClassModule::Notes() const
{
    return StampedNotes(txtNotes->Text());
}

void frmClassModule::SetNotes(const QString& notes)
{
    txtNotes->SetText(notes);
}

QString frmClassModule::Example() const
{
    return txtExample->Text();
}

void frmClassModule::SetExample(const QString& example)
{
    txtExample->SetText(example);
    // Filling the box is not a change by the user: an example left alone is not written back.
    m_exampleChanged = false;
}

QString frmClassModule::TabWidth() const
{
    // Returned as typed, so an empty box gives an empty string.
    return txtTabWidth->text();
}

void frmClassModule::SetTabWidth(const QString& width)
{
    txtTabWidth->setText(width);
}

bool frmClassModule::IncludeComments() const
{
    return chkIncludeComments->isChecked();
}

void frmClassModule::SetIncludeComments(bool include)
{
    chkIncludeComments->setChecked(include);
}

void frmClassModule::SwitchTab()
{
    QUARRY_PROC("frmClassModule.SwitchTab");
    // With two tabs, index 0 goes to 1 and any other index goes back to 0; focus follows, so
    // typing continues in the newly shown box.
    tabNotes->setCurrentIndex(tabNotes->currentIndex() == 0 ? 1 : 0);
    tabNotes->currentWidget()->setFocus();
}

void frmClassModule::cmdOK_Click()
{
    QUARRY_PROC("frmClassModule.cmdOK_Click");
    if (!NameGiven())
        return;
    // An edit that keeps its name is accepted without asking the provider, since the only match
    // would be the item itself.
    if (CallContext() == ContextEdit && Title() == m_formerName) {
        Accept();
        return;
    }
    // The name must be free among classes and modules under the parent key's item, in the library
    // the key marks; for Save As that item is the category chosen in the list.
    if (Provider().ClassOrModuleExists(Title(), GetIndex(m_parentKey), IsInternal(m_parentKey))) {
        Prompter::Current().MsgBox(CResourceFile::Instance().msgClassModuleAlreadyExists(),
                                   Msg::OKOnly | Msg::Exclamation);
        txtName->setFocus();
        return;
    }
    Accept();
}
