Attribute VB_Name = "modWordWrap"
'==================================================================
' modWordWrap
' Breaking text into lines of a given width for fixed-pitch output:
' text files, e-mails, printouts on a line printer, console tools.
' Also justifying and centring single lines.
'==================================================================
Option Explicit

'------------------------------------------------------------------
' Wraps Text at word boundaries so that no line is longer than
' Width characters, and returns the lines as a zero-based array.
' Existing line breaks are kept; words longer than Width are cut.
' FirstLineWidth, if given, applies to the very first line only.
'------------------------------------------------------------------
Public Function WrapTextLines(ByVal Text As String, ByVal Width As Long, Optional ByVal FirstLineWidth As Long = 0) As String()
    Dim aParas() As String
    Dim aWords() As String
    Dim aLines() As String
    Dim lCount As Long
    Dim sLine As String
    Dim sWord As String
    Dim p As Long
    Dim w As Long
    Dim lWidth As Long

    If Width < 1 Then Err.Raise 5, "modWordWrap.WrapTextLines", "Width must be at least 1."
    lWidth = Width
    If FirstLineWidth > 0 Then lWidth = FirstLineWidth
    Text = Replace(Replace(Text, vbCrLf, vbLf), vbCr, vbLf)
    aParas = Split(Text, vbLf)
    ReDim aLines(0 To 63)

    For p = 0 To UBound(aParas)
        aWords = Split(Replace(aParas(p), vbTab, " "), " ")
        sLine = ""
        For w = 0 To UBound(aWords)
            sWord = aWords(w)
            If Len(sWord) > 0 Then
                If Len(sLine) > 0 And Len(sLine) + 1 + Len(sWord) > lWidth Then
                    GoSub AddLine
                End If
                ' a word longer than a whole line is cut into pieces
                Do While Len(sLine) = 0 And Len(sWord) > lWidth
                    sLine = Left$(sWord, lWidth)
                    sWord = Mid$(sWord, lWidth + 1)
                    GoSub AddLine
                Loop
                If Len(sWord) > 0 Then
                    If Len(sLine) > 0 Then sLine = sLine & " "
                    sLine = sLine & sWord
                End If
            End If
        Next w
        GoSub AddLine   ' the paragraph's last line, also an empty one
    Next p

    ' empty text still gives one (empty) line
    If lCount = 0 Then lCount = 1
    ReDim Preserve aLines(0 To lCount - 1)
    WrapTextLines = aLines
    Exit Function

AddLine:
    If lCount > UBound(aLines) Then ReDim Preserve aLines(0 To lCount * 2)
    aLines(lCount) = sLine
    lCount = lCount + 1
    sLine = ""
    lWidth = Width
    Return
End Function

'------------------------------------------------------------------
' Wraps Text to Width characters and returns it as one string with
' CR LF line ends. Indent is put in front of every line after the
' first (a hanging indent for lists and help text).
'------------------------------------------------------------------
Public Function WrapText(ByVal Text As String, ByVal Width As Long, Optional ByVal Indent As String = "") As String
    Dim aLines() As String
    Dim i As Long

    If Len(Indent) >= Width Then Err.Raise 5, "modWordWrap.WrapText", "Indent must be shorter than Width."

    ' the first line gets the full width, the others the width less the indent
    aLines = WrapTextLines(Text, Width - Len(Indent), Width)
    For i = 1 To UBound(aLines)
        aLines(i) = Indent & aLines(i)
    Next i
    WrapText = Join(aLines, vbCrLf)
End Function

'------------------------------------------------------------------
' Stretches a line to exactly Width characters by widening the gaps
' between words evenly (left gaps get the extra spaces first).
'------------------------------------------------------------------
Public Function JustifyLine(ByVal Line As String, ByVal Width As Long) As String
    Dim aWords() As String
    Dim lWords As Long
    Dim lGaps As Long
    Dim lSpaces As Long
    Dim i As Long
    Dim sResult As String

    Line = Trim$(Line)
    Do While InStr(Line, "  ") > 0
        Line = Replace(Line, "  ", " ")
    Loop
    aWords = Split(Line, " ")
    lWords = UBound(aWords) + 1
    If lWords < 2 Or Len(Line) >= Width Then
        JustifyLine = Line
        Exit Function
    End If

    lGaps = lWords - 1
    sResult = aWords(0)
    For i = 1 To lGaps
        ' share what is left among the gaps still to come, rounding up
        lSpaces = Width - Len(sResult) - LenOfWords(aWords, i)
        lSpaces = (lSpaces + (lGaps - i)) \ (lGaps - i + 1)
        sResult = sResult & Space$(lSpaces) & aWords(i)
    Next i
    JustifyLine = sResult
End Function

'------------------------------------------------------------------
' Total length of the words from index From to the end (private
' helper of JustifyLine).
'------------------------------------------------------------------
Private Function LenOfWords(Words() As String, ByVal From As Long) As Long
    Dim i As Long

    For i = From To UBound(Words)
        LenOfWords = LenOfWords + Len(Words(i))
    Next i
End Function

'------------------------------------------------------------------
' Centres Text in a field of Width characters (extra space goes to
' the right). Longer text is returned unchanged.
'------------------------------------------------------------------
Public Function CenterText(ByVal Text As String, ByVal Width As Long, Optional ByVal FillChar As String = " ") As String
    Dim lLeft As Long

    If Len(FillChar) = 0 Then FillChar = " "
    If Len(Text) >= Width Then
        CenterText = Text
    Else
        lLeft = (Width - Len(Text)) \ 2
        CenterText = String$(lLeft, FillChar) & Text & String$(Width - Len(Text) - lLeft, FillChar)
    End If
End Function
