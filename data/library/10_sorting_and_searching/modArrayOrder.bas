Attribute VB_Name = "modArrayOrder"
'==================================================================
' modArrayOrder
' Putting String arrays in a different order or thinning them out:
' shuffling, random permutations and samples, dropping duplicates
' (sorted or not), reversing and rotating.
' Call Randomize once at program start before the random ones.
'==================================================================
Option Explicit

'------------------------------------------------------------------
' Shuffles a String array in place (Fisher-Yates): every order is
' equally likely.
'------------------------------------------------------------------
Public Sub ShuffleStrings(Arr() As String)
    Dim lFirst As Long
    Dim i As Long
    Dim j As Long
    Dim sSwap As String

    On Error Resume Next
    lFirst = LBound(Arr)
    If Err.Number <> 0 Then Exit Sub
    On Error GoTo 0

    For i = UBound(Arr) To lFirst + 1 Step -1
        j = lFirst + Int(Rnd * (i - lFirst + 1))
        If j <> i Then
            sSwap = Arr(i): Arr(i) = Arr(j): Arr(j) = sSwap
        End If
    Next i
End Sub

'------------------------------------------------------------------
' Returns the numbers First..Last in random order, each exactly once.
'------------------------------------------------------------------
Public Function RandomPermutation(ByVal First As Long, ByVal Last As Long) As Long()
    Dim aResult() As Long
    Dim i As Long
    Dim j As Long

    If Last < First Then Err.Raise 5, "modArrayOrder.RandomPermutation", "Last must not be less than First."
    ReDim aResult(0 To Last - First)
    ' "inside-out" Fisher-Yates: fills and shuffles in one pass
    For i = 0 To Last - First
        j = Int(Rnd * (i + 1))
        aResult(i) = aResult(j)
        aResult(j) = First + i
    Next i
    RandomPermutation = aResult
End Function

'------------------------------------------------------------------
' Picks Count different elements at random from a String array
' (without replacement) and returns them in a zero-based array.
' The source array is left unchanged.
'------------------------------------------------------------------
Public Function PickRandomStrings(Arr() As String, ByVal Count As Long) As String()
    Dim aPool() As Long
    Dim aResult() As String
    Dim lFirst As Long
    Dim lSize As Long
    Dim i As Long
    Dim j As Long
    Dim lSwap As Long

    lFirst = LBound(Arr)
    lSize = UBound(Arr) - lFirst + 1
    If Count < 0 Or Count > lSize Then
        Err.Raise 5, "modArrayOrder.PickRandomStrings", "Count must be between 0 and the number of elements."
    End If
    If Count = 0 Then
        PickRandomStrings = Split(vbNullString)
        Exit Function
    End If

    ' partial Fisher-Yates over the positions: only Count steps needed
    ReDim aPool(0 To lSize - 1)
    For i = 0 To lSize - 1
        aPool(i) = lFirst + i
    Next i
    ReDim aResult(0 To Count - 1)
    For i = 0 To Count - 1
        j = i + Int(Rnd * (lSize - i))
        lSwap = aPool(i): aPool(i) = aPool(j): aPool(j) = lSwap
        aResult(i) = Arr(aPool(i))
    Next i
    PickRandomStrings = aResult
End Function

'------------------------------------------------------------------
' Removes repeated neighbours from a SORTED String array in place
' and shrinks it. Returns the number of elements left.
'------------------------------------------------------------------
Public Function UniqueSortedStrings(Arr() As String, Optional ByVal CompareMethod As VbCompareMethod = vbBinaryCompare) As Long
    Dim lFirst As Long
    Dim lLast As Long
    Dim lOut As Long
    Dim i As Long

    On Error Resume Next
    lFirst = LBound(Arr)
    lLast = UBound(Arr)
    If Err.Number <> 0 Then Exit Function
    On Error GoTo 0

    lOut = lFirst
    For i = lFirst + 1 To lLast
        If StrComp(Arr(i), Arr(lOut), CompareMethod) <> 0 Then
            lOut = lOut + 1
            If lOut <> i Then Arr(lOut) = Arr(i)
        End If
    Next i
    If lOut < lLast Then ReDim Preserve Arr(lFirst To lOut)
    UniqueSortedStrings = lOut - lFirst + 1
End Function

'------------------------------------------------------------------
' Returns the distinct strings of an unsorted array in the order of
' their first appearance (zero-based). Uses a Collection as a hash
' set, so it stays fast for large arrays. Never case-sensitive,
' because Collection keys are not.
'------------------------------------------------------------------
Public Function DistinctStrings(Arr() As String) As String()
    Dim colSeen As Collection
    Dim aResult() As String
    Dim lCount As Long
    Dim i As Long
    Dim bKnown As Boolean

    Set colSeen = New Collection
    aResult = Split(vbNullString)
    On Error Resume Next
    For i = LBound(Arr) To UBound(Arr)
        Err.Clear
        colSeen.Add 0&, "k" & Arr(i)   ' the prefix makes "" a valid key
        bKnown = (Err.Number <> 0)
        If Not bKnown Then
            ReDim Preserve aResult(0 To lCount)
            aResult(lCount) = Arr(i)
            lCount = lCount + 1
        End If
    Next i
    On Error GoTo 0
    DistinctStrings = aResult
End Function

'------------------------------------------------------------------
' Reverses a String array in place, or just the part First..Last.
'------------------------------------------------------------------
Public Sub ReverseStrings(Arr() As String, Optional ByVal First As Long = -2147483647, Optional ByVal Last As Long = 2147483647)
    Dim sSwap As String

    If First < LBound(Arr) Then First = LBound(Arr)
    If Last > UBound(Arr) Then Last = UBound(Arr)
    Do While First < Last
        sSwap = Arr(First): Arr(First) = Arr(Last): Arr(Last) = sSwap
        First = First + 1
        Last = Last - 1
    Loop
End Sub

'------------------------------------------------------------------
' Rotates a String array in place by Places positions: positive
' moves elements towards the end (the last ones wrap round to the
' front), negative towards the start.
'------------------------------------------------------------------
Public Sub RotateStrings(Arr() As String, ByVal Places As Long)
    Dim lFirst As Long
    Dim lLast As Long
    Dim lCount As Long

    lFirst = LBound(Arr)
    lLast = UBound(Arr)
    lCount = lLast - lFirst + 1
    If lCount < 2 Then Exit Sub
    Places = Places Mod lCount
    If Places < 0 Then Places = Places + lCount
    If Places = 0 Then Exit Sub

    ' three reversals rotate without a second array
    ReverseStrings Arr, lFirst, lLast
    ReverseStrings Arr, lFirst, lFirst + Places - 1
    ReverseStrings Arr, lFirst + Places, lLast
End Sub
