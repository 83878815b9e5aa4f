Attribute VB_Name = "modMarkupEscape"
'==================================================================
' modMarkupEscape
' Making text safe to put into HTML and XML, reading entities back,
' turning plain text into simple HTML and stripping tags to get
' plain text out of HTML.
'==================================================================
Option Explicit

'------------------------------------------------------------------
' Escapes the characters that have a meaning in HTML and XML:
' & < > " and ' become entities. Safe for element text and for
' attribute values in either kind of quotes.
'------------------------------------------------------------------
Public Function HtmlEscape(ByVal Text As String) As String
    ' & first, or the & of the other entities would be escaped again
    Text = Replace(Text, "&", "&amp;")
    Text = Replace(Text, "<", "&lt;")
    Text = Replace(Text, ">", "&gt;")
    Text = Replace(Text, """", "&quot;")
    Text = Replace(Text, "'", "&#39;")
    HtmlEscape = Text
End Function

'------------------------------------------------------------------
' Escapes text for an XML attribute value or element: as HtmlEscape,
' plus tabs and line breaks as character references (so attribute
' values keep them) and control characters XML forbids removed.
'------------------------------------------------------------------
Public Function XmlEscape(ByVal Text As String, Optional ByVal ForAttribute As Boolean = True) As String
    Dim i As Long
    Dim sResult As String

    sResult = HtmlEscape(Text)
    sResult = Replace(sResult, "&#39;", "&apos;")
    If ForAttribute Then
        sResult = Replace(sResult, vbTab, "&#9;")
        sResult = Replace(sResult, vbCr, "&#13;")
        sResult = Replace(sResult, vbLf, "&#10;")
    End If
    ' other characters below 32 are not allowed in XML 1.0 at all
    For i = 1 To 31
        Select Case i
        Case 9, 10, 13
        Case Else
            If InStr(sResult, Chr$(i)) > 0 Then sResult = Replace(sResult, Chr$(i), "")
        End Select
    Next i
    XmlEscape = sResult
End Function

'------------------------------------------------------------------
' Replaces HTML/XML entities by their characters: the named ones
' most used in practice, and every numeric one (&#233; &#xE9;).
' Unknown entities are left as they are.
'------------------------------------------------------------------
Public Function HtmlUnescape(ByVal Text As String) As String
    Dim sResult As String
    Dim lPos As Long
    Dim lAmp As Long
    Dim lSemi As Long
    Dim sName As String
    Dim sChar As String
    Dim sDigits As String
    Dim lCode As Long

    lPos = 1
    Do
        lAmp = InStr(lPos, Text, "&")
        If lAmp = 0 Then Exit Do
        sResult = sResult & Mid$(Text, lPos, lAmp - lPos)
        lSemi = InStr(lAmp, Text, ";")
        sChar = ""
        If lSemi > lAmp And lSemi - lAmp <= 10 Then
            sName = Mid$(Text, lAmp + 1, lSemi - lAmp - 1)
            If Left$(sName, 2) = "#x" Or Left$(sName, 2) = "#X" Then
                sDigits = Mid$(sName, 3)
                If Len(sDigits) > 0 And Len(sDigits) <= 4 And Not (sDigits Like "*[!0-9A-Fa-f]*") Then
                    ' "&H8000" and up read as negative Integers: mask back to 0..65535
                    sChar = ChrW$(CLng("&H" & sDigits) And &HFFFF&)
                End If
            ElseIf Left$(sName, 1) = "#" Then
                sDigits = Mid$(sName, 2)
                If Len(sDigits) > 0 And Len(sDigits) <= 5 And Not (sDigits Like "*[!0-9]*") Then
                    lCode = CLng(sDigits)
                    If lCode < 65536 Then sChar = ChrW$(lCode)
                End If
            Else
                Select Case sName
                Case "amp": sChar = "&"
                Case "lt": sChar = "<"
                Case "gt": sChar = ">"
                Case "quot": sChar = """"
                Case "apos": sChar = "'"
                Case "nbsp": sChar = ChrW$(160)
                Case "copy": sChar = ChrW$(169)
                Case "reg": sChar = ChrW$(174)
                Case "euro": sChar = ChrW$(8364)
                Case "pound": sChar = ChrW$(163)
                Case "deg": sChar = ChrW$(176)
                Case "hellip": sChar = ChrW$(8230)
                Case "ndash": sChar = ChrW$(8211)
                Case "mdash": sChar = ChrW$(8212)
                End Select
            End If
        End If
        If Len(sChar) > 0 Then
            sResult = sResult & sChar
            lPos = lSemi + 1
        Else
            sResult = sResult & "&"
            lPos = lAmp + 1
        End If
    Loop
    HtmlUnescape = sResult & Mid$(Text, lPos)
End Function

'------------------------------------------------------------------
' Turns plain text into an HTML fragment: escapes it, keeps runs of
' spaces, turns line breaks into <br> and blank lines into new
' paragraphs.
'------------------------------------------------------------------
Public Function TextToHtml(ByVal Text As String) As String
    Dim aParas() As String
    Dim i As Long

    Text = Replace(Replace(Text, vbCrLf, vbLf), vbCr, vbLf)
    Text = HtmlEscape(Text)
    ' a second space in a row would collapse in HTML
    Text = Replace(Text, "  ", " &nbsp;")
    aParas = Split(Text, vbLf & vbLf)
    For i = 0 To UBound(aParas)
        aParas(i) = "<p>" & Replace(aParas(i), vbLf, "<br>" & vbCrLf) & "</p>"
    Next i
    TextToHtml = Join(aParas, vbCrLf)
End Function

'------------------------------------------------------------------
' Returns the text of an HTML fragment: scripts, styles, comments
' and tags removed, <br> and block ends turned into line breaks,
' entities decoded and runs of white space collapsed.
'------------------------------------------------------------------
Public Function StripHtmlTags(ByVal Html As String) As String
    Dim sResult As String
    Dim lPos As Long
    Dim lOpen As Long
    Dim lClose As Long
    Dim sTag As String
    Dim sLower As String
    Dim lSkipTo As Long

    Html = Replace(Replace(Replace(Html, vbCrLf, " "), vbCr, " "), vbLf, " ")
    Html = Replace(Html, vbTab, " ")
    sLower = LCase$(Html)
    lPos = 1
    Do
        lOpen = InStr(lPos, Html, "<")
        If lOpen = 0 Then Exit Do
        sResult = sResult & Mid$(Html, lPos, lOpen - lPos)
        If Mid$(Html, lOpen, 4) = "<!--" Then
            lClose = InStr(lOpen + 4, Html, "-->")
            If lClose = 0 Then lClose = Len(Html) Else lClose = lClose + 2
        Else
            lClose = InStr(lOpen, Html, ">")
            If lClose = 0 Then lClose = Len(Html)
        End If
        sTag = Mid$(sLower, lOpen + 1, lClose - lOpen - 1)
        ' the contents of scripts and styles are not text
        If Left$(sTag, 6) = "script" Or Left$(sTag, 5) = "style" Then
            lSkipTo = InStr(lClose, sLower, "</" & IIf(Left$(sTag, 6) = "script", "script", "style"))
            If lSkipTo > 0 Then
                lClose = InStr(lSkipTo, Html, ">")
                If lClose = 0 Then lClose = Len(Html)
            End If
        ElseIf sTag Like "br*" Or sTag Like "/p*" Or sTag Like "/div*" Or sTag Like "/h#*" Or sTag Like "/li*" Or sTag Like "/tr*" Then
            sResult = sResult & vbCrLf
        ElseIf sTag Like "/td*" Or sTag Like "/th*" Then
            sResult = sResult & vbTab
        End If
        lPos = lClose + 1
    Loop
    sResult = HtmlUnescape(sResult & Mid$(Html, lPos))

    Do While InStr(sResult, "  ") > 0
        sResult = Replace(sResult, "  ", " ")
    Loop
    sResult = Replace(sResult, vbCrLf & " ", vbCrLf)
    sResult = Replace(sResult, " " & vbCrLf, vbCrLf)
    StripHtmlTags = Trim$(sResult)
End Function
