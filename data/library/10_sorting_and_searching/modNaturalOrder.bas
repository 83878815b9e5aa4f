Attribute VB_Name = "modNaturalOrder"
'==================================================================
' modNaturalOrder
' "Natural" order: runs of digits compare by their value, so
' "file2" comes before "file10" and "Chapter 9" before "Chapter 11",
' the way people expect file names and version numbers to sort.
'==================================================================
Option Explicit

'------------------------------------------------------------------
' Compares two strings in natural order. Returns -1, 0 or 1 like
' StrComp. Text is compared without regard to case.
'------------------------------------------------------------------
Public Function NaturalCompare(ByVal Text1 As String, ByVal Text2 As String) As Long
    Dim lPos1 As Long
    Dim lPos2 As Long
    Dim sChunk1 As String
    Dim sChunk2 As String
    Dim bDigits1 As Boolean
    Dim bDigits2 As Boolean
    Dim lCmp As Long

    lPos1 = 1
    lPos2 = 1
    Do While lPos1 <= Len(Text1) And lPos2 <= Len(Text2)
        sChunk1 = NextNaturalChunk(Text1, lPos1, bDigits1)
        sChunk2 = NextNaturalChunk(Text2, lPos2, bDigits2)
        If bDigits1 And bDigits2 Then
            ' numbers: more significant digits win, then digit by digit
            lCmp = Sgn(Len(sChunk1) - Len(sChunk2))
            If lCmp = 0 Then lCmp = StrComp(sChunk1, sChunk2, vbBinaryCompare)
        Else
            lCmp = StrComp(sChunk1, sChunk2, vbTextCompare)
        End If
        If lCmp <> 0 Then
            NaturalCompare = lCmp
            Exit Function
        End If
    Loop
    ' one ran out first: the shorter one sorts first
    NaturalCompare = Sgn((Len(Text1) - lPos1) - (Len(Text2) - lPos2))
End Function

'------------------------------------------------------------------
' Returns the run of digits or of non-digits that starts at Pos and
' moves Pos past it. Leading zeros of a number are dropped, so that
' "007" and "7" compare equal as numbers.
'------------------------------------------------------------------
Private Function NextNaturalChunk(ByVal Text As String, Pos As Long, IsDigits As Boolean) As String
    Dim lStart As Long

    lStart = Pos
    IsDigits = Mid$(Text, Pos, 1) Like "#"
    Do While Pos <= Len(Text)
        If (Mid$(Text, Pos, 1) Like "#") <> IsDigits Then Exit Do
        Pos = Pos + 1
    Loop
    NextNaturalChunk = Mid$(Text, lStart, Pos - lStart)
    If IsDigits Then
        Do While Len(NextNaturalChunk) > 1 And Left$(NextNaturalChunk, 1) = "0"
            NextNaturalChunk = Mid$(NextNaturalChunk, 2)
        Loop
    End If
End Function

'------------------------------------------------------------------
' Sorts a String array in place in natural order (stable insertion
' into a binary-searched position; fine for lists of some thousands).
'------------------------------------------------------------------
Public Sub SortStringsNatural(Arr() As String)
    Dim lFirst As Long
    Dim i As Long
    Dim j As Long
    Dim lLow As Long
    Dim lHigh As Long
    Dim lMid As Long
    Dim sValue As String

    On Error Resume Next
    lFirst = LBound(Arr)
    If Err.Number <> 0 Then Exit Sub
    On Error GoTo 0

    For i = lFirst + 1 To UBound(Arr)
        sValue = Arr(i)
        ' find the first place whose item is greater than sValue
        lLow = lFirst
        lHigh = i
        Do While lLow < lHigh
            lMid = lLow + (lHigh - lLow) \ 2
            If NaturalCompare(Arr(lMid), sValue) <= 0 Then
                lLow = lMid + 1
            Else
                lHigh = lMid
            End If
        Loop
        For j = i To lLow + 1 Step -1
            Arr(j) = Arr(j - 1)
        Next j
        Arr(lLow) = sValue
    Next i
End Sub
