Attribute VB_Name = "modCommonDialogs"
'==================================================================
' modCommonDialogs
' The Windows common dialogs called straight from comdlg32.dll and
' shell32.dll: open (one or many files), save as, colour, font and
' browse for folder. No Common Dialog control (comdlg32.ocx) to
' place on a form, register or ship.
' Every function returns False or "" when the user cancels.
'==================================================================
Option Explicit

Private Type OPENFILENAME
    lStructSize As Long
    hwndOwner As Long
    hInstance As Long
    lpstrFilter As String
    lpstrCustomFilter As String
    nMaxCustFilter As Long
    nFilterIndex As Long
    lpstrFile As String
    nMaxFile As Long
    lpstrFileTitle As String
    nMaxFileTitle As Long
    lpstrInitialDir As String
    lpstrTitle As String
    Flags As Long
    nFileOffset As Integer
    nFileExtension As Integer
    lpstrDefExt As String
    lCustData As Long
    lpfnHook As Long
    lpTemplateName As String
End Type

' named *_T because VB would confuse a type called ChooseColor with the function
Private Type CHOOSECOLOR_T
    lStructSize As Long
    hwndOwner As Long
    hInstance As Long
    rgbResult As Long
    lpCustColors As Long
    Flags As Long
    lCustData As Long
    lpfnHook As Long
    lpTemplateName As String
End Type

Private Type LOGFONT
    lfHeight As Long
    lfWidth As Long
    lfEscapement As Long
    lfOrientation As Long
    lfWeight As Long
    lfItalic As Byte
    lfUnderline As Byte
    lfStrikeOut As Byte
    lfCharSet As Byte
    lfOutPrecision As Byte
    lfClipPrecision As Byte
    lfQuality As Byte
    lfPitchAndFamily As Byte
    lfFaceName(0 To 31) As Byte     ' ANSI, null-terminated
End Type

Private Type CHOOSEFONT_T
    lStructSize As Long
    hwndOwner As Long
    hDC As Long
    lpLogFont As Long
    iPointSize As Long              ' tenths of a point
    Flags As Long
    rgbColors As Long
    lCustData As Long
    lpfnHook As Long
    lpTemplateName As String
    hInstance As Long
    lpszStyle As String
    nFontType As Integer
    nAlignment As Integer           ' padding to keep the next Longs aligned
    nSizeMin As Long
    nSizeMax As Long
End Type

Private Type BROWSEINFO
    hwndOwner As Long
    pidlRoot As Long
    pszDisplayName As String
    lpszTitle As String
    ulFlags As Long
    lpfn As Long
    lParam As Long
    iImage As Long
End Type

Private Declare Function GetOpenFileName Lib "comdlg32.dll" Alias "GetOpenFileNameA" (pOpenfilename As OPENFILENAME) As Long
Private Declare Function GetSaveFileName Lib "comdlg32.dll" Alias "GetSaveFileNameA" (pOpenfilename As OPENFILENAME) As Long
Private Declare Function ChooseColor Lib "comdlg32.dll" Alias "ChooseColorA" (pChoosecolor As CHOOSECOLOR_T) As Long
Private Declare Function ChooseFont Lib "comdlg32.dll" Alias "ChooseFontA" (pChoosefont As CHOOSEFONT_T) As Long
Private Declare Function SHBrowseForFolder Lib "shell32.dll" Alias "SHBrowseForFolderA" (lpBrowseInfo As BROWSEINFO) As Long
Private Declare Function SHGetPathFromIDList Lib "shell32.dll" Alias "SHGetPathFromIDListA" (ByVal pidl As Long, ByVal pszPath As String) As Long
Private Declare Sub CoTaskMemFree Lib "ole32.dll" (ByVal pv As Long)
Private Declare Function SendMessage Lib "user32" Alias "SendMessageA" (ByVal hWnd As Long, ByVal wMsg As Long, ByVal wParam As Long, lParam As Any) As Long
Private Declare Function GetDC Lib "user32" (ByVal hWnd As Long) As Long
Private Declare Function ReleaseDC Lib "user32" (ByVal hWnd As Long, ByVal hDC As Long) As Long
Private Declare Function GetDeviceCaps Lib "gdi32" (ByVal hDC As Long, ByVal nIndex As Long) As Long
Private Declare Function MulDiv Lib "kernel32" (ByVal nNumber As Long, ByVal nNumerator As Long, ByVal nDenominator As Long) As Long

Private Const MAX_PATH As Long = 260
Private Const MULTI_BUFFER As Long = 32767      ' room for a few hundred selected files

Private Const OFN_OVERWRITEPROMPT As Long = &H2
Private Const OFN_HIDEREADONLY As Long = &H4
Private Const OFN_NOCHANGEDIR As Long = &H8
Private Const OFN_ALLOWMULTISELECT As Long = &H200
Private Const OFN_PATHMUSTEXIST As Long = &H800
Private Const OFN_FILEMUSTEXIST As Long = &H1000
Private Const OFN_EXPLORER As Long = &H80000

Private Const CC_RGBINIT As Long = &H1
Private Const CC_FULLOPEN As Long = &H2
Private Const CC_ANYCOLOR As Long = &H100

Private Const CF_SCREENFONTS As Long = &H1
Private Const CF_INITTOLOGFONTSTRUCT As Long = &H40
Private Const CF_EFFECTS As Long = &H100
Private Const CF_FORCEFONTEXIST As Long = &H10000
Private Const LOGPIXELSY As Long = 90
Private Const FW_NORMAL As Long = 400
Private Const FW_BOLD As Long = 700

Private Const BIF_RETURNONLYFSDIRS As Long = &H1
Private Const BIF_EDITBOX As Long = &H10
Private Const BIF_NEWDIALOGSTYLE As Long = &H40
Private Const BFFM_INITIALIZED As Long = 1
Private Const BFFM_SETSELECTIONA As Long = &H466

' the colour dialog's 16 custom colours, kept while the program runs
Private m_aCustomColours(0 To 15) As Long
' the folder BrowseForFolder starts in, read by its callback
Private m_sBrowseStart As String

'------------------------------------------------------------------
' Turns a VB-style filter "Text files|*.txt|All files|*.*" into the
' null-separated, double-null-terminated form the API wants.
'------------------------------------------------------------------
Private Function FilterForApi(ByVal Filter As String) As String
    If Len(Filter) = 0 Then Filter = "All files (*.*)|*.*"
    FilterForApi = Replace(Filter, "|", vbNullChar) & vbNullChar & vbNullChar
End Function

'------------------------------------------------------------------
' The text before the first null character.
'------------------------------------------------------------------
Private Function BeforeNull(ByVal Text As String) As String
    Dim lPos As Long

    lPos = InStr(Text, vbNullChar)
    If lPos > 0 Then BeforeNull = Left$(Text, lPos - 1) Else BeforeNull = Text
End Function

'------------------------------------------------------------------
' Shows the Open dialog for one file and returns its full path, or
' "" if the user cancelled.
'------------------------------------------------------------------
Public Function ShowOpenDialog(Optional ByVal Filter As String = "", Optional ByVal Title As String = "", Optional ByVal InitialFolder As String = "", Optional ByVal OwnerHwnd As Long = 0) As String
    Dim tOfn As OPENFILENAME

    tOfn.lStructSize = Len(tOfn)
    tOfn.hwndOwner = OwnerHwnd
    tOfn.lpstrFilter = FilterForApi(Filter)
    tOfn.nFilterIndex = 1
    tOfn.lpstrFile = String$(MAX_PATH, vbNullChar)
    tOfn.nMaxFile = MAX_PATH
    tOfn.lpstrInitialDir = InitialFolder
    If Len(Title) > 0 Then tOfn.lpstrTitle = Title
    tOfn.Flags = OFN_EXPLORER Or OFN_FILEMUSTEXIST Or OFN_PATHMUSTEXIST Or OFN_HIDEREADONLY Or OFN_NOCHANGEDIR
    If GetOpenFileName(tOfn) <> 0 Then ShowOpenDialog = BeforeNull(tOfn.lpstrFile)
End Function

'------------------------------------------------------------------
' Shows the Open dialog allowing several files. Returns a
' zero-based array of full paths; an empty array (UBound -1) when
' the user cancelled.
'------------------------------------------------------------------
Public Function ShowOpenMultiDialog(Optional ByVal Filter As String = "", Optional ByVal Title As String = "", Optional ByVal InitialFolder As String = "", Optional ByVal OwnerHwnd As Long = 0) As String()
    Dim tOfn As OPENFILENAME
    Dim sResult As String
    Dim aParts() As String
    Dim aPaths() As String
    Dim sFolder As String
    Dim i As Long

    tOfn.lStructSize = Len(tOfn)
    tOfn.hwndOwner = OwnerHwnd
    tOfn.lpstrFilter = FilterForApi(Filter)
    tOfn.nFilterIndex = 1
    tOfn.lpstrFile = String$(MULTI_BUFFER, vbNullChar)
    tOfn.nMaxFile = MULTI_BUFFER
    tOfn.lpstrInitialDir = InitialFolder
    If Len(Title) > 0 Then tOfn.lpstrTitle = Title
    tOfn.Flags = OFN_EXPLORER Or OFN_ALLOWMULTISELECT Or OFN_FILEMUSTEXIST Or OFN_PATHMUSTEXIST Or _
                 OFN_HIDEREADONLY Or OFN_NOCHANGEDIR

    If GetOpenFileName(tOfn) = 0 Then
        ShowOpenMultiDialog = Split(vbNullString)
        Exit Function
    End If

    ' one file: "C:\dir\file.txt\0\0"; several: "C:\dir\0a.txt\0b.txt\0\0"
    sResult = tOfn.lpstrFile
    sResult = Left$(sResult, InStr(sResult, vbNullChar & vbNullChar) - 1)
    aParts = Split(sResult, vbNullChar)
    If UBound(aParts) = 0 Then
        ShowOpenMultiDialog = aParts
        Exit Function
    End If
    sFolder = aParts(0)
    If Right$(sFolder, 1) <> "\" Then sFolder = sFolder & "\"
    ReDim aPaths(0 To UBound(aParts) - 1)
    For i = 1 To UBound(aParts)
        aPaths(i - 1) = sFolder & aParts(i)
    Next i
    ShowOpenMultiDialog = aPaths
End Function

'------------------------------------------------------------------
' Shows the Save As dialog and returns the chosen path, or "" if
' the user cancelled. Asks before overwriting an existing file and
' adds DefaultExtension when the user types a name without one.
'------------------------------------------------------------------
Public Function ShowSaveDialog(Optional ByVal Filter As String = "", Optional ByVal DefaultName As String = "", Optional ByVal DefaultExtension As String = "", Optional ByVal Title As String = "", Optional ByVal InitialFolder As String = "", Optional ByVal OwnerHwnd As Long = 0) As String
    Dim tOfn As OPENFILENAME

    tOfn.lStructSize = Len(tOfn)
    tOfn.hwndOwner = OwnerHwnd
    tOfn.lpstrFilter = FilterForApi(Filter)
    tOfn.nFilterIndex = 1
    tOfn.lpstrFile = Left$(DefaultName & String$(MAX_PATH, vbNullChar), MAX_PATH)
    tOfn.nMaxFile = MAX_PATH
    tOfn.lpstrInitialDir = InitialFolder
    If Len(Title) > 0 Then tOfn.lpstrTitle = Title
    If Len(DefaultExtension) > 0 Then tOfn.lpstrDefExt = Replace(DefaultExtension, ".", "")
    tOfn.Flags = OFN_EXPLORER Or OFN_OVERWRITEPROMPT Or OFN_PATHMUSTEXIST Or OFN_HIDEREADONLY Or OFN_NOCHANGEDIR
    If GetSaveFileName(tOfn) <> 0 Then ShowSaveDialog = BeforeNull(tOfn.lpstrFile)
End Function

'------------------------------------------------------------------
' Shows the colour dialog starting at Colour. Returns True and the
' new colour in Colour when the user clicks OK. The custom colours
' the user defines are remembered until the program ends.
'------------------------------------------------------------------
Public Function ShowColourDialog(ByRef Colour As Long, Optional ByVal FullOpen As Boolean = False, Optional ByVal OwnerHwnd As Long = 0) As Boolean
    Dim tCC As CHOOSECOLOR_T

    tCC.lStructSize = Len(tCC)
    tCC.hwndOwner = OwnerHwnd
    tCC.rgbResult = Colour
    If tCC.rgbResult < 0 Then tCC.rgbResult = 0        ' system colours are not valid here
    tCC.lpCustColors = VarPtr(m_aCustomColours(0))
    tCC.Flags = CC_RGBINIT Or CC_ANYCOLOR
    If FullOpen Then tCC.Flags = tCC.Flags Or CC_FULLOPEN
    If ChooseColor(tCC) <> 0 Then
        Colour = tCC.rgbResult
        ShowColourDialog = True
    End If
End Function

'------------------------------------------------------------------
' Shows the font dialog set up from Font (any StdFont, e.g.
' Text1.Font) and Colour. On OK, changes Font in place (name, size,
' bold, italic, underline, strikethrough, character set), puts the
' chosen colour in Colour and returns True.
'------------------------------------------------------------------
Public Function ShowFontDialog(Font As StdFont, Optional ByRef Colour As Long = 0, Optional ByVal OwnerHwnd As Long = 0) As Boolean
    Dim tCF As CHOOSEFONT_T
    Dim tLF As LOGFONT
    Dim aName() As Byte
    Dim hScreenDC As Long
    Dim i As Long

    hScreenDC = GetDC(0)
    tLF.lfHeight = -MulDiv(CLng(Font.Size * 10), GetDeviceCaps(hScreenDC, LOGPIXELSY), 720)
    ReleaseDC 0, hScreenDC
    tLF.lfWeight = IIf(Font.Bold, FW_BOLD, FW_NORMAL)
    tLF.lfItalic = IIf(Font.Italic, 1, 0)
    tLF.lfUnderline = IIf(Font.Underline, 1, 0)
    tLF.lfStrikeOut = IIf(Font.Strikethrough, 1, 0)
    tLF.lfCharSet = CByte(Font.Charset And &HFF)
    aName = StrConv(Left$(Font.Name, 31), vbFromUnicode)
    For i = 0 To UBound(aName)
        tLF.lfFaceName(i) = aName(i)
    Next i

    tCF.lStructSize = Len(tCF)
    tCF.hwndOwner = OwnerHwnd
    tCF.lpLogFont = VarPtr(tLF)
    tCF.rgbColors = IIf(Colour < 0, 0, Colour)
    tCF.Flags = CF_SCREENFONTS Or CF_EFFECTS Or CF_INITTOLOGFONTSTRUCT Or CF_FORCEFONTEXIST
    If ChooseFont(tCF) = 0 Then Exit Function

    Font.Name = BeforeNull(StrConv(tLF.lfFaceName, vbUnicode))
    Font.Size = tCF.iPointSize / 10
    Font.Bold = (tLF.lfWeight >= FW_BOLD)
    Font.Italic = (tLF.lfItalic <> 0)
    Font.Underline = (tLF.lfUnderline <> 0)
    Font.Strikethrough = (tLF.lfStrikeOut <> 0)
    Font.Charset = tLF.lfCharSet
    Colour = tCF.rgbColors
    ShowFontDialog = True
End Function

'------------------------------------------------------------------
' SHBrowseForFolder calls this while the dialog opens, to select
' the start folder (private; must live in a standard module).
'------------------------------------------------------------------
Private Function BrowseCallbackProc(ByVal hWnd As Long, ByVal uMsg As Long, ByVal lParam As Long, ByVal lpData As Long) As Long
    If uMsg = BFFM_INITIALIZED And Len(m_sBrowseStart) > 0 Then
        SendMessage hWnd, BFFM_SETSELECTIONA, 1&, ByVal m_sBrowseStart
    End If
    BrowseCallbackProc = 0
End Function

'------------------------------------------------------------------
' Returns the value of an AddressOf expression, so that it can be
' stored in a structure.
'------------------------------------------------------------------
Private Function AddressOfProc(ByVal Address As Long) As Long
    AddressOfProc = Address
End Function

'------------------------------------------------------------------
' Shows the Browse for Folder dialog and returns the chosen folder
' (no trailing backslash except for a drive such as "C:\"), or ""
' if the user cancelled.
'------------------------------------------------------------------
Public Function BrowseForFolder(Optional ByVal Prompt As String = "Select a folder:", Optional ByVal StartFolder As String = "", Optional ByVal OwnerHwnd As Long = 0, Optional ByVal AllowNewFolder As Boolean = True) As String
    Dim tBI As BROWSEINFO
    Dim lPidl As Long
    Dim sPath As String

    m_sBrowseStart = StartFolder
    tBI.hwndOwner = OwnerHwnd
    tBI.lpszTitle = Prompt
    tBI.pszDisplayName = String$(MAX_PATH, vbNullChar)
    tBI.ulFlags = BIF_RETURNONLYFSDIRS
    If AllowNewFolder Then tBI.ulFlags = tBI.ulFlags Or BIF_NEWDIALOGSTYLE Or BIF_EDITBOX
    tBI.lpfn = AddressOfProc(AddressOf BrowseCallbackProc)

    lPidl = SHBrowseForFolder(tBI)
    If lPidl = 0 Then Exit Function
    sPath = String$(MAX_PATH, vbNullChar)
    If SHGetPathFromIDList(lPidl, sPath) <> 0 Then BrowseForFolder = BeforeNull(sPath)
    CoTaskMemFree lPidl                             ' the shell allocated the item list
End Function
