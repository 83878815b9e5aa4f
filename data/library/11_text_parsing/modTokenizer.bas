Attribute VB_Name = "modTokenizer"
'==================================================================
' modTokenizer
' Breaking text into pieces: words, command-line arguments with
' quotes, key=value lists, and the tokens of simple expressions
' (numbers, names, strings, operators) for small parsers.
'==================================================================
Option Explicit

'------------------------------------------------------------------
' Returns the words of Text: runs of letters, digits, apostrophes
' and hyphens inside words. Punctuation and spaces separate words.
'------------------------------------------------------------------
Public Function SplitWords(ByVal Text As String) As String()
    Dim aWords() As String
    Dim lCount As Long
    Dim i As Long
    Dim sChar As String
    Dim sWord As String
    Dim bLetter As Boolean

    aWords = Split(vbNullString)
    For i = 1 To Len(Text) + 1
        sChar = Mid$(Text, i, 1)
        ' a letter is anything that has an upper and lower case form
        bLetter = (LCase$(sChar) <> UCase$(sChar)) Or (sChar Like "#")
        If Not bLetter And Len(sWord) > 0 And (sChar = "'" Or sChar = "-") Then
            ' inside a word only when a letter follows (don't, mother-in-law)
            bLetter = (LCase$(Mid$(Text, i + 1, 1)) <> UCase$(Mid$(Text, i + 1, 1)))
        End If
        If bLetter Then
            sWord = sWord & sChar
        ElseIf Len(sWord) > 0 Then
            ReDim Preserve aWords(0 To lCount)
            aWords(lCount) = sWord
            lCount = lCount + 1
            sWord = ""
        End If
    Next i
    SplitWords = aWords
End Function

'------------------------------------------------------------------
' Splits a command line into arguments the way Windows programs do:
' spaces separate, double quotes group, \" is a literal quote.
' Command$ gives you the command line of your own program.
'------------------------------------------------------------------
Public Function ParseArgumentList(ByVal CommandLine As String) As String()
    Dim aArgs() As String
    Dim lCount As Long
    Dim i As Long
    Dim sChar As String
    Dim sArg As String
    Dim bInQuotes As Boolean
    Dim bHaveArg As Boolean

    aArgs = Split(vbNullString)
    For i = 1 To Len(CommandLine)
        sChar = Mid$(CommandLine, i, 1)
        If sChar = "\" And Mid$(CommandLine, i + 1, 1) = """" Then
            sArg = sArg & """"
            bHaveArg = True
            i = i + 1
        ElseIf sChar = """" Then
            bInQuotes = Not bInQuotes
            bHaveArg = True          ' "" is an empty argument
        ElseIf (sChar = " " Or sChar = vbTab) And Not bInQuotes Then
            If bHaveArg Then
                ReDim Preserve aArgs(0 To lCount)
                aArgs(lCount) = sArg
                lCount = lCount + 1
                sArg = ""
                bHaveArg = False
            End If
        Else
            sArg = sArg & sChar
            bHaveArg = True
        End If
    Next i
    If bHaveArg Then
        ReDim Preserve aArgs(0 To lCount)
        aArgs(lCount) = sArg
    End If
    ParseArgumentList = aArgs
End Function

'------------------------------------------------------------------
' Parses "key=value" pairs separated by PairSeparator (default ";")
' into a Collection keyed by the key, as in connection strings.
' Values may be quoted to contain the separator. Later duplicates
' replace earlier ones; keys are not case-sensitive.
'------------------------------------------------------------------
Public Function ParseKeyValuePairs(ByVal Text As String, Optional ByVal PairSeparator As String = ";", Optional ByVal KeySeparator As String = "=") As Collection
    Dim colPairs As Collection
    Dim lPos As Long
    Dim lEnd As Long
    Dim lEq As Long
    Dim sPair As String
    Dim sKey As String
    Dim sValue As String

    Set colPairs = New Collection
    lPos = 1
    Do While lPos <= Len(Text)
        lEq = InStr(lPos, Text, KeySeparator)
        lEnd = InStr(lPos, Text, PairSeparator)
        If lEq = 0 Or (lEnd > 0 And lEnd < lEq) Then
            ' a piece without a key separator: skip it
            If lEnd = 0 Then Exit Do
            lPos = lEnd + Len(PairSeparator)
        Else
            sKey = Trim$(Mid$(Text, lPos, lEq - lPos))
            lPos = lEq + Len(KeySeparator)
            Do While Mid$(Text, lPos, 1) = " "
                lPos = lPos + 1
            Loop
            If Mid$(Text, lPos, 1) = """" Then
                ' quoted value: up to the closing quote, "" stands for "
                sValue = ""
                lPos = lPos + 1
                Do While lPos <= Len(Text)
                    If Mid$(Text, lPos, 1) = """" Then
                        If Mid$(Text, lPos + 1, 1) <> """" Then Exit Do
                        lPos = lPos + 1
                    End If
                    sValue = sValue & Mid$(Text, lPos, 1)
                    lPos = lPos + 1
                Loop
                lEnd = InStr(lPos, Text, PairSeparator)
            Else
                lEnd = InStr(lPos, Text, PairSeparator)
                If lEnd = 0 Then sPair = Mid$(Text, lPos) Else sPair = Mid$(Text, lPos, lEnd - lPos)
                sValue = Trim$(sPair)
            End If
            If Len(sKey) > 0 Then
                On Error Resume Next
                colPairs.Remove sKey
                On Error GoTo 0
                colPairs.Add sValue, sKey
            End If
            If lEnd = 0 Then Exit Do
            lPos = lEnd + Len(PairSeparator)
        End If
    Loop
    Set ParseKeyValuePairs = colPairs
End Function

'------------------------------------------------------------------
' Returns the next token of an expression starting at Pos and moves
' Pos past it. Kind tells what was found: "number", "name",
' "string" (quotes removed, "" for a quote), "operator" (also <=,
' >=, <>, and brackets), or "" at the end of the text.
'------------------------------------------------------------------
Public Function NextToken(ByVal Text As String, Pos As Long, Kind As String) As String
    Dim lStart As Long
    Dim sChar As String
    Dim sToken As String

    ' skip white space
    Do While Pos <= Len(Text)
        sChar = Mid$(Text, Pos, 1)
        If sChar <> " " And sChar <> vbTab And sChar <> vbCr And sChar <> vbLf Then Exit Do
        Pos = Pos + 1
    Loop
    Kind = ""
    If Pos > Len(Text) Then Exit Function

    lStart = Pos
    sChar = Mid$(Text, Pos, 1)
    If sChar Like "#" Or (sChar = "." And Mid$(Text, Pos + 1, 1) Like "#") Then
        Kind = "number"
        Do While Mid$(Text, Pos, 1) Like "[0-9.]"
            Pos = Pos + 1
        Loop
        ' exponent: 1.5E-3
        If UCase$(Mid$(Text, Pos, 1)) = "E" Then
            sChar = Mid$(Text, Pos + 1, 1)
            If (sChar = "+" Or sChar = "-") And Mid$(Text, Pos + 2, 1) Like "#" Then
                Pos = Pos + 2
            ElseIf sChar Like "#" Then
                Pos = Pos + 1
            End If
            Do While Mid$(Text, Pos, 1) Like "#"
                Pos = Pos + 1
            Loop
        End If
        NextToken = Mid$(Text, lStart, Pos - lStart)
    ElseIf sChar Like "[A-Za-z_]" Then
        Kind = "name"
        Do While Mid$(Text, Pos, 1) Like "[A-Za-z0-9_]"
            Pos = Pos + 1
        Loop
        NextToken = Mid$(Text, lStart, Pos - lStart)
    ElseIf sChar = """" Then
        Kind = "string"
        Pos = Pos + 1
        Do While Pos <= Len(Text)
            If Mid$(Text, Pos, 1) = """" Then
                If Mid$(Text, Pos + 1, 1) <> """" Then Exit Do
                Pos = Pos + 1
            End If
            sToken = sToken & Mid$(Text, Pos, 1)
            Pos = Pos + 1
        Loop
        If Pos > Len(Text) Then Err.Raise 5, "modTokenizer.NextToken", "Missing closing quote after position " & lStart
        Pos = Pos + 1
        NextToken = sToken
    Else
        Kind = "operator"
        Select Case Mid$(Text, Pos, 2)
        Case "<=", ">=", "<>"
            Pos = Pos + 2
        Case Else
            Pos = Pos + 1
        End Select
        NextToken = Mid$(Text, lStart, Pos - lStart)
    End If
End Function

'------------------------------------------------------------------
' Breaks a whole expression into tokens with NextToken and returns
' them as a zero-based array; string tokens keep their quotes so
' that they can be told apart from names.
'------------------------------------------------------------------
Public Function TokenizeExpression(ByVal Text As String) As String()
    Dim aTokens() As String
    Dim lCount As Long
    Dim lPos As Long
    Dim sToken As String
    Dim sKind As String

    aTokens = Split(vbNullString)
    lPos = 1
    Do
        sToken = NextToken(Text, lPos, sKind)
        If Len(sKind) = 0 Then Exit Do
        If sKind = "string" Then sToken = """" & Replace(sToken, """", """""") & """"
        ReDim Preserve aTokens(0 To lCount)
        aTokens(lCount) = sToken
        lCount = lCount + 1
    Loop
    TokenizeExpression = aTokens
End Function
