Attribute VB_Name = "modSortNumbers"
'==================================================================
' modSortNumbers
' Sorting of typed numeric arrays (Double and Long): QuickSort,
' HeapSort with a guaranteed n log n, counting sort for small
' whole-number ranges, and an index sort that leaves the data
' where it is.
'==================================================================
Option Explicit

'------------------------------------------------------------------
' Sorts a Double array in place with QuickSort.
'------------------------------------------------------------------
Public Sub SortDoublesQuick(Arr() As Double, Optional ByVal Descending As Boolean = False)
    Dim lFirst As Long
    Dim lLast As Long
    Dim i As Long
    Dim j As Long
    Dim dSwap As Double

    On Error Resume Next
    lFirst = LBound(Arr)
    lLast = UBound(Arr)
    If Err.Number <> 0 Then Exit Sub
    On Error GoTo 0
    If lLast <= lFirst Then Exit Sub

    QuickSortDoublesRange Arr, lFirst, lLast
    If Descending Then
        i = lFirst
        j = lLast
        Do While i < j
            dSwap = Arr(i): Arr(i) = Arr(j): Arr(j) = dSwap
            i = i + 1
            j = j - 1
        Loop
    End If
End Sub

'------------------------------------------------------------------
' Sorts Arr(First..Last) ascending; the middle element is the pivot.
'------------------------------------------------------------------
Private Sub QuickSortDoublesRange(Arr() As Double, ByVal First As Long, ByVal Last As Long)
    Dim lLow As Long
    Dim lHigh As Long
    Dim dPivot As Double
    Dim dSwap As Double

    Do While First < Last
        dPivot = Arr(First + (Last - First) \ 2)
        lLow = First
        lHigh = Last
        Do While lLow <= lHigh
            Do While Arr(lLow) < dPivot
                lLow = lLow + 1
            Loop
            Do While Arr(lHigh) > dPivot
                lHigh = lHigh - 1
            Loop
            If lLow <= lHigh Then
                dSwap = Arr(lLow): Arr(lLow) = Arr(lHigh): Arr(lHigh) = dSwap
                lLow = lLow + 1
                lHigh = lHigh - 1
            End If
        Loop
        ' recurse into the smaller part only
        If lHigh - First < Last - lLow Then
            QuickSortDoublesRange Arr, First, lHigh
            First = lLow
        Else
            QuickSortDoublesRange Arr, lLow, Last
            Last = lHigh
        End If
    Loop
End Sub

'------------------------------------------------------------------
' Sorts a Double array in place with HeapSort: never slower than
' n log n, whatever the input, and needs no extra memory.
'------------------------------------------------------------------
Public Sub SortDoublesHeap(Arr() As Double)
    Dim lFirst As Long
    Dim lCount As Long
    Dim i As Long
    Dim dSwap As Double

    On Error Resume Next
    lFirst = LBound(Arr)
    lCount = UBound(Arr) - lFirst + 1
    If Err.Number <> 0 Then Exit Sub
    On Error GoTo 0
    If lCount < 2 Then Exit Sub

    ' build a max-heap, then move the largest to the end one by one
    For i = lCount \ 2 - 1 To 0 Step -1
        SiftDownDoubles Arr, lFirst, i, lCount
    Next i
    For i = lCount - 1 To 1 Step -1
        dSwap = Arr(lFirst): Arr(lFirst) = Arr(lFirst + i): Arr(lFirst + i) = dSwap
        SiftDownDoubles Arr, lFirst, 0, i
    Next i
End Sub

'------------------------------------------------------------------
' Restores the heap below zero-based node Root of a heap of Size
' elements that starts at Arr(Base).
'------------------------------------------------------------------
Private Sub SiftDownDoubles(Arr() As Double, ByVal Base As Long, ByVal Root As Long, ByVal Size As Long)
    Dim lChild As Long
    Dim dSwap As Double

    Do
        lChild = Root * 2 + 1
        If lChild >= Size Then Exit Do
        If lChild + 1 < Size Then
            If Arr(Base + lChild + 1) > Arr(Base + lChild) Then lChild = lChild + 1
        End If
        If Arr(Base + Root) >= Arr(Base + lChild) Then Exit Do
        dSwap = Arr(Base + Root): Arr(Base + Root) = Arr(Base + lChild): Arr(Base + lChild) = dSwap
        Root = lChild
    Loop
End Sub

'------------------------------------------------------------------
' Sorts a Long array in place with ShellSort (Knuth's 1, 4, 13, 40...
' gaps). Short, no recursion, good up to some thousands of items.
'------------------------------------------------------------------
Public Sub SortLongsShell(Arr() As Long)
    Dim lFirst As Long
    Dim lLast As Long
    Dim lGap As Long
    Dim i As Long
    Dim j As Long
    Dim lValue As Long

    On Error Resume Next
    lFirst = LBound(Arr)
    lLast = UBound(Arr)
    If Err.Number <> 0 Then Exit Sub
    On Error GoTo 0

    lGap = 1
    Do While lGap * 3 + 1 < lLast - lFirst + 1
        lGap = lGap * 3 + 1
    Loop
    Do While lGap > 0
        For i = lFirst + lGap To lLast
            lValue = Arr(i)
            j = i
            Do While j - lGap >= lFirst
                If Arr(j - lGap) <= lValue Then Exit Do
                Arr(j) = Arr(j - lGap)
                j = j - lGap
            Loop
            Arr(j) = lValue
        Next i
        lGap = lGap \ 3
    Loop
End Sub

'------------------------------------------------------------------
' Sorts a Long array in place by counting: linear time when the
' values lie in a small range (ages, scores, years, percentages).
'------------------------------------------------------------------
Public Sub SortLongsCounting(Arr() As Long)
    Dim lFirst As Long
    Dim lLast As Long
    Dim lMin As Long
    Dim lMax As Long
    Dim aCount() As Long
    Dim i As Long
    Dim lValue As Long
    Dim lOut As Long

    On Error Resume Next
    lFirst = LBound(Arr)
    lLast = UBound(Arr)
    If Err.Number <> 0 Then Exit Sub
    On Error GoTo 0
    If lLast <= lFirst Then Exit Sub

    lMin = Arr(lFirst)
    lMax = Arr(lFirst)
    For i = lFirst + 1 To lLast
        If Arr(i) < lMin Then lMin = Arr(i)
        If Arr(i) > lMax Then lMax = Arr(i)
    Next i
    If CDbl(lMax) - lMin > 10000000# Then
        Err.Raise 5, "modSortNumbers.SortLongsCounting", "The values span too wide a range for a counting sort."
    End If

    ReDim aCount(0 To lMax - lMin)
    For i = lFirst To lLast
        aCount(Arr(i) - lMin) = aCount(Arr(i) - lMin) + 1
    Next i
    lOut = lFirst
    For lValue = 0 To lMax - lMin
        For i = 1 To aCount(lValue)
            Arr(lOut) = lValue + lMin
            lOut = lOut + 1
        Next i
    Next lValue
End Sub

'------------------------------------------------------------------
' Returns the positions of Keys in sorted order without moving the
' keys: Keys(Result(LBound)) is the smallest. Stable (a bottom-up
' merge sort), so rows with equal keys keep their order.
'------------------------------------------------------------------
Public Function SortIndexByStrings(Keys() As String, Optional ByVal CompareMethod As VbCompareMethod = vbTextCompare) As Long()
    Dim aIndex() As Long
    Dim aTemp() As Long
    Dim lFirst As Long
    Dim lLast As Long
    Dim lWidth As Long
    Dim lStart As Long
    Dim lMid As Long
    Dim lEnd As Long
    Dim lLeft As Long
    Dim lRight As Long
    Dim lOut As Long
    Dim i As Long

    lFirst = LBound(Keys)
    lLast = UBound(Keys)
    ReDim aIndex(lFirst To lLast)
    ReDim aTemp(lFirst To lLast)
    For i = lFirst To lLast
        aIndex(i) = i
    Next i

    ' bottom-up merge sort of the index: runs of 1, 2, 4 ... items
    lWidth = 1
    Do While lWidth <= lLast - lFirst
        lStart = lFirst
        Do While lStart <= lLast
            lMid = lStart + lWidth - 1
            If lMid > lLast Then lMid = lLast
            lEnd = lStart + 2 * lWidth - 1
            If lEnd > lLast Then lEnd = lLast
            lLeft = lStart
            lRight = lMid + 1
            For lOut = lStart To lEnd
                If lLeft > lMid Then
                    aTemp(lOut) = aIndex(lRight): lRight = lRight + 1
                ElseIf lRight > lEnd Then
                    aTemp(lOut) = aIndex(lLeft): lLeft = lLeft + 1
                ElseIf StrComp(Keys(aIndex(lRight)), Keys(aIndex(lLeft)), CompareMethod) < 0 Then
                    aTemp(lOut) = aIndex(lRight): lRight = lRight + 1
                Else
                    aTemp(lOut) = aIndex(lLeft): lLeft = lLeft + 1
                End If
            Next lOut
            lStart = lStart + 2 * lWidth
        Loop
        For i = lFirst To lLast
            aIndex(i) = aTemp(i)
        Next i
        lWidth = lWidth * 2
    Loop
    SortIndexByStrings = aIndex
End Function
