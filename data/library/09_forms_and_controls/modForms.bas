Attribute VB_Name = "modForms"
'==================================================================
' modForms
' Helpers for forms: centring, keeping on screen, always-on-top,
' remembering size and position between runs (in an INI file),
' unloading everything at shut-down, and small text box aids.
' Needs modIni, modMath and modSystemInfo.
'==================================================================
Option Explicit

Private Declare Function SetWindowPos Lib "user32" (ByVal hWnd As Long, ByVal hWndInsertAfter As Long, ByVal X As Long, ByVal Y As Long, ByVal cx As Long, ByVal cy As Long, ByVal wFlags As Long) As Long
Private Declare Function FlashWindow Lib "user32" (ByVal hWnd As Long, ByVal bInvert As Long) As Long

Private Const HWND_TOPMOST As Long = -1
Private Const HWND_NOTOPMOST As Long = -2
Private Const SWP_NOSIZE As Long = &H1
Private Const SWP_NOMOVE As Long = &H2
Private Const SWP_NOACTIVATE As Long = &H10

'------------------------------------------------------------------
' Moves a form so that it lies entirely within the screen's work
' area (the part not covered by the taskbar). A form larger than
' the work area is aligned with its top left corner.
'------------------------------------------------------------------
Public Sub KeepFormOnScreen(frm As Form)
    Dim lLeft As Long
    Dim lTop As Long
    Dim lWidth As Long
    Dim lHeight As Long

    If frm.WindowState <> vbNormal Then Exit Sub

    GetWorkArea lLeft, lTop, lWidth, lHeight
    lLeft = lLeft * Screen.TwipsPerPixelX
    lTop = lTop * Screen.TwipsPerPixelY
    lWidth = lWidth * Screen.TwipsPerPixelX
    lHeight = lHeight * Screen.TwipsPerPixelY

    ' Clamp with High below Low would misbehave, so take the larger
    frm.Move Clamp(frm.Left, lLeft, MaxOf(lLeft, lLeft + lWidth - frm.Width)), _
             Clamp(frm.Top, lTop, MaxOf(lTop, lTop + lHeight - frm.Height))
End Sub

'------------------------------------------------------------------
' Centres a form on the screen's work area, or over Owner if one
' is given (for dialogs). Call it from Form_Load.
'------------------------------------------------------------------
Public Sub CenterForm(frm As Form, Optional Owner As Form)
    Dim lLeft As Long
    Dim lTop As Long
    Dim lWidth As Long
    Dim lHeight As Long
    Dim bUseOwner As Boolean

    If frm.WindowState <> vbNormal Then Exit Sub

    If Not Owner Is Nothing Then bUseOwner = (Owner.WindowState = vbNormal)

    If bUseOwner Then
        lLeft = Owner.Left
        lTop = Owner.Top
        lWidth = Owner.Width
        lHeight = Owner.Height
    Else
        GetWorkArea lLeft, lTop, lWidth, lHeight
        lLeft = lLeft * Screen.TwipsPerPixelX
        lTop = lTop * Screen.TwipsPerPixelY
        lWidth = lWidth * Screen.TwipsPerPixelX
        lHeight = lHeight * Screen.TwipsPerPixelY
    End If

    frm.Move lLeft + (lWidth - frm.Width) \ 2, lTop + (lHeight - frm.Height) \ 2
    KeepFormOnScreen frm
End Sub

'------------------------------------------------------------------
' Makes a form stay above all other windows (OnTop = True) or
' return to normal (OnTop = False). The form is neither moved,
' resized nor activated.
'------------------------------------------------------------------
Public Sub SetTopMost(frm As Form, ByVal OnTop As Boolean)
    Dim hWndAfter As Long

    If OnTop Then
        hWndAfter = HWND_TOPMOST
    Else
        hWndAfter = HWND_NOTOPMOST
    End If
    SetWindowPos frm.hWnd, hWndAfter, 0, 0, 0, 0, SWP_NOMOVE Or SWP_NOSIZE Or SWP_NOACTIVATE
End Sub

'------------------------------------------------------------------
' True if a form with the given name (e.g. "frmOptions") is loaded.
' Unlike referring to the form directly, this does not load it.
'------------------------------------------------------------------
Public Function FormIsLoaded(ByVal FormName As String) As Boolean
    Dim frm As Form

    For Each frm In Forms
        If StrComp(frm.Name, FormName, vbTextCompare) = 0 Then
            FormIsLoaded = True
            Exit Function
        End If
    Next frm
End Function

'------------------------------------------------------------------
' Unloads every loaded form except ExceptForm (if given). Call it
' from the main form's Form_Unload so that no hidden form keeps
' the program alive after the main window has closed.
'------------------------------------------------------------------
Public Sub UnloadAllForms(Optional ExceptForm As Form)
    Dim i As Long

    ' go backwards: unloading removes the form from the Forms collection
    For i = Forms.Count - 1 To 0 Step -1
        ' a form's own Unload code may have unloaded others meanwhile
        If i < Forms.Count Then
            If Not Forms(i) Is ExceptForm Then Unload Forms(i)
        End If
    Next i
End Sub

'------------------------------------------------------------------
' Saves a form's position, size and state to an INI file, in a
' section named after the form. Call it from Form_Unload.
' For a minimised or maximised form the last normal position is
' not known to VB, so only the state is updated.
'------------------------------------------------------------------
Public Sub SaveFormPosition(frm As Form, ByVal IniFile As String)
    Dim sSection As String

    sSection = "Window " & frm.Name
    If frm.WindowState = vbNormal Then
        WriteIni IniFile, sSection, "Left", CStr(frm.Left)
        WriteIni IniFile, sSection, "Top", CStr(frm.Top)
        WriteIni IniFile, sSection, "Width", CStr(frm.Width)
        WriteIni IniFile, sSection, "Height", CStr(frm.Height)
    End If
    ' never come back minimised
    If frm.WindowState = vbMinimized Then
        WriteIni IniFile, sSection, "State", CStr(vbNormal)
    Else
        WriteIni IniFile, sSection, "State", CStr(frm.WindowState)
    End If
End Sub

'------------------------------------------------------------------
' Puts a form back where SaveFormPosition left it. The size is only
' restored for sizable forms, and the form is kept on screen in
' case the screen resolution has changed since. Returns False (and
' leaves the form alone) if nothing was saved yet. Call it from
' Form_Load.
'------------------------------------------------------------------
Public Function RestoreFormPosition(frm As Form, ByVal IniFile As String) As Boolean
    Dim sSection As String
    Dim lLeft As Long
    Dim lTop As Long
    Dim lWidth As Long
    Dim lHeight As Long
    Dim lState As Long

    sSection = "Window " & frm.Name
    lLeft = ReadIniLong(IniFile, sSection, "Left", -1)
    lTop = ReadIniLong(IniFile, sSection, "Top", -1)
    If lLeft = -1 Or lTop = -1 Then Exit Function

    lWidth = ReadIniLong(IniFile, sSection, "Width", frm.Width)
    lHeight = ReadIniLong(IniFile, sSection, "Height", frm.Height)
    lState = ReadIniLong(IniFile, sSection, "State", vbNormal)

    frm.WindowState = vbNormal
    Select Case frm.BorderStyle
        Case vbSizable, vbSizableToolWindow
            frm.Move lLeft, lTop, lWidth, lHeight
        Case Else
            frm.Move lLeft, lTop
    End Select
    KeepFormOnScreen frm

    If lState = vbMaximized Then frm.WindowState = vbMaximized
    RestoreFormPosition = True
End Function

'------------------------------------------------------------------
' Selects all the text of a TextBox or ComboBox, so that typing
' replaces it. Call it from the control's GotFocus event.
'------------------------------------------------------------------
Public Sub SelectAllText(ctl As Control)
    ctl.SelStart = 0
    ctl.SelLength = Len(ctl.Text)
End Sub

'------------------------------------------------------------------
' Lets only digits (and optionally one decimal separator and a
' leading minus sign) through to a TextBox. Call it from the
' KeyPress event: NumericKeyFilter txtAmount, KeyAscii, True
' Backspace and the Ctrl+C/V/X/Z editing keys are let through;
' pasted text is not checked, so validate in the Validate event.
'------------------------------------------------------------------
Public Sub NumericKeyFilter(txt As TextBox, KeyAscii As Integer, Optional ByVal AllowDecimal As Boolean = False, Optional ByVal AllowNegative As Boolean = False)
    Dim sDecimal As String

    ' the decimal separator of the user's regional settings
    sDecimal = Mid$(CStr(1.5), 2, 1)

    Select Case KeyAscii
        Case vbKey0 To vbKey9, vbKeyBack, 3, 22, 24, 26
            ' digits, backspace, Ctrl+C, Ctrl+V, Ctrl+X, Ctrl+Z
        Case Asc(sDecimal)
            ' only one separator, unless the one there is selected (and so replaced)
            If Not AllowDecimal Then
                KeyAscii = 0
            ElseIf InStr(txt.Text, sDecimal) > 0 And InStr(txt.SelText, sDecimal) = 0 Then
                KeyAscii = 0
            End If
        Case Asc("-")
            ' only at the very start
            If Not AllowNegative Or txt.SelStart <> 0 Then
                KeyAscii = 0
            ElseIf InStr(txt.Text, "-") > 0 And InStr(txt.SelText, "-") = 0 Then
                KeyAscii = 0
            End If
        Case Else
            KeyAscii = 0
            Beep
    End Select
End Sub

'------------------------------------------------------------------
' Flashes a form's taskbar button and title bar once to draw the
' user's attention. Call it repeatedly from a Timer to keep
' flashing; call with Restore = True to switch the flash off.
'------------------------------------------------------------------
Public Sub FlashForm(frm As Form, Optional ByVal Restore As Boolean = False)
    If Restore Then
        FlashWindow frm.hWnd, 0&
    Else
        FlashWindow frm.hWnd, 1&
    End If
End Sub
