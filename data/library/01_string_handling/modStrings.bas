Attribute VB_Name = "modStrings"
'==================================================================
' modStrings
' General purpose string helpers for everyday VB work: trimming API
' buffers, padding, counting, splitting quoted lists, proper case.
' No references or API declarations are needed.
'==================================================================
Option Explicit

'------------------------------------------------------------------
' Returns the text up to (not including) the first null character.
' API functions fill a fixed-size buffer and end the result with
' Chr$(0); everything after that first null is garbage.
'------------------------------------------------------------------
Public Function TrimNulls(ByVal Text As String) As String
    Dim lPos As Long

    lPos = InStr(Text, vbNullChar)
    If lPos > 0 Then
        TrimNulls = Left$(Text, lPos - 1)
    Else
        TrimNulls = Text
    End If
End Function

'------------------------------------------------------------------
' Pads Text on the left to TotalWidth characters (right-aligns it).
' Text that is already TotalWidth characters or longer is returned as is.
'------------------------------------------------------------------
Public Function PadLeft(ByVal Text As String, ByVal TotalWidth As Long, Optional ByVal PadChar As String = " ") As String
    If Len(PadChar) = 0 Then PadChar = " "
    If Len(Text) >= TotalWidth Then
        PadLeft = Text
    Else
        PadLeft = String$(TotalWidth - Len(Text), PadChar) & Text
    End If
End Function

'------------------------------------------------------------------
' Pads Text on the right to TotalWidth characters (left-aligns it).
' Text that is already TotalWidth characters or longer is returned as is.
'------------------------------------------------------------------
Public Function PadRight(ByVal Text As String, ByVal TotalWidth As Long, Optional ByVal PadChar As String = " ") As String
    If Len(PadChar) = 0 Then PadChar = " "
    If Len(Text) >= TotalWidth Then
        PadRight = Text
    Else
        PadRight = Text & String$(TotalWidth - Len(Text), PadChar)
    End If
End Function

'------------------------------------------------------------------
' Counts how many times Find occurs in Text (non-overlapping).
'------------------------------------------------------------------
Public Function CountOccurrences(ByVal Text As String, ByVal Find As String, Optional ByVal CompareMethod As VbCompareMethod = vbBinaryCompare) As Long
    Dim lPos As Long
    Dim lCount As Long

    If Len(Find) = 0 Or Len(Text) = 0 Then Exit Function

    lPos = InStr(1, Text, Find, CompareMethod)
    Do While lPos > 0
        lCount = lCount + 1
        lPos = InStr(lPos + Len(Find), Text, Find, CompareMethod)
    Loop
    CountOccurrences = lCount
End Function

'------------------------------------------------------------------
' Turns tabs and line breaks into spaces, squeezes every run of
' spaces down to one and trims both ends.
'------------------------------------------------------------------
Public Function CollapseSpaces(ByVal Text As String) As String
    Text = Replace(Text, vbTab, " ")
    Text = Replace(Text, vbCr, " ")
    Text = Replace(Text, vbLf, " ")
    Do While InStr(Text, "  ") > 0
        Text = Replace(Text, "  ", " ")
    Loop
    CollapseSpaces = Trim$(Text)
End Function

'------------------------------------------------------------------
' Counts the words in Text. A word is any run of characters between
' spaces, tabs or line breaks.
'------------------------------------------------------------------
Public Function WordCount(ByVal Text As String) As Long
    Text = CollapseSpaces(Text)
    If Len(Text) = 0 Then
        WordCount = 0
    Else
        WordCount = CountOccurrences(Text, " ") + 1
    End If
End Function

'------------------------------------------------------------------
' Capitalises the first letter of every word and lower-cases the
' rest. Unlike StrConv(..., vbProperCase) an apostrophe does not
' start a new word, so "don't" becomes "Don't", not "Don'T".
'------------------------------------------------------------------
Public Function ProperCase(ByVal Text As String) As String
    Dim i As Long
    Dim sChar As String
    Dim bNewWord As Boolean

    Text = LCase$(Text)
    bNewWord = True
    For i = 1 To Len(Text)
        sChar = Mid$(Text, i, 1)
        If UCase$(sChar) <> LCase$(sChar) Then
            ' a letter (this test also works for accented letters)
            If bNewWord Then Mid$(Text, i, 1) = UCase$(sChar)
            bNewWord = False
        ElseIf sChar Like "#" Then
            bNewWord = False
        ElseIf sChar <> "'" Then
            bNewWord = True
        End If
    Next i
    ProperCase = Text
End Function

'------------------------------------------------------------------
' Splits a delimited line into fields, honouring quotes: a delimiter
' inside quotes is part of the field, and a doubled quote inside a
' quoted field stands for one quote character (CSV rules).
' Returns a zero-based String array; an empty line gives one
' empty field.
'------------------------------------------------------------------
Public Function SplitQuoted(ByVal Text As String, Optional ByVal Delimiter As String = ",", Optional ByVal Quote As String = """") As String()
    Dim aResult() As String
    Dim lCount As Long
    Dim i As Long
    Dim sChar As String
    Dim sField As String
    Dim bInQuotes As Boolean

    If Len(Delimiter) = 0 Then Delimiter = ","
    If Len(Quote) = 0 Then Quote = """"

    i = 1
    Do While i <= Len(Text)
        sChar = Mid$(Text, i, 1)
        If bInQuotes Then
            If sChar = Quote Then
                If Mid$(Text, i + 1, 1) = Quote Then
                    ' doubled quote = literal quote
                    sField = sField & Quote
                    i = i + 1
                Else
                    bInQuotes = False
                End If
            Else
                sField = sField & sChar
            End If
        ElseIf sChar = Quote Then
            bInQuotes = True
        ElseIf Mid$(Text, i, Len(Delimiter)) = Delimiter Then
            ReDim Preserve aResult(0 To lCount)
            aResult(lCount) = sField
            lCount = lCount + 1
            sField = vbNullString
            i = i + Len(Delimiter) - 1
        Else
            sField = sField & sChar
        End If
        i = i + 1
    Loop

    ReDim Preserve aResult(0 To lCount)
    aResult(lCount) = sField
    SplitQuoted = aResult
End Function

'------------------------------------------------------------------
' True if Text begins with Prefix.
'------------------------------------------------------------------
Public Function StartsWith(ByVal Text As String, ByVal Prefix As String, Optional ByVal CompareMethod As VbCompareMethod = vbBinaryCompare) As Boolean
    If Len(Prefix) > Len(Text) Then Exit Function
    StartsWith = (StrComp(Left$(Text, Len(Prefix)), Prefix, CompareMethod) = 0)
End Function

'------------------------------------------------------------------
' True if Text ends with Suffix.
'------------------------------------------------------------------
Public Function EndsWith(ByVal Text As String, ByVal Suffix As String, Optional ByVal CompareMethod As VbCompareMethod = vbBinaryCompare) As Boolean
    If Len(Suffix) > Len(Text) Then Exit Function
    EndsWith = (StrComp(Right$(Text, Len(Suffix)), Suffix, CompareMethod) = 0)
End Function

'------------------------------------------------------------------
' Returns the text found between StartMark and the next EndMark,
' searching from position StartAt. Returns "" if either mark is
' missing. The marks are matched without regard to case.
'------------------------------------------------------------------
Public Function TextBetween(ByVal Text As String, ByVal StartMark As String, ByVal EndMark As String, Optional ByVal StartAt As Long = 1) As String
    Dim lStart As Long
    Dim lEnd As Long

    If StartAt < 1 Then StartAt = 1
    lStart = InStr(StartAt, Text, StartMark, vbTextCompare)
    If lStart = 0 Then Exit Function

    lStart = lStart + Len(StartMark)
    lEnd = InStr(lStart, Text, EndMark, vbTextCompare)
    If lEnd = 0 Then Exit Function

    TextBetween = Mid$(Text, lStart, lEnd - lStart)
End Function

'------------------------------------------------------------------
' Wraps Value in single quotes for use in an SQL statement,
' doubling any single quotes inside it.
'------------------------------------------------------------------
Public Function SqlQuote(ByVal Value As String) As String
    SqlQuote = "'" & Replace(Value, "'", "''") & "'"
End Function

'------------------------------------------------------------------
' Returns Text repeated Count times. String$() can only repeat a
' single character; this repeats whole strings.
'------------------------------------------------------------------
Public Function RepeatString(ByVal Text As String, ByVal Count As Long) As String
    If Count <= 0 Or Len(Text) = 0 Then Exit Function
    RepeatString = Replace(Space$(Count), " ", Text)
End Function

'------------------------------------------------------------------
' Removes every character that appears in Chars from Text.
'------------------------------------------------------------------
Public Function StripChars(ByVal Text As String, ByVal Chars As String) As String
    Dim i As Long

    For i = 1 To Len(Chars)
        Text = Replace(Text, Mid$(Chars, i, 1), vbNullString)
    Next i
    StripChars = Text
End Function

'------------------------------------------------------------------
' True if Text is not empty and holds nothing but the digits 0-9.
' Unlike IsNumeric, signs, decimal points, currency symbols,
' spaces and "&H" prefixes are all rejected.
'------------------------------------------------------------------
Public Function IsAllDigits(ByVal Text As String) As Boolean
    If Len(Text) = 0 Then Exit Function
    IsAllDigits = Not (Text Like "*[!0-9]*")
End Function
