Attribute VB_Name = "modQuotedPrintable"
'==================================================================
' modQuotedPrintable
' Quoted-printable encoding (mostly readable text with =XX for the
' bytes that are not) and MIME encoded words for e-mail headers,
' as needed when writing or reading mail with your own code.
' Needs modUtf8 and modBase64.
'==================================================================
Option Explicit

'------------------------------------------------------------------
' Encodes text as quoted-printable over its UTF-8 bytes (or ANSI
' bytes when Utf8 is False). Line breaks stay line breaks; lines are
' kept under 76 characters with soft breaks ("=" at the end).
'------------------------------------------------------------------
Public Function QuotedPrintableEncode(ByVal Text As String, Optional ByVal Utf8 As Boolean = True) As String
    Dim aBytes() As Byte
    Dim sOut As String
    Dim sLine As String
    Dim sPiece As String
    Dim i As Long
    Dim lLast As Long
    Dim lByte As Long

    Text = Replace(Replace(Text, vbCrLf, vbLf), vbCr, vbLf)
    If Len(Text) = 0 Then Exit Function
    If Utf8 Then aBytes = StringToCodePage(Text) Else aBytes = StrConv(Text, vbFromUnicode)
    lLast = UBound(aBytes)

    For i = 0 To lLast
        lByte = aBytes(i)
        If lByte = 10 Then
            ' a space or tab right before a line break must be encoded
            If Right$(sLine, 1) = " " Then sLine = Left$(sLine, Len(sLine) - 1) & "=20"
            If Right$(sLine, 1) = vbTab Then sLine = Left$(sLine, Len(sLine) - 1) & "=09"
            sOut = sOut & sLine & vbCrLf
            sLine = ""
        Else
            If (lByte >= 33 And lByte <= 126 And lByte <> 61) Or lByte = 32 Or lByte = 9 Then
                sPiece = Chr$(lByte)
            Else
                sPiece = "=" & Right$("0" & Hex$(lByte), 2)
            End If
            If Len(sLine) + Len(sPiece) > 75 Then
                sOut = sOut & sLine & "=" & vbCrLf       ' soft line break
                sLine = ""
            End If
            sLine = sLine & sPiece
        End If
    Next i
    If Right$(sLine, 1) = " " Then sLine = Left$(sLine, Len(sLine) - 1) & "=20"
    If Right$(sLine, 1) = vbTab Then sLine = Left$(sLine, Len(sLine) - 1) & "=09"
    QuotedPrintableEncode = sOut & sLine
End Function

'------------------------------------------------------------------
' Decodes quoted-printable text (UTF-8 unless Utf8 is False): =XX
' becomes the byte, "=" at a line end joins the lines.
'------------------------------------------------------------------
Public Function QuotedPrintableDecode(ByVal Encoded As String, Optional ByVal Utf8 As Boolean = True) As String
    Dim aBytes() As Byte
    Dim lOut As Long
    Dim i As Long
    Dim sChar As String
    Dim sHex As String

    Encoded = Replace(Encoded, "=" & vbCrLf, "")
    Encoded = Replace(Encoded, "=" & vbLf, "")
    If Len(Encoded) = 0 Then Exit Function
    ReDim aBytes(0 To Len(Encoded) * 2)

    i = 1
    Do While i <= Len(Encoded)
        sChar = Mid$(Encoded, i, 1)
        sHex = Mid$(Encoded, i + 1, 2)
        If sChar = "=" And sHex Like "[0-9A-Fa-f][0-9A-Fa-f]" Then
            aBytes(lOut) = CByte("&H" & sHex)
            lOut = lOut + 1
            i = i + 3
        Else
            ' plain characters are ASCII; AscB of the ANSI form covers stray others
            aBytes(lOut) = AscB(StrConv(sChar, vbFromUnicode))
            lOut = lOut + 1
            i = i + 1
        End If
    Loop
    ReDim Preserve aBytes(0 To lOut - 1)
    If Utf8 Then
        QuotedPrintableDecode = CodePageToString(aBytes)
    Else
        QuotedPrintableDecode = StrConv(aBytes, vbUnicode)
    End If
End Function

'------------------------------------------------------------------
' Encodes a header value such as a subject or a name with accents
' as MIME encoded words, =?UTF-8?B?...?=. Long values are split into
' several words on folded lines, each under the 75-character limit.
' Plain ASCII is returned unchanged, as it needs no encoding.
'------------------------------------------------------------------
Public Function MimeEncodeHeader(ByVal Text As String) As String
    Dim i As Long
    Dim bPlain As Boolean
    Dim aBytes() As Byte
    Dim sChunk As String
    Dim sChar As String
    Dim sResult As String

    bPlain = True
    For i = 1 To Len(Text)
        If AscW(Mid$(Text, i, 1)) < 32 Or AscW(Mid$(Text, i, 1)) > 126 Then
            bPlain = False
            Exit For
        End If
    Next i
    If bPlain Then
        MimeEncodeHeader = Text
        Exit Function
    End If

    ' 45 bytes make 60 Base64 characters: with the frame that stays under 75;
    ' whole characters only, so no UTF-8 sequence is split between words
    For i = 1 To Len(Text) + 1
        sChar = Mid$(Text, i, 1)
        If Len(sChunk) > 0 Then
            aBytes = StringToCodePage(sChunk & sChar)
            If UBound(aBytes) + 1 > 45 Or Len(sChar) = 0 Then
                aBytes = StringToCodePage(sChunk)
                If Len(sResult) > 0 Then sResult = sResult & vbCrLf & " "
                sResult = sResult & "=?UTF-8?B?" & Base64EncodeBytes(aBytes) & "?="
                sChunk = ""
            End If
        End If
        sChunk = sChunk & sChar
    Next i
    MimeEncodeHeader = sResult
End Function
