Attribute VB_Name = "modSearchSorted"
'==================================================================
' modSearchSorted
' Searching in sorted typed arrays: binary search for Strings and
' Doubles, the position where a new item belongs, inserting into a
' sorted array, and finding every entry that starts with a prefix
' (for auto-complete lists).
'==================================================================
Option Explicit

'------------------------------------------------------------------
' Binary search in an ascending String array. Returns the index of
' Value, or LBound - 1 if it is not there.
'------------------------------------------------------------------
Public Function BinarySearchStrings(Arr() As String, ByVal Value As String, Optional ByVal CompareMethod As VbCompareMethod = vbBinaryCompare) As Long
    Dim lLow As Long
    Dim lHigh As Long
    Dim lMid As Long
    Dim lCmp As Long

    lLow = LBound(Arr)
    lHigh = UBound(Arr)
    BinarySearchStrings = lLow - 1
    Do While lLow <= lHigh
        lMid = lLow + (lHigh - lLow) \ 2
        lCmp = StrComp(Arr(lMid), Value, CompareMethod)
        If lCmp = 0 Then
            BinarySearchStrings = lMid
            Exit Function
        ElseIf lCmp < 0 Then
            lLow = lMid + 1
        Else
            lHigh = lMid - 1
        End If
    Loop
End Function

'------------------------------------------------------------------
' Binary search in an ascending Double array. Values closer than
' Tolerance to Value count as equal. Returns the index or LBound - 1.
'------------------------------------------------------------------
Public Function BinarySearchDoubles(Arr() As Double, ByVal Value As Double, Optional ByVal Tolerance As Double = 0) As Long
    Dim lLow As Long
    Dim lHigh As Long
    Dim lMid As Long

    lLow = LBound(Arr)
    lHigh = UBound(Arr)
    BinarySearchDoubles = lLow - 1
    Do While lLow <= lHigh
        lMid = lLow + (lHigh - lLow) \ 2
        If Abs(Arr(lMid) - Value) <= Tolerance Then
            BinarySearchDoubles = lMid
            Exit Function
        ElseIf Arr(lMid) < Value Then
            lLow = lMid + 1
        Else
            lHigh = lMid - 1
        End If
    Loop
End Function

'------------------------------------------------------------------
' The index at which Value would have to be inserted to keep an
' ascending String array sorted: the first element not less than
' Value (UBound + 1 if Value is larger than all of them).
'------------------------------------------------------------------
Public Function InsertionPointStrings(Arr() As String, ByVal Value As String, Optional ByVal CompareMethod As VbCompareMethod = vbBinaryCompare) As Long
    Dim lLow As Long
    Dim lHigh As Long
    Dim lMid As Long

    lLow = LBound(Arr)
    lHigh = UBound(Arr) + 1
    Do While lLow < lHigh
        lMid = lLow + (lHigh - lLow) \ 2
        If StrComp(Arr(lMid), Value, CompareMethod) < 0 Then
            lLow = lMid + 1
        Else
            lHigh = lMid
        End If
    Loop
    InsertionPointStrings = lLow
End Function

'------------------------------------------------------------------
' Inserts Value into an ascending, dynamic String array so that it
' stays sorted, and returns the index it went to. An array that was
' never dimensioned becomes a one-element array (index 0).
'------------------------------------------------------------------
Public Function InsertSortedString(Arr() As String, ByVal Value As String, Optional ByVal CompareMethod As VbCompareMethod = vbBinaryCompare) As Long
    Dim lLast As Long
    Dim lPos As Long
    Dim i As Long

    On Error Resume Next
    lLast = UBound(Arr)
    If Err.Number <> 0 Then
        On Error GoTo 0
        ReDim Arr(0 To 0)
        Arr(0) = Value
        InsertSortedString = 0
        Exit Function
    End If
    On Error GoTo 0

    lPos = InsertionPointStrings(Arr, Value, CompareMethod)
    ReDim Preserve Arr(LBound(Arr) To lLast + 1)
    For i = lLast + 1 To lPos + 1 Step -1
        Arr(i) = Arr(i - 1)
    Next i
    Arr(lPos) = Value
    InsertSortedString = lPos
End Function

'------------------------------------------------------------------
' Returns every element of an ascending String array that starts
' with Prefix (case-insensitive), at most MaxCount of them, in a
' zero-based array. An empty result is an array with UBound -1.
'------------------------------------------------------------------
Public Function FindByPrefix(Arr() As String, ByVal Prefix As String, Optional ByVal MaxCount As Long = 0) As String()
    Dim aResult() As String
    Dim lPos As Long
    Dim lCount As Long
    Dim lPrefixLen As Long

    lPrefixLen = Len(Prefix)
    lPos = InsertionPointStrings(Arr, Prefix, vbTextCompare)
    aResult = Split(vbNullString)   ' an empty array, UBound -1
    Do While lPos <= UBound(Arr)
        If StrComp(Left$(Arr(lPos), lPrefixLen), Prefix, vbTextCompare) <> 0 Then Exit Do
        ReDim Preserve aResult(0 To lCount)
        aResult(lCount) = Arr(lPos)
        lCount = lCount + 1
        If lCount = MaxCount Then Exit Do
        lPos = lPos + 1
    Loop
    FindByPrefix = aResult
End Function
