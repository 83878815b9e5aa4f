Attribute VB_Name = "modFuzzy"
'==================================================================
' modFuzzy
' Fuzzy comparison of words and names: Soundex codes for names that
' sound alike, the Levenshtein edit distance for typing mistakes, a
' similarity percentage and "did you mean" lookup in a word list.
'==================================================================
Option Explicit

'------------------------------------------------------------------
' Returns the four-character Soundex code of a name (e.g. Robert
' and Rupert both give R163). Non-letters are ignored; a name
' without letters gives "".
'------------------------------------------------------------------
Public Function Soundex(ByVal Name As String) As String
    Const CODES As String = "01230120022455012623010202"   ' A..Z
    Dim sResult As String
    Dim sChar As String
    Dim sCode As String
    Dim sLast As String
    Dim i As Long

    Name = UCase$(Name)
    For i = 1 To Len(Name)
        sChar = Mid$(Name, i, 1)
        If sChar >= "A" And sChar <= "Z" Then
            sCode = Mid$(CODES, Asc(sChar) - 64, 1)
            If Len(sResult) = 0 Then
                sResult = sChar
                sLast = sCode
            ElseIf sChar = "H" Or sChar = "W" Then
                ' H and W do not separate letters with the same code
            ElseIf sCode = "0" Then
                sLast = "0"                     ' vowels do separate them
            ElseIf sCode <> sLast Then
                sResult = sResult & sCode
                sLast = sCode
                If Len(sResult) = 4 Then Exit For
            End If
        End If
    Next i
    If Len(sResult) > 0 Then Soundex = Left$(sResult & "000", 4)
End Function

'------------------------------------------------------------------
' True if two names have the same Soundex code.
'------------------------------------------------------------------
Public Function SoundsLike(ByVal Name1 As String, ByVal Name2 As String) As Boolean
    Dim sCode1 As String

    sCode1 = Soundex(Name1)
    SoundsLike = Len(sCode1) > 0 And sCode1 = Soundex(Name2)
End Function

'------------------------------------------------------------------
' The Levenshtein distance: the smallest number of single-character
' insertions, deletions and substitutions that turn Text1 into Text2.
' Uses two rows of the table only, so memory stays small.
'------------------------------------------------------------------
Public Function LevenshteinDistance(ByVal Text1 As String, ByVal Text2 As String, Optional ByVal IgnoreCase As Boolean = True) As Long
    Dim aPrev() As Long
    Dim aCur() As Long
    Dim aSwap() As Long
    Dim lLen1 As Long
    Dim lLen2 As Long
    Dim i As Long
    Dim j As Long
    Dim lCost As Long
    Dim lBest As Long
    Dim iChar1 As Integer

    If IgnoreCase Then
        Text1 = LCase$(Text1)
        Text2 = LCase$(Text2)
    End If
    lLen1 = Len(Text1)
    lLen2 = Len(Text2)
    If lLen1 = 0 Then LevenshteinDistance = lLen2: Exit Function
    If lLen2 = 0 Then LevenshteinDistance = lLen1: Exit Function

    ReDim aPrev(0 To lLen2)
    ReDim aCur(0 To lLen2)
    For j = 0 To lLen2
        aPrev(j) = j
    Next j
    For i = 1 To lLen1
        aCur(0) = i
        iChar1 = AscW(Mid$(Text1, i, 1))
        For j = 1 To lLen2
            If iChar1 = AscW(Mid$(Text2, j, 1)) Then lCost = 0 Else lCost = 1
            lBest = aPrev(j - 1) + lCost           ' substitute (or keep)
            If aPrev(j) + 1 < lBest Then lBest = aPrev(j) + 1       ' delete
            If aCur(j - 1) + 1 < lBest Then lBest = aCur(j - 1) + 1 ' insert
            aCur(j) = lBest
        Next j
        aSwap = aPrev: aPrev = aCur: aCur = aSwap
    Next i
    LevenshteinDistance = aPrev(lLen2)
End Function

'------------------------------------------------------------------
' How alike two strings are, from 0 (nothing in common) to 100
' (equal), based on the Levenshtein distance.
'------------------------------------------------------------------
Public Function SimilarityPercent(ByVal Text1 As String, ByVal Text2 As String) As Long
    Dim lLonger As Long

    lLonger = Len(Text1)
    If Len(Text2) > lLonger Then lLonger = Len(Text2)
    If lLonger = 0 Then
        SimilarityPercent = 100
    Else
        SimilarityPercent = CLng(100 * (1 - LevenshteinDistance(Text1, Text2) / lLonger))
    End If
End Function

'------------------------------------------------------------------
' Returns the entry of a word list closest to Text ("did you mean"),
' or "" if none is within MaxDistance edits.
'------------------------------------------------------------------
Public Function ClosestMatch(ByVal Text As String, Candidates As Variant, Optional ByVal MaxDistance As Long = 3) As String
    Dim vCandidate As Variant
    Dim lDistance As Long
    Dim lBest As Long

    lBest = MaxDistance + 1
    For Each vCandidate In Candidates
        ' the length difference alone is a lower bound: skip hopeless ones cheaply
        If Abs(Len(CStr(vCandidate)) - Len(Text)) < lBest Then
            lDistance = LevenshteinDistance(Text, CStr(vCandidate))
            If lDistance < lBest Then
                lBest = lDistance
                ClosestMatch = CStr(vCandidate)
                If lDistance = 0 Then Exit For
            End If
        End If
    Next vCandidate
End Function
