/*
 * Declares the one store of UI texts and, in QUARRY_STRING_TABLE, the list of ids with their key
 * names. That list is expanded into one accessor declaration per entry here, and into the lookup
 * rows and accessor bodies in the source. Callers get a text through Instance() and either
 * Text(id) or a named accessor. The texts come from a tab-separated file read lazily on first use,
 * and LoadTable can put another file's texts in their place. Parse and Unescape expose the file
 * format to tests. The ids are not contiguous, so code that walks them must use Ids() rather than
 * a numeric range.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringView>

// The UI string table: every caption, label, menu text, tool tip and most message texts, keyed by a
// numeric id. The texts live in data/strings.tsv (resource ":/strings.tsv", one line per entry:
// id TAB key name TAB text, with \\, \n and \t as the only escapes); they are read once, on first use.
//
// The ids and key names sit here, in one list, so that an id and the name code uses for it cannot drift apart:
//   X(id, name)               the accessor is named after the entry's key name
//   XR(id, keyName, accessor) the key name is taken by an earlier entry, so the accessor gets a name of its own.
//                             Only chkReadOnly needs it: id 126 is the item dialogs' "&Read Only" box and keeps
//                             chkReadOnly(); id 310 is the options dialog's "User Code is Read Only by default" box
//                             and is read through chkReadOnlyOptions(). KeyName(310) still answers "chkReadOnly".
// Ids 106 to 109, 223 and 257 do not exist; 286 entries in all.
#define QUARRY_STRING_TABLE(X, XR)                                                                                     \
    X(101, strLongAppName)                                                                                             \
    X(102, strAbout)                                                                                                   \
    X(103, lblVersion)                                                                                                 \
    X(104, lblDBVersion)                                                                                               \
    X(105, lblDate)                                                                                                    \
    X(110, cmdOK)                                                                                                      \
    X(111, cmdSystemInfo)                                                                                              \
    X(112, cmdHelp)                                                                                                    \
    X(113, frmAdminTools)                                                                                              \
    X(114, cmdRepairAndCompact)                                                                                        \
    X(115, cmdApplyUpdate)                                                                                             \
    X(116, cmdUserNameReplace)                                                                                         \
    X(117, cmdClose)                                                                                                   \
    X(118, frmBookMark)                                                                                                \
    X(119, lblTitle)                                                                                                   \
    X(120, lblNote)                                                                                                    \
    X(121, cmdCancel)                                                                                                  \
    X(122, frmCategory)                                                                                                \
    X(123, lblName)                                                                                                    \
    X(124, chkUpdateNotes)                                                                                             \
    X(125, lblDescription)                                                                                             \
    X(126, chkReadOnly)                                                                                                \
    X(127, strModifiedBy)                                                                                              \
    X(128, strCreatedBy)                                                                                               \
    X(129, strOn)                                                                                                      \
    X(130, msgCategoryAlreadyExists)                                                                                   \
    X(131, msgEnterName)                                                                                               \
    X(132, strDateTimeFormat)                                                                                          \
    X(133, strEditCategory)                                                                                            \
    X(134, strType)                                                                                                    \
    X(135, strModule)                                                                                                  \
    X(136, strClass)                                                                                                   \
    X(137, strNotes)                                                                                                   \
    X(138, strExample)                                                                                                 \
    X(139, frmClassModule)                                                                                             \
    X(140, strEditClassModule)                                                                                         \
    X(141, strSaveAsClassModule)                                                                                       \
    X(142, msgClassModuleAlreadyExists)                                                                                \
    X(143, lblWhatsNewInThisRelease)                                                                                   \
    X(144, frmCodeUpdate)                                                                                              \
    X(145, lblUpdateInformation)                                                                                       \
    X(146, lblReleased)                                                                                                \
    X(147, lblCurrentUpdateVersion)                                                                                    \
    X(148, cmdApplyPatch)                                                                                              \
    X(149, lblProduct)                                                                                                 \
    X(150, lblDependencies)                                                                                            \
    X(151, lblOptions)                                                                                                 \
    X(152, frmExportToProject)                                                                                         \
    X(153, lblType)                                                                                                    \
    X(154, cmdInsert)                                                                                                  \
    X(155, lblSaveIn)                                                                                                  \
    X(156, chkIncludeDependencies)                                                                                     \
    X(157, chkIncludeComments)                                                                                         \
    X(158, lblTabWidth)                                                                                                \
    X(159, cmdPreview)                                                                                                 \
    X(160, cmdClipboard)                                                                                               \
    X(161, cmdFile)                                                                                                    \
    X(162, cmdProject)                                                                                                 \
    X(163, chkOpenNotepad)                                                                                             \
    X(164, lblExportTo)                                                                                                \
    X(165, frmExport)                                                                                                  \
    X(166, frmLogin)                                                                                                   \
    X(167, lblIDBlurb)                                                                                                 \
    X(168, frmPreview)                                                                                                 \
    X(169, mnuEdit)                                                                                                    \
    X(170, mnuDelete)                                                                                                  \
    X(171, mnuSendToClipboard)                                                                                         \
    X(172, mnuExport)                                                                                                  \
    X(173, mnuSaveAs)                                                                                                  \
    X(174, mnuAddClassModule)                                                                                          \
    X(175, mnuAddProcedureMember)                                                                                      \
    X(176, mnuAddBookMark)                                                                                             \
    X(177, mnuPrint)                                                                                                   \
    X(178, lblInclude)                                                                                                 \
    X(179, chkCode)                                                                                                    \
    X(180, chkNotes)                                                                                                   \
    X(181, chkExample)                                                                                                 \
    X(182, cmdPrint)                                                                                                   \
    X(183, cmdSetup)                                                                                                   \
    X(184, frmPrint)                                                                                                   \
    X(185, lblQueryCopyBlurb)                                                                                          \
    X(186, cmdCopyProcedureOnly)                                                                                       \
    X(187, cmdExportProcedure)                                                                                         \
    X(188, frmQueryCopy)                                                                                               \
    X(189, frmUserNameReplace)                                                                                         \
    X(190, lblUserNameReplaceBlurb)                                                                                    \
    X(191, lblUserNameAssign)                                                                                          \
    X(192, msgMustEnterUserName)                                                                                       \
    X(193, strSendThisFileTo)                                                                                          \
    X(194, strErrorAndDebugInfo)                                                                                       \
    X(195, strOrVisitOurHomepageAt)                                                                                    \
    X(196, msgMustSpecifyTabWidth)                                                                                     \
    X(197, lblPage)                                                                                                    \
    X(198, frmBookMarkEdit)                                                                                            \
    X(199, msgCannotAddBookMark)                                                                                       \
    X(200, msgConfirmDeleteBookmark)                                                                                   \
    X(201, lblSearchCritera)                                                                                           \
    X(202, lblQueryCriteria)                                                                                           \
    X(203, strTitle)                                                                                                   \
    X(204, strNote)                                                                                                    \
    X(205, strCategory)                                                                                                \
    X(206, strItem)                                                                                                    \
    X(207, strDescription)                                                                                             \
    X(208, msgQueryNoResults)                                                                                          \
    X(209, strSearchResults)                                                                                           \
    X(210, strBookMarks)                                                                                               \
    X(211, strReadOnly)                                                                                                \
    X(212, lblUserProcedureDetails)                                                                                    \
    X(213, strCode)                                                                                                    \
    X(214, strDetails)                                                                                                 \
    X(215, strNoUserCode)                                                                                              \
    X(216, strNoPermission)                                                                                            \
    X(217, strConfirmDeleteItem)                                                                                       \
    X(218, strShortAppName)                                                                                            \
    X(219, frmProcedureMember)                                                                                         \
    X(220, chkDeclaration)                                                                                             \
    X(221, chkProperty)                                                                                                \
    X(222, frmProcedureMemberEdit)                                                                                     \
    X(224, msgProcedureMemberAlreadyExists)                                                                            \
    X(225, frmProcedureMemberSaveAs)                                                                                   \
    X(226, frmOptions)                                                                                                 \
    X(227, lblDefaultSuffix)                                                                                           \
    X(228, chkSyntaxHighlight)                                                                                         \
    X(229, lblBackgroundColor)                                                                                         \
    X(230, lblCodeFont)                                                                                                \
    X(231, lblCommentColor)                                                                                            \
    X(232, lblIdentifierColor)                                                                                         \
    X(233, lblNormalColor)                                                                                             \
    X(234, lblKeywordColor)                                                                                            \
    X(235, frmSearch)                                                                                                  \
    X(236, cmdQuery)                                                                                                   \
    X(237, chkDescription)                                                                                             \
    X(238, chkWholeWords)                                                                                              \
    X(239, lblWordsToFind)                                                                                             \
    X(240, lblCategoryToSearch)                                                                                        \
    X(241, lblAdditional)                                                                                              \
    X(242, lblAnd)                                                                                                     \
    X(243, chkCreateDate)                                                                                              \
    X(244, chkModifyDate)                                                                                              \
    X(245, lblAdvanced)                                                                                                \
    X(246, msgEnterCriteria)                                                                                           \
    X(247, frmShowError)                                                                                               \
    X(248, cmdViewErrorFile)                                                                                           \
    X(249, cmdContinue)                                                                                                \
    X(250, strHasEncounteredAnErrorIn)                                                                                 \
    X(251, lblProcName)                                                                                                \
    X(252, lblErrorMessage)                                                                                            \
    X(253, lblReleaseDate)                                                                                             \
    X(254, lblATextFileContaining)                                                                                     \
    X(255, strReleaseDate)                                                                                             \
    X(256, strOrVisitTechSupportAt)                                                                                    \
    X(258, strBrowseForFolder)                                                                                         \
    X(259, strCannotFindCode)                                                                                          \
    X(260, mnuFile)                                                                                                    \
    X(261, mnuAddCategory)                                                                                             \
    X(262, mnuExit)                                                                                                    \
    X(263, mnuView)                                                                                                    \
    X(264, mnuTools)                                                                                                   \
    X(265, mnuHelp)                                                                                                    \
    X(266, mnuCopy)                                                                                                    \
    X(267, mnuSelectAll)                                                                                               \
    X(268, mnuEditCategory)                                                                                            \
    X(269, mnuEditClassModule)                                                                                         \
    X(270, mnuEditProcedureMember)                                                                                     \
    X(271, mnuEditBookmark)                                                                                            \
    X(272, mnuDeleteBookmark)                                                                                          \
    X(273, mnuAdlarCode)                                                                                               \
    X(274, mnuUserCode)                                                                                                \
    X(275, mnuBoth)                                                                                                    \
    X(276, mnuCode)                                                                                                    \
    X(277, mnuNotes)                                                                                                   \
    X(278, mnuExample)                                                                                                 \
    X(279, mnuDetails)                                                                                                 \
    X(280, mnuSearchResults)                                                                                           \
    X(281, mnuBookMarks)                                                                                               \
    X(282, mnuExpandAll)                                                                                               \
    X(283, mnuCollapseAll)                                                                                             \
    X(284, mnuBack)                                                                                                    \
    X(285, mnuForward)                                                                                                 \
    X(286, mnuToolbars)                                                                                                \
    X(287, mnuStandard)                                                                                                \
    X(288, mnuCustomize)                                                                                               \
    X(289, mnuSearch)                                                                                                  \
    X(290, mnuAdministrative)                                                                                          \
    X(291, mnuOptions)                                                                                                 \
    X(292, mnuHelpContents)                                                                                            \
    X(293, mnuAdlarOnWeb)                                                                                              \
    X(294, mnuContactAdlar)                                                                                            \
    X(295, mnuAbout)                                                                                                   \
    X(296, mnuQuarry)                                                                                                  \
    X(297, mnuSupport)                                                                                                 \
    X(298, mnuHomePage)                                                                                                \
    X(299, fraSearchOptions)                                                                                           \
    X(300, cmdRestoreDefaults)                                                                                         \
    X(301, optAppend)                                                                                                  \
    X(302, optInsertNew)                                                                                               \
    X(303, fraBrowserSettings)                                                                                         \
    X(304, fraUserSettings)                                                                                            \
    X(305, fraFonts)                                                                                                   \
    X(306, fraTreeViewOptions)                                                                                         \
    X(307, chkSaveFormPos)                                                                                             \
    X(308, chkSaveCurrentKey)                                                                                          \
    X(309, chkAutoUpdateNotes)                                                                                         \
    XR(310, chkReadOnly, chkReadOnlyOptions)                                                                           \
    X(311, lblUserName)                                                                                                \
    X(312, lblStyle)                                                                                                   \
    X(313, lblTreeView)                                                                                                \
    X(314, lblUserNotes)                                                                                               \
    X(315, lblSearchResults)                                                                                           \
    X(316, lblBookMarks)                                                                                               \
    X(317, strMailCodeWarning)                                                                                         \
    X(318, tlbBack)                                                                                                    \
    X(319, tblForward)                                                                                                 \
    X(320, tlbExpandAll)                                                                                               \
    X(321, tlbCollapseAll)                                                                                             \
    X(322, tlbAdlarCode)                                                                                               \
    X(323, tlbUserCode)                                                                                                \
    X(324, tlbBothCode)                                                                                                \
    X(325, tlbSearch)                                                                                                  \
    X(326, tlbCopy)                                                                                                    \
    X(327, tlbExport)                                                                                                  \
    X(328, tlbSaveAs)                                                                                                  \
    X(329, tlbAddCategory)                                                                                             \
    X(330, tlbAddClassMod)                                                                                             \
    X(331, tlbAddProcMember)                                                                                           \
    X(332, tlbDelete)                                                                                                  \
    X(333, tlbEditCategory)                                                                                            \
    X(334, tlbEditClassModule)                                                                                         \
    X(335, tlbEditProcMember)                                                                                          \
    X(336, tlbAddBookmark)                                                                                             \
    X(337, tlbEditBookmark)                                                                                            \
    X(338, tlbDeleteBookmark)                                                                                          \
    X(339, tlbPrint)                                                                                                   \
    X(340, msgClosingDatabases)                                                                                        \
    X(341, msgReparingICDB)                                                                                            \
    X(342, msgUnexpectedErrorCompactingDatabase)                                                                       \
    X(343, msgReparingUCDB)                                                                                            \
    X(344, msgCompactingICDB)                                                                                          \
    X(345, msgCompactingUCDB)                                                                                          \
    X(346, msgDone)                                                                                                    \
    X(347, msgBeginRepairCompact)                                                                                      \
    X(348, msgCantGetExclusive)                                                                                        \
    X(349, msgExclusiveRequired)                                                                                       \
    X(350, msgNoProjectOpen)                                                                                           \
    X(351, strExportFilter)                                                                                            \
    X(352, msgCannotReplaceExistingClass)                                                                              \
    X(353, strTVStyle1)                                                                                                \
    X(354, strTVStyle2)                                                                                                \
    X(355, strTVStyle3)                                                                                                \
    X(356, strTVStyle4)                                                                                                \
    X(357, strTVStyle5)                                                                                                \
    X(358, strTVStyle6)                                                                                                \
    X(359, strTVStyle7)                                                                                                \
    X(360, strTVStyle8)                                                                                                \
    X(361, strChange)                                                                                                  \
    X(362, strQuoteTo)                                                                                                 \
    X(363, strForAllProcs)                                                                                             \
    X(364, msgCannotAppend)                                                                                            \
    X(365, msgMustSelectItemToAppendTo)                                                                                \
    X(366, msgCannotReplace)                                                                                           \
    X(367, strVersionError)                                                                                            \
    X(368, mnuTopEdit)                                                                                                 \
    X(369, cmdNotePad)                                                                                                 \
    X(370, mnuRepairAndCompact)                                                                                        \
    X(371, mnuUserNameReplace)                                                                                         \
    X(372, strAppErrInfo)                                                                                              \
    X(373, strAppPath)                                                                                                 \
    X(374, strAppEXE)                                                                                                  \
    X(375, strErrString)                                                                                               \
    X(376, strErrNumber)                                                                                               \
    X(377, strErrProc)                                                                                                 \
    X(378, strWinType)                                                                                                 \
    X(379, strWinVersion)                                                                                              \
    X(380, strProcStack)                                                                                               \
    X(381, strAdlarCode)                                                                                               \
    X(382, strUserCode)                                                                                                \
    X(383, strBothCode)                                                                                                \
    X(384, chkUserNotes)                                                                                               \
    X(385, chkCreatedBy)                                                                                               \
    X(386, chkModifiedBy)                                                                                              \
    X(387, mnuFreeStuff)                                                                                               \
    X(388, mnuWhatsNew)                                                                                                \
    X(389, mnuSendFeedback)                                                                                            \
    X(390, mnuFAQ)                                                                                                     \
    X(391, strDTFormat)                                                                                                \
    X(392, msgNotALegalName)

// Only one object exists, made by Instance(). All lookups are const, and the lazy load changes
// only the two mutable members. An accessor and Text(id) for the same entry return the same text,
// because each accessor is generated to call Text with its id. Two lookup failures are told apart:
// an id missing from the compiled list, and an id that is listed but missing from the loaded file.
// Both raise CQuarryError with ItemNotFound. A file that cannot be opened (FileNotFound) or parsed
// (InvalidArgument) raises from the first lookup instead.
class CResourceFile
{
public:
    // Returns the same object on every call, creating it on the first. Its texts are not read here
    // but on the first Text call, so a missing or malformed file shows up at that call and not
    // when the object is made.
    static CResourceFile& Instance();

    // The text of an entry. An id the table lacks raises CQuarryError (QuarryErr::ItemNotFound) naming the id.
    QString Text(int id) const;
    // The entry's key name (the table's second block), from the list above; an unknown id raises as Text does.
    QString KeyName(int id) const;
    // Every id of the list, ascending.
    QList<int> Ids() const;

    // Reads the texts from another table in the same format (a translation, or a test's own texts) instead of
    // the built-in one; a malformed table raises as Parse does and leaves the texts as they were.
    void LoadTable(const QByteArray& utf8);
    // Back to the built-in table, read again on the next use.
    void LoadBuiltInTable();

    // One read-only accessor per entry, named by its key name (see XR above for the one exception).
#define QUARRY_STRING_DECLARE(id, name) QString name() const;
// Declares the renamed accessor for an entry whose key name is already used by an earlier
// accessor. Without it the class would declare chkReadOnly() twice with the same signature, which
// a class does not allow.
#define QUARRY_STRING_DECLARE_R(id, keyName, accessor) QString accessor() const;
    // Expands the list once: the 285 X entries give accessors named by their key names, and the
    // single XR entry gives chkReadOnlyOptions(). The source expands the same list with its own X
    // and XR macros, so an entry added here gains a declaration, a definition and a lookup row
    // together. Any change must keep the ids ascending and update the entry count that the source
    // checks at compile time.
    QUARRY_STRING_TABLE(QUARRY_STRING_DECLARE, QUARRY_STRING_DECLARE_R)
#undef QUARRY_STRING_DECLARE
#undef QUARRY_STRING_DECLARE_R

    // Reading of the table file; public so that tests can check the file itself and the escapes.
    struct Entry
    {
        // The file's second field, already checked to be an identifier. The loaders discard it and
        // KeyName answers from the compiled list, so a file whose names differ from the list still
        // loads.
        QString keyName;
        // The third field with its escapes decoded: it holds real line breaks, tabs and
        // backslashes where the file had \n, \t and \\. An empty third field gives an empty text.
        QString text;
    };
    // Parses the whole file (UTF-8). A malformed line or a repeated id raises CQuarryError naming the line.
    static QMap<int, Entry> Parse(const QByteArray& utf8);
    // Decodes one text field: "\\" is a backslash, "\n" a line break, "\t" a tab; any other escape raises.
    static QString Unescape(QStringView field);

    // A Qt resource path (the ":/" prefix), opened through QFile by EnsureLoaded. The same path
    // appears in the message when a listed id has no text.
    static constexpr const char* ResourcePath = ":/strings.tsv";

    // Copying is removed so that no second object with texts of its own can exist beside
    // Instance().
    CResourceFile(const CResourceFile&) = delete;
    CResourceFile& operator=(const CResourceFile&) = delete;

private:
    // Private so that Instance() is the only way to get the object. It starts empty and unloaded,
    // and nothing is read until the first Text call.
    CResourceFile() = default;
    // Reads and parses ResourcePath when m_loaded is false; otherwise it returns at once. It is
    // const because Text is const, and it writes only the mutable members. After LoadTable it
    // never reads the resource; after LoadBuiltInTable it reads it again on the next lookup.
    void EnsureLoaded() const;

    // False until a parse has fully succeeded, through EnsureLoaded or LoadTable; a failed open or
    // parse leaves it false, so the next lookup tries again. Mutable because the load happens
    // inside const lookups.
    mutable bool m_loaded = false;
    // Maps each id to its decoded text for the loaded file. It may hold ids that the compiled list
    // lacks; Text can never reach those, because it checks the list first.
    mutable QMap<int, QString> m_texts;
};
