Attribute VB_Name = "modSortControls"
'==================================================================
' modSortControls
' Sorting what is already in a Collection, a ListBox or a ComboBox.
' A list box's Sorted property is read-only at run time and only
' sorts alphabetically; these routines sort on demand, keep each
' entry's ItemData, and can sort numerically or by ItemData.
' Needs modSortStrings, modSortNumbers and modNaturalOrder.
'==================================================================
Option Explicit

Private Declare Function SendMessage Lib "user32" Alias "SendMessageA" (ByVal hWnd As Long, ByVal wMsg As Long, ByVal wParam As Long, lParam As Any) As Long

Private Const WM_SETREDRAW As Long = &HB

'------------------------------------------------------------------
' Returns a new Collection holding the items of Source in sorted
' order (strings, or numbers when every item is numeric). Keys are
' not carried over: a Collection cannot tell you its keys.
'------------------------------------------------------------------
Public Function SortCollection(ByVal Source As Collection, Optional ByVal Descending As Boolean = False) As Collection
    Dim colResult As Collection
    Dim aText() As String
    Dim aNum() As Double
    Dim bNumeric As Boolean
    Dim i As Long
    Dim lCount As Long

    Set colResult = New Collection
    lCount = Source.Count
    If lCount = 0 Then
        Set SortCollection = colResult
        Exit Function
    End If

    bNumeric = True
    For i = 1 To lCount
        If Not IsNumeric(Source(i)) Then
            bNumeric = False
            Exit For
        End If
    Next i

    If bNumeric Then
        ReDim aNum(1 To lCount)
        For i = 1 To lCount
            aNum(i) = CDbl(Source(i))
        Next i
        SortDoublesQuick aNum, Descending
        For i = 1 To lCount
            colResult.Add aNum(i)
        Next i
    Else
        ReDim aText(1 To lCount)
        For i = 1 To lCount
            aText(i) = CStr(Source(i))
        Next i
        SortStringsQuick aText, vbTextCompare, Descending
        For i = 1 To lCount
            colResult.Add aText(i)
        Next i
    End If
    Set SortCollection = colResult
End Function

'------------------------------------------------------------------
' Sorts the entries of a ListBox or ComboBox in place, keeping each
' entry's ItemData with it. SortMode: 0 = text, 1 = natural order
' ("Item 2" before "Item 10"), 2 = by ItemData.
'------------------------------------------------------------------
Public Sub SortListItems(ByVal List As Object, Optional ByVal SortMode As Long = 0, Optional ByVal Descending As Boolean = False)
    Dim aText() As String
    Dim aData() As Long
    Dim aKeys() As String
    Dim aOrder() As Long
    Dim lCount As Long
    Dim i As Long
    Dim lPos As Long
    Dim sSelected As String

    lCount = List.ListCount
    If lCount < 2 Then Exit Sub
    If List.ListIndex >= 0 Then sSelected = List.List(List.ListIndex)

    ReDim aText(0 To lCount - 1)
    ReDim aData(0 To lCount - 1)
    ReDim aKeys(0 To lCount - 1)
    For i = 0 To lCount - 1
        aText(i) = List.List(i)
        aData(i) = List.ItemData(i)
        Select Case SortMode
        Case 2
            ' offset so that negative values sort before positive ones as text
            aKeys(i) = Format$(CDbl(aData(i)) + 2147483648#, "0000000000")
        Case Else
            aKeys(i) = aText(i)
        End Select
    Next i

    If SortMode = 1 Then
        aOrder = NaturalOrderIndex(aKeys)
    Else
        aOrder = SortIndexByStrings(aKeys, vbTextCompare)
    End If

    ' refill without flicker
    SendMessage List.hWnd, WM_SETREDRAW, 0&, ByVal 0&
    List.Clear
    For i = 0 To lCount - 1
        If Descending Then lPos = aOrder(lCount - 1 - i) Else lPos = aOrder(i)
        List.AddItem aText(lPos)
        List.ItemData(List.NewIndex) = aData(lPos)
        If Len(sSelected) > 0 And aText(lPos) = sSelected And List.ListIndex < 0 Then List.ListIndex = List.NewIndex
    Next i
    SendMessage List.hWnd, WM_SETREDRAW, 1&, ByVal 0&
    List.Refresh
End Sub

'------------------------------------------------------------------
' The positions of Keys in natural order (stable), for SortListItems.
'------------------------------------------------------------------
Private Function NaturalOrderIndex(Keys() As String) As Long()
    Dim aIndex() As Long
    Dim i As Long
    Dim j As Long
    Dim lValue As Long

    ReDim aIndex(LBound(Keys) To UBound(Keys))
    For i = LBound(Keys) To UBound(Keys)
        lValue = i
        j = i - 1
        Do While j >= LBound(Keys)
            If NaturalCompare(Keys(aIndex(j)), Keys(lValue)) <= 0 Then Exit Do
            aIndex(j + 1) = aIndex(j)
            j = j - 1
        Loop
        aIndex(j + 1) = lValue
    Next i
    NaturalOrderIndex = aIndex
End Function

'------------------------------------------------------------------
' Fills a ListBox or ComboBox from a String array in sorted order,
' replacing what it held. Faster than AddItem into a Sorted list.
'------------------------------------------------------------------
Public Sub FillListSorted(ByVal List As Object, Items() As String, Optional ByVal Natural As Boolean = False)
    Dim aCopy() As String
    Dim i As Long

    aCopy = Items
    If Natural Then
        SortStringsNatural aCopy
    Else
        SortStringsQuick aCopy, vbTextCompare
    End If
    SendMessage List.hWnd, WM_SETREDRAW, 0&, ByVal 0&
    List.Clear
    For i = LBound(aCopy) To UBound(aCopy)
        List.AddItem aCopy(i)
    Next i
    SendMessage List.hWnd, WM_SETREDRAW, 1&, ByVal 0&
    List.Refresh
End Sub
