Attribute VB_Name = "modWildcards"
'==================================================================
' modWildcards
' File-style wildcard matching (* and ?) that, unlike VB's Like
' operator, treats # [ ] ! as ordinary characters, plus helpers to
' test a name against a list such as "*.txt;*.log" and to filter
' arrays.
'==================================================================
Option Explicit

'------------------------------------------------------------------
' True if Text matches Pattern, where * stands for any run of
' characters (also none) and ? for exactly one. Every other
' character matches only itself. Case-insensitive unless told.
'------------------------------------------------------------------
Public Function WildcardMatch(ByVal Text As String, ByVal Pattern As String, Optional ByVal MatchCase As Boolean = False) As Boolean
    Dim lText As Long
    Dim lPat As Long
    Dim lStarPat As Long
    Dim lStarText As Long
    Dim sP As String

    If Not MatchCase Then
        Text = LCase$(Text)
        Pattern = LCase$(Pattern)
    End If

    lText = 1
    lPat = 1
    lStarPat = 0
    ' greedy scan that backtracks to the last * only: linear in practice
    Do While lText <= Len(Text)
        sP = Mid$(Pattern, lPat, 1)
        If sP = "*" Then
            lStarPat = lPat
            lStarText = lText
            lPat = lPat + 1
        ElseIf sP = "?" Or (Len(sP) > 0 And sP = Mid$(Text, lText, 1)) Then
            lPat = lPat + 1
            lText = lText + 1
        ElseIf lStarPat > 0 Then
            ' let the last * swallow one more character
            lPat = lStarPat + 1
            lStarText = lStarText + 1
            lText = lStarText
        Else
            Exit Function
        End If
    Loop
    Do While Mid$(Pattern, lPat, 1) = "*"
        lPat = lPat + 1
    Loop
    WildcardMatch = (lPat > Len(Pattern))
End Function

'------------------------------------------------------------------
' True if Text matches any pattern in a list separated by ";" or
' "," (e.g. "*.jpg;*.gif;*.png"). An empty list matches everything.
'------------------------------------------------------------------
Public Function MatchesAnyPattern(ByVal Text As String, ByVal PatternList As String) As Boolean
    Dim aPatterns() As String
    Dim i As Long

    PatternList = Replace(PatternList, ",", ";")
    If Len(Trim$(PatternList)) = 0 Then
        MatchesAnyPattern = True
        Exit Function
    End If
    aPatterns = Split(PatternList, ";")
    For i = 0 To UBound(aPatterns)
        If Len(Trim$(aPatterns(i))) > 0 Then
            If WildcardMatch(Text, Trim$(aPatterns(i))) Then
                MatchesAnyPattern = True
                Exit Function
            End If
        End If
    Next i
End Function

'------------------------------------------------------------------
' Returns the elements of a String array that match (or, with
' Exclude, do not match) a wildcard pattern list, zero-based.
'------------------------------------------------------------------
Public Function FilterByWildcard(Arr() As String, ByVal PatternList As String, Optional ByVal Exclude As Boolean = False) As String()
    Dim aResult() As String
    Dim lCount As Long
    Dim i As Long

    aResult = Split(vbNullString)
    For i = LBound(Arr) To UBound(Arr)
        If MatchesAnyPattern(Arr(i), PatternList) Xor Exclude Then
            ReDim Preserve aResult(0 To lCount)
            aResult(lCount) = Arr(i)
            lCount = lCount + 1
        End If
    Next i
    FilterByWildcard = aResult
End Function

'------------------------------------------------------------------
' Turns literal text into a pattern for VB's Like operator that
' matches exactly that text: the special characters [ ? * # are
' wrapped in brackets.
'------------------------------------------------------------------
Public Function EscapeLikePattern(ByVal Text As String) As String
    Dim i As Long
    Dim sChar As String
    Dim sResult As String

    For i = 1 To Len(Text)
        sChar = Mid$(Text, i, 1)
        Select Case sChar
        Case "[", "?", "*", "#"
            sResult = sResult & "[" & sChar & "]"
        Case Else
            sResult = sResult & sChar
        End Select
    Next i
    EscapeLikePattern = sResult
End Function
