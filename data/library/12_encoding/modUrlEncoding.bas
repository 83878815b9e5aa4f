Attribute VB_Name = "modUrlEncoding"
'==================================================================
' modUrlEncoding
' Percent-encoding for URLs and form posts (UTF-8, as browsers and
' web servers expect), decoding it again, building query strings
' and reading one parameter from a URL.
' Needs modUtf8.
'==================================================================
Option Explicit

'------------------------------------------------------------------
' Percent-encodes text for use in a URL: letters, digits and - _ . ~
' stay, everything else becomes %XX of its UTF-8 bytes. SpaceAsPlus
' writes spaces as + (the form-post style).
'------------------------------------------------------------------
Public Function UrlEncode(ByVal Text As String, Optional ByVal SpaceAsPlus As Boolean = False) As String
    Dim aBytes() As Byte
    Dim aOut() As String
    Dim i As Long
    Dim lByte As Long

    If Len(Text) = 0 Then Exit Function
    aBytes = StringToCodePage(Text)
    ReDim aOut(0 To UBound(aBytes))
    For i = 0 To UBound(aBytes)
        lByte = aBytes(i)
        Select Case lByte
        Case 65 To 90, 97 To 122, 48 To 57, 45, 46, 95, 126   ' A-Z a-z 0-9 - . _ ~
            aOut(i) = Chr$(lByte)
        Case 32
            If SpaceAsPlus Then aOut(i) = "+" Else aOut(i) = "%20"
        Case Else
            aOut(i) = "%" & Right$("0" & Hex$(lByte), 2)
        End Select
    Next i
    UrlEncode = Join(aOut, "")
End Function

'------------------------------------------------------------------
' Decodes percent-encoded URL text (%XX sequences of UTF-8 bytes).
' PlusAsSpace turns + into a space, as in form posts and query
' strings. Malformed % sequences are kept as they are.
'------------------------------------------------------------------
Public Function UrlDecode(ByVal Text As String, Optional ByVal PlusAsSpace As Boolean = True) As String
    Dim aBytes() As Byte
    Dim aChar() As Byte
    Dim lOut As Long
    Dim i As Long
    Dim j As Long
    Dim sChar As String
    Dim sHex As String

    If Len(Text) = 0 Then Exit Function
    ' at most 4 UTF-8 bytes per character of the input
    ReDim aBytes(0 To Len(Text) * 4)
    i = 1
    Do While i <= Len(Text)
        sChar = Mid$(Text, i, 1)
        sHex = Mid$(Text, i + 1, 2)
        If sChar = "%" And sHex Like "[0-9A-Fa-f][0-9A-Fa-f]" Then
            aBytes(lOut) = CByte("&H" & sHex)
            lOut = lOut + 1
            i = i + 3
        Else
            If sChar = "+" And PlusAsSpace Then sChar = " "
            aChar = StringToCodePage(sChar)
            For j = 0 To UBound(aChar)
                aBytes(lOut) = aChar(j)
                lOut = lOut + 1
            Next j
            i = i + 1
        End If
    Loop
    ReDim Preserve aBytes(0 To lOut - 1)
    UrlDecode = CodePageToString(aBytes)
End Function

'------------------------------------------------------------------
' Builds "name1=value1&name2=value2" from parallel arrays of names
' and values, encoding both.
'------------------------------------------------------------------
Public Function MakeQueryString(Names As Variant, Values As Variant) As String
    Dim aPairs() As String
    Dim i As Long
    Dim lOffset As Long

    If UBound(Names) < LBound(Names) Then Exit Function
    lOffset = LBound(Values) - LBound(Names)
    ReDim aPairs(LBound(Names) To UBound(Names))
    For i = LBound(Names) To UBound(Names)
        If IsNull(Values(i + lOffset)) Then
            aPairs(i) = UrlEncode(CStr(Names(i)), True) & "="
        Else
            aPairs(i) = UrlEncode(CStr(Names(i)), True) & "=" & UrlEncode(CStr(Values(i + lOffset)), True)
        End If
    Next i
    MakeQueryString = Join(aPairs, "&")
End Function

'------------------------------------------------------------------
' Returns the decoded value of one parameter of a URL or query
' string ("" if it is not there). The name is compared without
' regard to case.
'------------------------------------------------------------------
Public Function GetQueryParam(ByVal Url As String, ByVal Name As String) As String
    Dim aPairs() As String
    Dim lPos As Long
    Dim i As Long
    Dim lEq As Long
    Dim sKey As String

    ' only the part between ? and # holds parameters
    lPos = InStr(Url, "#")
    If lPos > 0 Then Url = Left$(Url, lPos - 1)
    lPos = InStr(Url, "?")
    If lPos > 0 Then Url = Mid$(Url, lPos + 1)

    aPairs = Split(Url, "&")
    For i = 0 To UBound(aPairs)
        lEq = InStr(aPairs(i), "=")
        If lEq > 0 Then sKey = Left$(aPairs(i), lEq - 1) Else sKey = aPairs(i)
        If StrComp(UrlDecode(sKey), Name, vbTextCompare) = 0 Then
            If lEq > 0 Then GetQueryParam = UrlDecode(Mid$(aPairs(i), lEq + 1))
            Exit Function
        End If
    Next i
End Function
