Attribute VB_Name = "modBase64"
'==================================================================
' modBase64
' Base64 encoding and decoding in pure VB, for bytes and for text
' (as UTF-8), including the URL-safe variant used in web tokens.
' Base64 carries binary data through channels made for text:
' e-mail attachments, XML and JSON, HTTP basic authentication.
' Needs modUtf8 for the text functions.
'==================================================================
Option Explicit

Private Const BASE64_CHARS As String = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"

'------------------------------------------------------------------
' Encodes a Byte array as Base64. LineLength > 0 breaks the output
' into lines of that many characters (76 for MIME e-mail), rounded
' down to a multiple of 4 so that no group of four is split.
'------------------------------------------------------------------
Public Function Base64EncodeBytes(Bytes() As Byte, Optional ByVal LineLength As Long = 0) As String
    Dim aOut() As Byte
    Dim aMap() As Byte
    Dim lFirst As Long
    Dim lCount As Long
    Dim lOut As Long
    Dim lOutLen As Long
    Dim lLineChars As Long
    Dim i As Long
    Dim lTriple As Long
    Dim lRemain As Long

    On Error Resume Next
    lFirst = LBound(Bytes)
    lCount = UBound(Bytes) - lFirst + 1
    If Err.Number <> 0 Then lCount = 0
    On Error GoTo 0
    If lCount <= 0 Then Exit Function

    If LineLength > 0 Then
        LineLength = (LineLength \ 4) * 4
        If LineLength = 0 Then LineLength = 4
    End If
    aMap = StrConv(BASE64_CHARS, vbFromUnicode)
    lOutLen = ((lCount + 2) \ 3) * 4
    If LineLength > 0 Then lOutLen = lOutLen + ((lOutLen - 1) \ LineLength) * 2
    ReDim aOut(0 To lOutLen - 1)

    For i = lFirst To lFirst + lCount - 1 Step 3
        lRemain = lFirst + lCount - i
        lTriple = CLng(Bytes(i)) * &H10000
        If lRemain > 1 Then lTriple = lTriple + CLng(Bytes(i + 1)) * &H100&
        If lRemain > 2 Then lTriple = lTriple + Bytes(i + 2)

        If LineLength > 0 And lLineChars >= LineLength Then
            aOut(lOut) = 13: aOut(lOut + 1) = 10
            lOut = lOut + 2
            lLineChars = 0
        End If
        aOut(lOut) = aMap(lTriple \ &H40000)
        aOut(lOut + 1) = aMap((lTriple \ &H1000&) And &H3F)
        If lRemain > 1 Then aOut(lOut + 2) = aMap((lTriple \ &H40) And &H3F) Else aOut(lOut + 2) = 61   ' =
        If lRemain > 2 Then aOut(lOut + 3) = aMap(lTriple And &H3F) Else aOut(lOut + 3) = 61
        lOut = lOut + 4
        lLineChars = lLineChars + 4
    Next i
    Base64EncodeBytes = StrConv(aOut, vbUnicode)
End Function

'------------------------------------------------------------------
' Decodes Base64 text into a Byte array. Line breaks and spaces are
' skipped, padding is optional, and the URL-safe letters - and _
' are accepted too. Raises error 5 on any other character.
'------------------------------------------------------------------
Public Function Base64DecodeBytes(ByVal Text As String) As Byte()
    Dim aIn() As Byte
    Dim aOut() As Byte
    Dim aValue(0 To 255) As Integer
    Dim i As Long
    Dim lOut As Long
    Dim lBits As Long
    Dim lBitCount As Long
    Dim iValue As Integer

    For i = 0 To 255
        aValue(i) = -1
    Next i
    For i = 1 To 64
        aValue(Asc(Mid$(BASE64_CHARS, i, 1))) = i - 1
    Next i
    aValue(Asc("-")) = 62
    aValue(Asc("_")) = 63

    aIn = StrConv(Text, vbFromUnicode)
    If Len(Text) = 0 Then
        Base64DecodeBytes = aIn     ' empty array
        Exit Function
    End If
    ReDim aOut(0 To (Len(Text) * 3) \ 4 + 2)

    For i = 0 To UBound(aIn)
        Select Case aIn(i)
        Case 13, 10, 32, 9
            ' white space between lines
        Case 61
            Exit For        ' "=": padding, the data has ended
        Case Else
            iValue = aValue(aIn(i))
            If iValue < 0 Then Err.Raise 5, "modBase64.Base64DecodeBytes", "Not a Base64 character at position " & (i + 1)
            ' collect 6 bits at a time; give out a byte whenever 8 are there
            lBits = (lBits * 64 + iValue) And &HFFFF&
            lBitCount = lBitCount + 6
            If lBitCount >= 8 Then
                lBitCount = lBitCount - 8
                aOut(lOut) = (lBits \ (2 ^ lBitCount)) And &HFF
                lOut = lOut + 1
            End If
        End Select
    Next i

    If lOut = 0 Then
        aOut = ""
    Else
        ReDim Preserve aOut(0 To lOut - 1)
    End If
    Base64DecodeBytes = aOut
End Function

'------------------------------------------------------------------
' Encodes text as Base64 of its UTF-8 bytes.
'------------------------------------------------------------------
Public Function Base64EncodeText(ByVal Text As String) As String
    Dim aBytes() As Byte

    aBytes = StringToCodePage(Text)
    Base64EncodeText = Base64EncodeBytes(aBytes)
End Function

'------------------------------------------------------------------
' Decodes Base64 that holds UTF-8 text back to a string.
'------------------------------------------------------------------
Public Function Base64DecodeText(ByVal Base64 As String) As String
    Dim aBytes() As Byte

    aBytes = Base64DecodeBytes(Base64)
    Base64DecodeText = CodePageToString(aBytes)
End Function

'------------------------------------------------------------------
' The URL- and file-name-safe form of Base64: - and _ instead of
' + and /, and no = padding.
'------------------------------------------------------------------
Public Function Base64UrlEncode(Bytes() As Byte) As String
    Dim sResult As String

    sResult = Base64EncodeBytes(Bytes)
    sResult = Replace(Replace(sResult, "+", "-"), "/", "_")
    Do While Right$(sResult, 1) = "="
        sResult = Left$(sResult, Len(sResult) - 1)
    Loop
    Base64UrlEncode = sResult
End Function

'------------------------------------------------------------------
' Base64-encodes a whole file, e.g. to embed it in XML or an e-mail.
'------------------------------------------------------------------
Public Function Base64EncodeFile(ByVal FileName As String, Optional ByVal LineLength As Long = 76) As String
    Dim iFile As Integer
    Dim aBytes() As Byte
    Dim lSize As Long

    iFile = FreeFile
    Open FileName For Binary Access Read As #iFile
    lSize = LOF(iFile)
    If lSize > 0 Then
        ReDim aBytes(0 To lSize - 1)
        Get #iFile, , aBytes
    End If
    Close #iFile
    If lSize > 0 Then Base64EncodeFile = Base64EncodeBytes(aBytes, LineLength)
End Function
