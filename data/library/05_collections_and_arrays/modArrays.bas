Attribute VB_Name = "modArrays"
'==================================================================
' modArrays
' Working with arrays and Collections: safe emptiness checks,
' sorting, searching, removing duplicates, shuffling, and moving
' data between arrays and Collections.
' Arrays are passed As Variant, so these routines accept arrays of
' any type (String(), Long(), Variant()...). Arrays of objects and
' of user-defined types are not supported by the sorting routines.
'==================================================================
Option Explicit

'------------------------------------------------------------------
' True if Arr is not an array, is an array that was never
' dimensioned (Dim a() As String), or has no elements (Split("")).
' UBound on such an array raises error 9; this never does.
'------------------------------------------------------------------
Public Function ArrayIsEmpty(Arr As Variant) As Boolean
    Dim lUpper As Long

    If Not IsArray(Arr) Then
        ArrayIsEmpty = True
        Exit Function
    End If

    On Error Resume Next
    lUpper = UBound(Arr)
    If Err.Number <> 0 Then
        ArrayIsEmpty = True
    Else
        ArrayIsEmpty = (lUpper < LBound(Arr))
    End If
    On Error GoTo 0
End Function

'------------------------------------------------------------------
' Number of elements in a one-dimensional array; 0 when empty or
' undimensioned.
'------------------------------------------------------------------
Public Function ArrayCount(Arr As Variant) As Long
    If ArrayIsEmpty(Arr) Then
        ArrayCount = 0
    Else
        ArrayCount = UBound(Arr) - LBound(Arr) + 1
    End If
End Function

'------------------------------------------------------------------
' Sorts a one-dimensional array in place, in ascending order.
' Strings sort by character code (binary, case-sensitive: "B"
' before "a"). Optionally sorts only the elements First..Last.
'------------------------------------------------------------------
Public Sub QuickSort(Arr As Variant, Optional ByVal First As Variant, Optional ByVal Last As Variant)
    If ArrayIsEmpty(Arr) Then Exit Sub
    If IsMissing(First) Then First = LBound(Arr)
    If IsMissing(Last) Then Last = UBound(Arr)
    QuickSortRange Arr, CLng(First), CLng(Last)
End Sub

'------------------------------------------------------------------
' The recursive part of QuickSort. Recurses into the smaller half
' and loops over the larger one, so the stack depth stays small
' even for already-sorted data.
'------------------------------------------------------------------
Private Sub QuickSortRange(Arr As Variant, ByVal First As Long, ByVal Last As Long)
    Dim lLow As Long
    Dim lHigh As Long
    Dim vPivot As Variant
    Dim vTemp As Variant

    Do While First < Last
        lLow = First
        lHigh = Last
        vPivot = Arr((First + Last) \ 2)

        Do While lLow <= lHigh
            Do While Arr(lLow) < vPivot
                lLow = lLow + 1
            Loop
            Do While Arr(lHigh) > vPivot
                lHigh = lHigh - 1
            Loop
            If lLow <= lHigh Then
                vTemp = Arr(lLow)
                Arr(lLow) = Arr(lHigh)
                Arr(lHigh) = vTemp
                lLow = lLow + 1
                lHigh = lHigh - 1
            End If
        Loop

        If (lHigh - First) < (Last - lLow) Then
            QuickSortRange Arr, First, lHigh
            First = lLow
        Else
            QuickSortRange Arr, lLow, Last
            Last = lHigh
        End If
    Loop
End Sub

'------------------------------------------------------------------
' Finds Value in a SORTED array (see QuickSort) by halving the
' search range. Returns the index of a matching element, or
' LBound(Arr) - 1 (usually -1) if Value is not there.
'------------------------------------------------------------------
Public Function BinarySearch(Arr As Variant, ByVal Value As Variant) As Long
    Dim lLow As Long
    Dim lHigh As Long
    Dim lMid As Long

    If ArrayIsEmpty(Arr) Then
        BinarySearch = -1
        Exit Function
    End If

    lLow = LBound(Arr)
    lHigh = UBound(Arr)
    BinarySearch = lLow - 1
    Do While lLow <= lHigh
        lMid = (lLow + lHigh) \ 2
        If Arr(lMid) = Value Then
            BinarySearch = lMid
            Exit Function
        ElseIf Arr(lMid) < Value Then
            lLow = lMid + 1
        Else
            lHigh = lMid - 1
        End If
    Loop
End Function

'------------------------------------------------------------------
' Finds Value in any array by looking at each element in turn.
' Returns its index or LBound(Arr) - 1 (usually -1) if not found.
' Strings can be compared without regard to case.
'------------------------------------------------------------------
Public Function IndexOf(Arr As Variant, ByVal Value As Variant, Optional ByVal IgnoreCase As Boolean = False) As Long
    Dim i As Long
    Dim bString As Boolean

    If ArrayIsEmpty(Arr) Then
        IndexOf = -1
        Exit Function
    End If

    bString = (VarType(Value) = vbString)
    For i = LBound(Arr) To UBound(Arr)
        If bString And IgnoreCase Then
            If StrComp(Arr(i), Value, vbTextCompare) = 0 Then
                IndexOf = i
                Exit Function
            End If
        ElseIf Arr(i) = Value Then
            IndexOf = i
            Exit Function
        End If
    Next i
    IndexOf = LBound(Arr) - 1
End Function

'------------------------------------------------------------------
' Returns the distinct values of Arr, in order of first appearance,
' as a zero-based Variant array. Uses a Dictionary, so it is fast
' even for large arrays.
'------------------------------------------------------------------
Public Function UniqueValues(Arr As Variant, Optional ByVal IgnoreCase As Boolean = False) As Variant
    Dim dict As Scripting.Dictionary
    Dim i As Long

    Set dict = New Scripting.Dictionary
    ' CompareMode must be set while the dictionary is still empty
    If IgnoreCase Then
        dict.CompareMode = TextCompare
    Else
        dict.CompareMode = BinaryCompare
    End If

    If Not ArrayIsEmpty(Arr) Then
        For i = LBound(Arr) To UBound(Arr)
            If Not dict.Exists(Arr(i)) Then dict.Add Arr(i), Empty
        Next i
    End If
    UniqueValues = dict.Keys
End Function

'------------------------------------------------------------------
' Reverses the order of the elements of Arr in place.
'------------------------------------------------------------------
Public Sub ReverseArray(Arr As Variant)
    Dim lLow As Long
    Dim lHigh As Long
    Dim vTemp As Variant

    If ArrayIsEmpty(Arr) Then Exit Sub
    lLow = LBound(Arr)
    lHigh = UBound(Arr)
    Do While lLow < lHigh
        vTemp = Arr(lLow)
        Arr(lLow) = Arr(lHigh)
        Arr(lHigh) = vTemp
        lLow = lLow + 1
        lHigh = lHigh - 1
    Loop
End Sub

'------------------------------------------------------------------
' Puts the elements of Arr in random order, in place
' (Fisher-Yates shuffle: every order is equally likely).
'------------------------------------------------------------------
Public Sub ShuffleArray(Arr As Variant)
    Dim i As Long
    Dim j As Long
    Dim vTemp As Variant

    If ArrayIsEmpty(Arr) Then Exit Sub
    For i = UBound(Arr) To LBound(Arr) + 1 Step -1
        j = RandomInt(LBound(Arr), i)
        vTemp = Arr(i)
        Arr(i) = Arr(j)
        Arr(j) = vTemp
    Next i
End Sub

'------------------------------------------------------------------
' Copies the elements of an array into a new Collection.
'------------------------------------------------------------------
Public Function ArrayToCollection(Arr As Variant) As Collection
    Dim colResult As Collection
    Dim i As Long

    Set colResult = New Collection
    If Not ArrayIsEmpty(Arr) Then
        For i = LBound(Arr) To UBound(Arr)
            colResult.Add Arr(i)
        Next i
    End If
    Set ArrayToCollection = colResult
End Function

'------------------------------------------------------------------
' Copies the items of a Collection (values or objects) into a
' zero-based Variant array. An empty Collection gives an empty
' array (UBound = -1).
'------------------------------------------------------------------
Public Function CollectionToArray(ByVal Col As Collection) As Variant
    Dim aResult() As Variant
    Dim vItem As Variant
    Dim i As Long

    If Col.Count = 0 Then
        CollectionToArray = Array()
        Exit Function
    End If

    ReDim aResult(0 To Col.Count - 1)
    For Each vItem In Col
        If IsObject(vItem) Then
            Set aResult(i) = vItem
        Else
            aResult(i) = vItem
        End If
        i = i + 1
    Next vItem
    CollectionToArray = aResult
End Function

'------------------------------------------------------------------
' True if the Collection has an item with the given key. Keys are
' compared without regard to case, as the Collection itself does.
'------------------------------------------------------------------
Public Function CollectionHasKey(ByVal Col As Collection, ByVal Key As String) As Boolean
    Dim bDummy As Boolean

    On Error Resume Next
    ' IsObject works for both object and value items
    bDummy = IsObject(Col.Item(Key))
    CollectionHasKey = (Err.Number = 0)
    On Error GoTo 0
End Function
