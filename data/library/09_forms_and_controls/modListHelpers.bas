Attribute VB_Name = "modListHelpers"
'==================================================================
' modListHelpers
' More for ListBox and ComboBox: auto-completion while typing in a
' combo box, selecting an item by its ItemData, finding the item
' under the mouse (for tooltips), tab stops for columns in a list
' box and a length limit for a combo box's text.
'==================================================================
Option Explicit

Private Type POINTAPI
    X As Long
    Y As Long
End Type

Private Declare Function SendMessage Lib "user32" Alias "SendMessageA" (ByVal hWnd As Long, ByVal wMsg As Long, ByVal wParam As Long, lParam As Any) As Long
Private Declare Function GetCursorPos Lib "user32" (lpPoint As POINTAPI) As Long
Private Declare Function ScreenToClient Lib "user32" (ByVal hWnd As Long, lpPoint As POINTAPI) As Long

Private Const CB_LIMITTEXT As Long = &H141
Private Const CB_FINDSTRING As Long = &H14C
Private Const LB_SETTABSTOPS As Long = &H192
Private Const LB_ITEMFROMPOINT As Long = &H1A9

'------------------------------------------------------------------
' Completes what the user types in a ComboBox (Style 0, Dropdown
' Combo) with the first matching list item, selecting the added
' part so that typing on replaces it. Call it from KeyPress.
'------------------------------------------------------------------
Public Sub ComboAutoComplete(cbo As ComboBox, KeyAscii As Integer)
    Dim sTyped As String
    Dim lFound As Long

    ' control keys (Backspace, Enter, Esc, Ctrl+C/V/X/Z) work as usual
    If KeyAscii < 32 Then Exit Sub

    ' the text as it will be once this key replaces the selection
    sTyped = Left$(cbo.Text, cbo.SelStart) & Chr$(KeyAscii)
    lFound = SendMessage(cbo.hWnd, CB_FINDSTRING, -1&, ByVal sTyped)
    If lFound < 0 Then Exit Sub

    cbo.ListIndex = lFound
    cbo.SelStart = Len(sTyped)
    cbo.SelLength = Len(cbo.Text) - Len(sTyped)
    KeyAscii = 0                    ' the key is already in the text
End Sub

'------------------------------------------------------------------
' Index of the first item of a ListBox or ComboBox whose ItemData
' is DataValue, or -1.
'------------------------------------------------------------------
Public Function ListIndexOfItemData(ctl As Control, ByVal DataValue As Long) As Long
    Dim i As Long

    For i = 0 To ctl.ListCount - 1
        If ctl.ItemData(i) = DataValue Then
            ListIndexOfItemData = i
            Exit Function
        End If
    Next i
    ListIndexOfItemData = -1
End Function

'------------------------------------------------------------------
' Selects the item of a ListBox or ComboBox whose ItemData is
' DataValue (typically a record ID). Returns False, leaving the
' selection alone, if there is none.
'------------------------------------------------------------------
Public Function ListSelectByItemData(ctl As Control, ByVal DataValue As Long) As Boolean
    Dim lIndex As Long

    lIndex = ListIndexOfItemData(ctl, DataValue)
    If lIndex < 0 Then Exit Function
    ctl.ListIndex = lIndex
    ListSelectByItemData = True
End Function

'------------------------------------------------------------------
' Index of the ListBox item under the mouse pointer, or -1 when the
' pointer is not over an item.
'------------------------------------------------------------------
Public Function ListItemUnderMouse(lst As ListBox) As Long
    Dim tPoint As POINTAPI
    Dim lResult As Long

    GetCursorPos tPoint
    ScreenToClient lst.hWnd, tPoint
    If tPoint.X < 0 Or tPoint.Y < 0 Or tPoint.X > &H7FFF& Or tPoint.Y > &H7FFF& Then
        ListItemUnderMouse = -1
        Exit Function
    End If
    lResult = SendMessage(lst.hWnd, LB_ITEMFROMPOINT, 0&, ByVal (tPoint.Y * &H10000 Or tPoint.X))
    ' high word 1: the point is outside the items; low word: nearest item
    If (lResult And &HFFFF0000) <> 0 Then
        ListItemUnderMouse = -1
    Else
        ListItemUnderMouse = lResult And &HFFFF&
    End If
End Function

'------------------------------------------------------------------
' Sets tab stops in a ListBox, in dialog units, so that items with
' vbTab between fields line up in columns.
'------------------------------------------------------------------
Public Sub ListSetTabStops(lst As ListBox, ParamArray Positions() As Variant)
    Dim aStops() As Long
    Dim lCount As Long
    Dim i As Long

    lCount = UBound(Positions) - LBound(Positions) + 1
    If lCount <= 0 Then
        SendMessage lst.hWnd, LB_SETTABSTOPS, 0&, ByVal 0&
    Else
        ReDim aStops(0 To lCount - 1)
        For i = 0 To lCount - 1
            aStops(i) = CLng(Positions(LBound(Positions) + i))
        Next i
        SendMessage lst.hWnd, LB_SETTABSTOPS, lCount, aStops(0)
    End If
    lst.Refresh
End Sub

'------------------------------------------------------------------
' Limits how many characters can be typed into a ComboBox's edit
' part (a ComboBox has no MaxLength property). 0 removes the limit.
'------------------------------------------------------------------
Public Sub ComboLimitText(cbo As ComboBox, ByVal MaxChars As Long)
    SendMessage cbo.hWnd, CB_LIMITTEXT, MaxChars, ByVal 0&
End Sub
