Attribute VB_Name = "modSortStrings"
'==================================================================
' modSortStrings
' Sorting of typed String arrays: QuickSort for speed, MergeSort
' when equal keys must keep their order, ShellSort and insertion
' sort for small or nearly sorted lists. All sort in place and
' work on any lower bound.
'==================================================================
Option Explicit

'------------------------------------------------------------------
' Sorts a String array in place with QuickSort (median of three).
' CompareMethod: vbBinaryCompare (default) or vbTextCompare.
'------------------------------------------------------------------
Public Sub SortStringsQuick(Arr() As String, Optional ByVal CompareMethod As VbCompareMethod = vbBinaryCompare, Optional ByVal Descending As Boolean = False)
    Dim lFirst As Long
    Dim lLast As Long

    On Error Resume Next
    lFirst = LBound(Arr)
    lLast = UBound(Arr)
    If Err.Number <> 0 Then Exit Sub   ' never dimensioned
    On Error GoTo 0
    If lLast > lFirst Then QuickSortStringsRange Arr, lFirst, lLast, CompareMethod, IIf(Descending, -1, 1)
End Sub

'------------------------------------------------------------------
' Sorts Arr(First..Last). Recurses into the smaller part and loops
' on the larger one, so the stack stays shallow on any input.
'------------------------------------------------------------------
Private Sub QuickSortStringsRange(Arr() As String, ByVal First As Long, ByVal Last As Long, ByVal CompareMethod As VbCompareMethod, ByVal Direction As Long)
    Dim lLow As Long
    Dim lHigh As Long
    Dim lMid As Long
    Dim sPivot As String
    Dim sSwap As String

    Do While First < Last
        ' median of three keeps sorted and reversed input fast
        lMid = First + (Last - First) \ 2
        If StrComp(Arr(lMid), Arr(First), CompareMethod) * Direction < 0 Then
            sSwap = Arr(lMid): Arr(lMid) = Arr(First): Arr(First) = sSwap
        End If
        If StrComp(Arr(Last), Arr(First), CompareMethod) * Direction < 0 Then
            sSwap = Arr(Last): Arr(Last) = Arr(First): Arr(First) = sSwap
        End If
        If StrComp(Arr(Last), Arr(lMid), CompareMethod) * Direction < 0 Then
            sSwap = Arr(Last): Arr(Last) = Arr(lMid): Arr(lMid) = sSwap
        End If
        sPivot = Arr(lMid)

        lLow = First
        lHigh = Last
        Do While lLow <= lHigh
            Do While StrComp(Arr(lLow), sPivot, CompareMethod) * Direction < 0
                lLow = lLow + 1
            Loop
            Do While StrComp(Arr(lHigh), sPivot, CompareMethod) * Direction > 0
                lHigh = lHigh - 1
            Loop
            If lLow <= lHigh Then
                sSwap = Arr(lLow): Arr(lLow) = Arr(lHigh): Arr(lHigh) = sSwap
                lLow = lLow + 1
                lHigh = lHigh - 1
            End If
        Loop

        If lHigh - First < Last - lLow Then
            QuickSortStringsRange Arr, First, lHigh, CompareMethod, Direction
            First = lLow
        Else
            QuickSortStringsRange Arr, lLow, Last, CompareMethod, Direction
            Last = lHigh
        End If
    Loop
End Sub

'------------------------------------------------------------------
' Sorts a String array in place with MergeSort. Stable: strings
' that compare equal keep their original order.
'------------------------------------------------------------------
Public Sub SortStringsMerge(Arr() As String, Optional ByVal CompareMethod As VbCompareMethod = vbBinaryCompare)
    Dim aTemp() As String
    Dim lFirst As Long
    Dim lLast As Long

    On Error Resume Next
    lFirst = LBound(Arr)
    lLast = UBound(Arr)
    If Err.Number <> 0 Then Exit Sub
    On Error GoTo 0
    If lLast <= lFirst Then Exit Sub

    ReDim aTemp(lFirst To lLast)
    MergeStringsRange Arr, aTemp, lFirst, lLast, CompareMethod
End Sub

'------------------------------------------------------------------
' Sorts Arr(First..Last) using Temp as scratch space of the same bounds.
'------------------------------------------------------------------
Private Sub MergeStringsRange(Arr() As String, Temp() As String, ByVal First As Long, ByVal Last As Long, ByVal CompareMethod As VbCompareMethod)
    Dim lMid As Long
    Dim lLeft As Long
    Dim lRight As Long
    Dim lOut As Long

    If Last <= First Then Exit Sub
    lMid = First + (Last - First) \ 2
    MergeStringsRange Arr, Temp, First, lMid, CompareMethod
    MergeStringsRange Arr, Temp, lMid + 1, Last, CompareMethod

    ' already in order: nothing to merge
    If StrComp(Arr(lMid), Arr(lMid + 1), CompareMethod) <= 0 Then Exit Sub

    For lOut = First To Last
        Temp(lOut) = Arr(lOut)
    Next lOut
    lLeft = First
    lRight = lMid + 1
    For lOut = First To Last
        If lLeft > lMid Then
            Arr(lOut) = Temp(lRight): lRight = lRight + 1
        ElseIf lRight > Last Then
            Arr(lOut) = Temp(lLeft): lLeft = lLeft + 1
        ElseIf StrComp(Temp(lRight), Temp(lLeft), CompareMethod) < 0 Then
            ' only a strictly smaller right-hand item goes first: that keeps it stable
            Arr(lOut) = Temp(lRight): lRight = lRight + 1
        Else
            Arr(lOut) = Temp(lLeft): lLeft = lLeft + 1
        End If
    Next lOut
End Sub

'------------------------------------------------------------------
' Sorts a String array in place with ShellSort (gaps shrinking
' by a factor of 2.25). No recursion and no extra memory.
'------------------------------------------------------------------
Public Sub SortStringsShell(Arr() As String, Optional ByVal CompareMethod As VbCompareMethod = vbBinaryCompare)
    Dim lFirst As Long
    Dim lLast As Long
    Dim lGap As Long
    Dim i As Long
    Dim j As Long
    Dim sValue As String
    Dim dGap As Double

    On Error Resume Next
    lFirst = LBound(Arr)
    lLast = UBound(Arr)
    If Err.Number <> 0 Then Exit Sub
    On Error GoTo 0

    ' largest gap below the array size
    dGap = 1
    Do While dGap * 2.25 < (lLast - lFirst + 1)
        dGap = dGap * 2.25
    Loop

    Do
        lGap = Int(dGap)
        If lGap < 1 Then lGap = 1
        For i = lFirst + lGap To lLast
            sValue = Arr(i)
            j = i
            Do While j - lGap >= lFirst
                If StrComp(Arr(j - lGap), sValue, CompareMethod) <= 0 Then Exit Do
                Arr(j) = Arr(j - lGap)
                j = j - lGap
            Loop
            Arr(j) = sValue
        Next i
        If lGap = 1 Then Exit Do
        dGap = dGap / 2.25
    Loop
End Sub

'------------------------------------------------------------------
' Sorts a String array in place by insertion. Stable, and the
' fastest choice for short arrays or arrays that are almost sorted.
'------------------------------------------------------------------
Public Sub SortStringsInsertion(Arr() As String, Optional ByVal CompareMethod As VbCompareMethod = vbBinaryCompare)
    Dim lFirst As Long
    Dim lLast As Long
    Dim i As Long
    Dim j As Long
    Dim sValue As String

    On Error Resume Next
    lFirst = LBound(Arr)
    lLast = UBound(Arr)
    If Err.Number <> 0 Then Exit Sub
    On Error GoTo 0

    For i = lFirst + 1 To lLast
        sValue = Arr(i)
        j = i - 1
        Do While j >= lFirst
            If StrComp(Arr(j), sValue, CompareMethod) <= 0 Then Exit Do
            Arr(j + 1) = Arr(j)
            j = j - 1
        Loop
        Arr(j + 1) = sValue
    Next i
End Sub

'------------------------------------------------------------------
' True if the String array is in ascending order (or empty).
'------------------------------------------------------------------
Public Function IsSortedStrings(Arr() As String, Optional ByVal CompareMethod As VbCompareMethod = vbBinaryCompare) As Boolean
    Dim lFirst As Long
    Dim lLast As Long
    Dim i As Long

    IsSortedStrings = True
    On Error Resume Next
    lFirst = LBound(Arr)
    lLast = UBound(Arr)
    If Err.Number <> 0 Then Exit Function
    On Error GoTo 0

    For i = lFirst + 1 To lLast
        If StrComp(Arr(i - 1), Arr(i), CompareMethod) > 0 Then
            IsSortedStrings = False
            Exit Function
        End If
    Next i
End Function
