Attribute VB_Name = "modEditHelpers"
'==================================================================
' modEditHelpers
' TextBox abilities VB does not expose, reached through edit
' control messages: digits-only input at the Windows level, line
' count, caret line and column, reading one line, a log box that
' appends without flicker, tab stops, inner margins and undo.
'==================================================================
Option Explicit

Private Declare Function SendMessage Lib "user32" Alias "SendMessageA" (ByVal hWnd As Long, ByVal wMsg As Long, ByVal wParam As Long, lParam As Any) As Long
Private Declare Function GetWindowLong Lib "user32" Alias "GetWindowLongA" (ByVal hWnd As Long, ByVal nIndex As Long) As Long
Private Declare Function SetWindowLong Lib "user32" Alias "SetWindowLongA" (ByVal hWnd As Long, ByVal nIndex As Long, ByVal dwNewLong As Long) As Long

Private Const GWL_STYLE As Long = -16
Private Const ES_NUMBER As Long = &H2000
Private Const EM_SCROLLCARET As Long = &HB7
Private Const EM_GETLINECOUNT As Long = &HBA
Private Const EM_LINEINDEX As Long = &HBB
Private Const EM_LINELENGTH As Long = &HC1
Private Const EM_CANUNDO As Long = &HC6
Private Const EM_UNDO As Long = &HC7
Private Const EM_LINEFROMCHAR As Long = &HC9
Private Const EM_SETTABSTOPS As Long = &HCB
Private Const EM_EMPTYUNDOBUFFER As Long = &HCD
Private Const EM_SETMARGINS As Long = &HD3
Private Const EC_LEFTMARGIN As Long = &H1
Private Const EC_RIGHTMARGIN As Long = &H2

'------------------------------------------------------------------
' Lets Windows itself refuse anything but digits in a TextBox (the
' ES_NUMBER style), or lifts that restriction again.
'------------------------------------------------------------------
Public Sub SetNumericOnly(txt As TextBox, Optional ByVal DigitsOnly As Boolean = True)
    Dim lStyle As Long

    lStyle = GetWindowLong(txt.hWnd, GWL_STYLE)
    If DigitsOnly Then
        lStyle = lStyle Or ES_NUMBER
    Else
        lStyle = lStyle And Not ES_NUMBER
    End If
    SetWindowLong txt.hWnd, GWL_STYLE, lStyle
End Sub

'------------------------------------------------------------------
' Number of lines a multi-line TextBox shows, counting the lines
' made by word wrap.
'------------------------------------------------------------------
Public Function TextBoxLineCount(txt As TextBox) As Long
    TextBoxLineCount = SendMessage(txt.hWnd, EM_GETLINECOUNT, 0&, ByVal 0&)
End Function

'------------------------------------------------------------------
' Line and column of the caret, both counted from 1, as an editor's
' status bar shows them.
'------------------------------------------------------------------
Public Sub TextBoxCaretPosition(txt As TextBox, ByRef LineNumber As Long, ByRef ColumnNumber As Long)
    Dim lLineStart As Long

    ' wParam -1: the line holding the caret (or the start of the selection)
    LineNumber = SendMessage(txt.hWnd, EM_LINEFROMCHAR, -1&, ByVal 0&) + 1
    lLineStart = SendMessage(txt.hWnd, EM_LINEINDEX, -1&, ByVal 0&)
    ColumnNumber = txt.SelStart - lLineStart + 1
End Sub

'------------------------------------------------------------------
' The text of one line (counted from 1) as the TextBox shows it,
' word wrap included. "" beyond the last line.
'------------------------------------------------------------------
Public Function TextBoxGetLine(txt As TextBox, ByVal LineNumber As Long) As String
    Dim lStart As Long
    Dim lLength As Long

    If LineNumber < 1 Then Exit Function
    lStart = SendMessage(txt.hWnd, EM_LINEINDEX, LineNumber - 1, ByVal 0&)
    If lStart < 0 Then Exit Function
    lLength = SendMessage(txt.hWnd, EM_LINELENGTH, lStart, ByVal 0&)
    TextBoxGetLine = Mid$(txt.Text, lStart + 1, lLength)
End Function

'------------------------------------------------------------------
' Adds a line at the end of a multi-line TextBox used as a log and
' scrolls to it, without the flicker and jump to the top of
' txt.Text = txt.Text & ... Keeps at most MaxChars characters by
' dropping whole lines from the top.
'------------------------------------------------------------------
Public Sub TextBoxAppendLog(txt As TextBox, ByVal LogLine As String, Optional ByVal MaxChars As Long = 30000)
    Dim lCut As Long

    If Len(txt.Text) + Len(LogLine) + 2 > MaxChars Then
        ' drop from the top, ending at a line break so no half line stays
        lCut = InStr(Len(txt.Text) + Len(LogLine) + 2 - MaxChars, txt.Text, vbCrLf)
        If lCut = 0 Then lCut = Len(txt.Text) Else lCut = lCut + 1
        txt.SelStart = 0
        txt.SelLength = lCut
        txt.SelText = ""
    End If
    txt.SelStart = Len(txt.Text)
    If Len(txt.Text) > 0 Then
        txt.SelText = vbCrLf & LogLine
    Else
        txt.SelText = LogLine
    End If
    SendMessage txt.hWnd, EM_SCROLLCARET, 0&, ByVal 0&
End Sub

'------------------------------------------------------------------
' Sets the tab stops of a multi-line TextBox, in dialog units (one
' quarter of the average character width). No positions resets the
' default of every 32 units.
'------------------------------------------------------------------
Public Sub TextBoxSetTabStops(txt As TextBox, ParamArray Positions() As Variant)
    Dim aStops() As Long
    Dim lCount As Long
    Dim i As Long

    lCount = UBound(Positions) - LBound(Positions) + 1
    If lCount <= 0 Then
        SendMessage txt.hWnd, EM_SETTABSTOPS, 0&, ByVal 0&
    Else
        ReDim aStops(0 To lCount - 1)
        For i = 0 To lCount - 1
            aStops(i) = CLng(Positions(LBound(Positions) + i))
        Next i
        SendMessage txt.hWnd, EM_SETTABSTOPS, lCount, aStops(0)
    End If
    txt.Refresh
End Sub

'------------------------------------------------------------------
' Sets the space, in pixels, between a TextBox's border and its
' text on the left and right.
'------------------------------------------------------------------
Public Sub TextBoxSetMargins(txt As TextBox, ByVal LeftPixels As Long, ByVal RightPixels As Long)
    Dim lBoth As Long

    ' low word: left margin, high word: right margin
    lBoth = (RightPixels And &H7FFF&) * &H10000 Or (LeftPixels And &HFFFF&)
    SendMessage txt.hWnd, EM_SETMARGINS, EC_LEFTMARGIN Or EC_RIGHTMARGIN, ByVal lBoth
End Sub

'------------------------------------------------------------------
' Undoes the last edit, as Ctrl+Z does. Returns False if there is
' nothing to undo. ClearAfter empties the undo buffer afterwards.
'------------------------------------------------------------------
Public Function TextBoxUndo(txt As TextBox, Optional ByVal ClearAfter As Boolean = False) As Boolean
    If SendMessage(txt.hWnd, EM_CANUNDO, 0&, ByVal 0&) = 0 Then Exit Function
    SendMessage txt.hWnd, EM_UNDO, 0&, ByVal 0&
    If ClearAfter Then SendMessage txt.hWnd, EM_EMPTYUNDOBUFFER, 0&, ByVal 0&
    TextBoxUndo = True
End Function
