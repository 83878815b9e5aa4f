Attribute VB_Name = "modListControls"
'==================================================================
' modListControls
' Extra powers for the intrinsic ListBox and ComboBox controls
' through window messages: fast searching, a horizontal scroll bar,
' a wider drop-down list, opening the drop-down from code, select
' all, and switching redrawing off while filling a long list.
'==================================================================
Option Explicit

Private Declare Function SendMessage Lib "user32" Alias "SendMessageA" (ByVal hWnd As Long, ByVal wMsg As Long, ByVal wParam As Long, lParam As Any) As Long
Private Declare Function GetSystemMetrics Lib "user32" (ByVal nIndex As Long) As Long

Private Const WM_SETREDRAW As Long = &HB
Private Const LB_SETSEL As Long = &H185
Private Const LB_FINDSTRING As Long = &H18F
Private Const LB_SETHORIZONTALEXTENT As Long = &H194
Private Const LB_FINDSTRINGEXACT As Long = &H1A2
Private Const CB_FINDSTRING As Long = &H14C
Private Const CB_SHOWDROPDOWN As Long = &H14F
Private Const CB_FINDSTRINGEXACT As Long = &H158
Private Const CB_GETDROPPEDWIDTH As Long = &H15F
Private Const CB_SETDROPPEDWIDTH As Long = &H160
Private Const SM_CXVSCROLL As Long = 2

'------------------------------------------------------------------
' Finds an item in a ListBox or ComboBox and returns its index, or
' -1 if there is none. With ExactMatch = False the first item that
' STARTS WITH Text is found. Not case-sensitive. Much faster than
' looping through .List() for long lists.
'------------------------------------------------------------------
Public Function ListFindItem(ctl As Control, ByVal Text As String, Optional ByVal ExactMatch As Boolean = True) As Long
    Dim lMsg As Long

    If TypeOf ctl Is ListBox Then
        If ExactMatch Then lMsg = LB_FINDSTRINGEXACT Else lMsg = LB_FINDSTRING
    ElseIf TypeOf ctl Is ComboBox Then
        If ExactMatch Then lMsg = CB_FINDSTRINGEXACT Else lMsg = CB_FINDSTRING
    Else
        Err.Raise 13, "modListControls.ListFindItem", "A ListBox or ComboBox is needed."
    End If

    ' wParam -1: search the whole list from the top
    ListFindItem = SendMessage(ctl.hWnd, lMsg, -1, ByVal Text)
End Function

'------------------------------------------------------------------
' Width in pixels of the widest item of a ListBox or ComboBox,
' measured in the control's own font.
'------------------------------------------------------------------
Private Function WidestItemPixels(ctl As Control) As Long
    Dim objParent As Object
    Dim fntSaved As StdFont
    Dim sngWidth As Single
    Dim sngWidest As Single
    Dim i As Long

    ' measure on the parent form, temporarily in the control's font
    Set objParent = ctl.Parent
    Set fntSaved = objParent.Font
    Set objParent.Font = ctl.Font
    For i = 0 To ctl.ListCount - 1
        sngWidth = objParent.TextWidth(ctl.List(i))
        If sngWidth > sngWidest Then sngWidest = sngWidth
    Next i
    Set objParent.Font = fntSaved

    WidestItemPixels = objParent.ScaleX(sngWidest, objParent.ScaleMode, vbPixels)
End Function

'------------------------------------------------------------------
' Gives a ListBox a horizontal scroll bar wide enough for its
' longest item (or removes it if all items fit). Call it again
' after changing the items.
'------------------------------------------------------------------
Public Sub ListSetHorizontalExtent(lst As ListBox)
    SendMessage lst.hWnd, LB_SETHORIZONTALEXTENT, WidestItemPixels(lst) + 6, ByVal 0&
End Sub

'------------------------------------------------------------------
' Sets the width, in pixels, of a ComboBox's drop-down list, which
' may be wider than the box itself. Windows never makes it
' narrower than the box.
'------------------------------------------------------------------
Public Sub ComboSetDropWidth(cbo As ComboBox, ByVal WidthPixels As Long)
    SendMessage cbo.hWnd, CB_SETDROPPEDWIDTH, WidthPixels, ByVal 0&
End Sub

'------------------------------------------------------------------
' Widens a ComboBox's drop-down list so that its longest item can
' be read in full. Call it after filling the combo.
'------------------------------------------------------------------
Public Sub ComboAutoDropWidth(cbo As ComboBox)
    Dim lNeeded As Long
    Dim lCurrent As Long

    ' text + vertical scroll bar + a little margin
    lNeeded = WidestItemPixels(cbo) + GetSystemMetrics(SM_CXVSCROLL) + 8
    lCurrent = SendMessage(cbo.hWnd, CB_GETDROPPEDWIDTH, 0&, ByVal 0&)
    If lNeeded > lCurrent Then ComboSetDropWidth cbo, lNeeded
End Sub

'------------------------------------------------------------------
' Opens (ShowList = True) or closes the drop-down list of a ComboBox
' from code, e.g. when the user presses F4 in a neighbouring box.
'------------------------------------------------------------------
Public Sub ComboShowDropDown(cbo As ComboBox, Optional ByVal ShowList As Boolean = True)
    SendMessage cbo.hWnd, CB_SHOWDROPDOWN, Abs(ShowList), ByVal 0&
End Sub

'------------------------------------------------------------------
' Selects (or deselects) every item of a multi-select ListBox in
' one message, instead of setting .Selected() item by item.
' Does nothing useful on a ListBox with MultiSelect = 0.
'------------------------------------------------------------------
Public Sub ListSelectAll(lst As ListBox, Optional ByVal SelectItems As Boolean = True)
    ' lParam -1 means all items
    SendMessage lst.hWnd, LB_SETSEL, Abs(SelectItems), ByVal -1&
End Sub

'------------------------------------------------------------------
' Returns the text of the selected items of a ListBox (single or
' multi-select) as a Collection of strings.
'------------------------------------------------------------------
Public Function ListSelectedItems(lst As ListBox) As Collection
    Dim colResult As Collection
    Dim i As Long

    Set colResult = New Collection
    For i = 0 To lst.ListCount - 1
        If lst.Selected(i) Then colResult.Add lst.List(i)
    Next i
    Set ListSelectedItems = colResult
End Function

'------------------------------------------------------------------
' Switches a control's redrawing off (Enabled = False) or back on.
' Filling a ListBox or ComboBox with thousands of items is many
' times faster, and does not flicker, with redrawing off.
' Always switch it back on, also in your error handler.
'------------------------------------------------------------------
Public Sub SetRedraw(ctl As Control, ByVal Enabled As Boolean)
    SendMessage ctl.hWnd, WM_SETREDRAW, Abs(Enabled), ByVal 0&
    If Enabled Then ctl.Refresh
End Sub
