Attribute VB_Name = "modUrl"
'==================================================================
' modUrl
' Taking web addresses apart and putting them together: percent-
' encoding (UTF-8), query strings, resolving relative links, and
' mailto: links for a new e-mail in the user's mail program.
' Needs modShellExec (OpenWebPage) for OpenMailDraft only.
'==================================================================
Option Explicit

Private Declare Function WideCharToMultiByte Lib "kernel32" (ByVal CodePage As Long, ByVal dwFlags As Long, ByVal lpWideCharStr As Long, ByVal cchWideChar As Long, ByRef lpMultiByteStr As Any, ByVal cchMultiByte As Long, ByVal lpDefaultChar As Long, ByVal lpUsedDefaultChar As Long) As Long
Private Declare Function MultiByteToWideChar Lib "kernel32" (ByVal CodePage As Long, ByVal dwFlags As Long, ByRef lpMultiByteStr As Any, ByVal cchMultiByte As Long, ByVal lpWideCharStr As Long, ByVal cchWideChar As Long) As Long

Private Const CP_UTF8 As Long = 65001

'------------------------------------------------------------------
' The UTF-8 bytes of Text, in a zero-based Byte array. Text must
' not be empty.
'------------------------------------------------------------------
Public Function TextToUtf8Bytes(ByVal Text As String) As Byte()
    Dim aBytes() As Byte
    Dim lSize As Long

    lSize = WideCharToMultiByte(CP_UTF8, 0&, StrPtr(Text), Len(Text), ByVal 0&, 0&, 0&, 0&)
    ReDim aBytes(0 To lSize - 1)
    WideCharToMultiByte CP_UTF8, 0&, StrPtr(Text), Len(Text), aBytes(0), lSize, 0&, 0&
    TextToUtf8Bytes = aBytes
End Function

'------------------------------------------------------------------
' Text from the first Count bytes of a UTF-8 Byte array (which
' must start at index 0).
'------------------------------------------------------------------
Public Function TextFromUtf8Bytes(ByRef Bytes() As Byte, ByVal Count As Long) As String
    Dim sText As String
    Dim lChars As Long

    If Count <= 0 Then Exit Function
    lChars = MultiByteToWideChar(CP_UTF8, 0&, Bytes(0), Count, 0&, 0&)
    sText = String$(lChars, vbNullChar)
    MultiByteToWideChar CP_UTF8, 0&, Bytes(0), Count, StrPtr(sText), lChars
    TextFromUtf8Bytes = sText
End Function

'------------------------------------------------------------------
' Percent-encodes text for one part of a URL (a query value, a
' path segment): everything except A-Z a-z 0-9 - . _ ~ becomes %XX
' of its UTF-8 bytes. SpaceAsPlus: "+" for spaces, as HTML forms do.
'------------------------------------------------------------------
Public Function UrlEncodeComponent(ByVal Text As String, Optional ByVal SpaceAsPlus As Boolean = False) As String
    Dim aBytes() As Byte
    Dim i As Long
    Dim sOut As String

    If Len(Text) = 0 Then Exit Function
    aBytes = TextToUtf8Bytes(Text)
    For i = 0 To UBound(aBytes)
        Select Case aBytes(i)
            Case 48 To 57, 65 To 90, 97 To 122, 45, 46, 95, 126
                sOut = sOut & Chr$(aBytes(i))
            Case 32
                If SpaceAsPlus Then sOut = sOut & "+" Else sOut = sOut & "%20"
            Case Else
                sOut = sOut & "%" & Right$("0" & Hex$(aBytes(i)), 2)
        End Select
    Next i
    UrlEncodeComponent = sOut
End Function

'------------------------------------------------------------------
' Decodes %XX sequences (as UTF-8) and "+" signs back into text.
' A "%" not followed by two hex digits is kept as it is.
'------------------------------------------------------------------
Public Function UrlDecodeComponent(ByVal Text As String) As String
    Dim aBytes() As Byte
    Dim aChar() As Byte
    Dim lCount As Long
    Dim lPos As Long
    Dim j As Long
    Dim sCh As String
    Dim bDone As Boolean

    If Len(Text) = 0 Then Exit Function
    ' no character needs more than three UTF-8 bytes
    ReDim aBytes(0 To Len(Text) * 3 - 1)
    lPos = 1
    Do While lPos <= Len(Text)
        sCh = Mid$(Text, lPos, 1)
        bDone = False
        If sCh = "%" Then
            If Mid$(Text, lPos + 1, 2) Like "[0-9A-Fa-f][0-9A-Fa-f]" Then
                aBytes(lCount) = CByte("&H" & Mid$(Text, lPos + 1, 2))
                lCount = lCount + 1
                lPos = lPos + 3
                bDone = True
            End If
        ElseIf sCh = "+" Then
            aBytes(lCount) = 32
            lCount = lCount + 1
            lPos = lPos + 1
            bDone = True
        End If
        If Not bDone Then
            aChar = TextToUtf8Bytes(sCh)
            For j = 0 To UBound(aChar)
                aBytes(lCount) = aChar(j)
                lCount = lCount + 1
            Next j
            lPos = lPos + 1
        End If
    Loop
    UrlDecodeComponent = TextFromUtf8Bytes(aBytes, lCount)
End Function

'------------------------------------------------------------------
' Splits "scheme://user@host:port/path?query#fragment" into its
' parts. Port is filled in for http, https and ftp when the URL
' names none. Returns False if Url has no scheme or host.
'------------------------------------------------------------------
Public Function UrlSplit(ByVal Url As String, ByRef Scheme As String, ByRef Host As String, ByRef Port As Long, ByRef Path As String, Optional ByRef Query As String, Optional ByRef Fragment As String) As Boolean
    Dim lPos As Long
    Dim sRest As String
    Dim sAuthority As String

    Scheme = ""
    Host = ""
    Port = 0
    Path = ""
    Query = ""
    Fragment = ""

    lPos = InStr(Url, "://")
    If lPos < 2 Then Exit Function
    Scheme = LCase$(Left$(Url, lPos - 1))
    sRest = Mid$(Url, lPos + 3)

    lPos = InStr(sRest, "#")
    If lPos > 0 Then
        Fragment = Mid$(sRest, lPos + 1)
        sRest = Left$(sRest, lPos - 1)
    End If
    lPos = InStr(sRest, "?")
    If lPos > 0 Then
        Query = Mid$(sRest, lPos + 1)
        sRest = Left$(sRest, lPos - 1)
    End If
    lPos = InStr(sRest, "/")
    If lPos > 0 Then
        sAuthority = Left$(sRest, lPos - 1)
        Path = Mid$(sRest, lPos)
    Else
        sAuthority = sRest
        Path = "/"
    End If

    ' user name and password are not returned
    lPos = InStrRev(sAuthority, "@")
    If lPos > 0 Then sAuthority = Mid$(sAuthority, lPos + 1)
    ' a colon inside [...] belongs to an IPv6 address, not to the port
    lPos = InStrRev(sAuthority, ":")
    If lPos > 0 And InStr(sAuthority, "]") < lPos Then
        Port = CLng(Val(Mid$(sAuthority, lPos + 1)))
        Host = Left$(sAuthority, lPos - 1)
    Else
        Host = sAuthority
        Select Case Scheme
            Case "http": Port = 80
            Case "https": Port = 443
            Case "ftp": Port = 21
        End Select
    End If
    UrlSplit = (Len(Host) > 0)
End Function

'------------------------------------------------------------------
' Removes "." and ".." segments from a URL path, keeping any ?query
' or #fragment that follows. ".." never climbs above the root.
'------------------------------------------------------------------
Private Function RemoveDotSegments(ByVal Path As String) As String
    Dim aIn() As String
    Dim aOut() As String
    Dim lOut As Long
    Dim lPos As Long
    Dim i As Long
    Dim sTail As String

    lPos = InStr(Path, "?")
    If lPos = 0 Then lPos = InStr(Path, "#")
    If lPos > 0 Then
        sTail = Mid$(Path, lPos)
        Path = Left$(Path, lPos - 1)
    End If

    aIn = Split(Path, "/")
    ReDim aOut(0 To UBound(aIn) + 1)
    For i = 0 To UBound(aIn)
        Select Case aIn(i)
            Case "."
            Case ".."
                ' aOut(0) is the empty text before the leading slash
                If lOut > 1 Then lOut = lOut - 1
            Case Else
                aOut(lOut) = aIn(i)
                lOut = lOut + 1
        End Select
    Next i
    ' a path ending in . or .. names a folder: keep its trailing slash
    If aIn(UBound(aIn)) = "." Or aIn(UBound(aIn)) = ".." Then
        aOut(lOut) = ""
        lOut = lOut + 1
    End If
    ReDim Preserve aOut(0 To lOut - 1)
    RemoveDotSegments = Join(aOut, "/") & sTail
End Function

'------------------------------------------------------------------
' Resolves a link found on the page BaseUrl, as a browser does:
' UrlCombine("http://a.com/docs/x.html", "../img/p.png") gives
' "http://a.com/img/p.png". Absolute links are returned unchanged.
'------------------------------------------------------------------
Public Function UrlCombine(ByVal BaseUrl As String, ByVal Relative As String) As String
    Dim lStart As Long
    Dim lEnd As Long
    Dim lPos As Long
    Dim sRoot As String
    Dim sPath As String

    lStart = InStr(BaseUrl, "://")
    If lStart = 0 Or InStr(Relative, "://") > 0 Or InStr(1, Relative, "mailto:", vbTextCompare) = 1 Then
        UrlCombine = Relative
        Exit Function
    End If

    ' root = scheme://host[:port]; sPath = the path without query and fragment
    lEnd = Len(BaseUrl) + 1
    For lPos = lStart + 3 To Len(BaseUrl)
        If InStr("/?#", Mid$(BaseUrl, lPos, 1)) > 0 Then
            lEnd = lPos
            Exit For
        End If
    Next lPos
    sRoot = Left$(BaseUrl, lEnd - 1)
    sPath = Mid$(BaseUrl, lEnd)
    lPos = InStr(sPath, "#")
    If lPos > 0 Then sPath = Left$(sPath, lPos - 1)

    If Len(Relative) = 0 Then
        UrlCombine = sRoot & sPath
    ElseIf Left$(Relative, 2) = "//" Then
        UrlCombine = Left$(BaseUrl, lStart) & Relative
    ElseIf Left$(Relative, 1) = "#" Then
        UrlCombine = sRoot & sPath & Relative
    Else
        lPos = InStr(sPath, "?")
        If lPos > 0 Then sPath = Left$(sPath, lPos - 1)
        If Len(sPath) = 0 Then sPath = "/"
        If Left$(Relative, 1) = "?" Then
            UrlCombine = sRoot & sPath & Relative
        ElseIf Left$(Relative, 1) = "/" Then
            UrlCombine = sRoot & RemoveDotSegments(Relative)
        Else
            ' relative to the folder of the base page
            UrlCombine = sRoot & RemoveDotSegments(Left$(sPath, InStrRev(sPath, "/")) & Relative)
        End If
    End If
End Function

'------------------------------------------------------------------
' Builds "name=value&name=value" from pairs of arguments, encoding
' both: BuildQueryString("q", "fish & chips", "page", 2).
'------------------------------------------------------------------
Public Function BuildQueryString(ParamArray NamesAndValues() As Variant) As String
    Dim i As Long
    Dim sOut As String

    For i = LBound(NamesAndValues) To UBound(NamesAndValues) - 1 Step 2
        If Len(sOut) > 0 Then sOut = sOut & "&"
        sOut = sOut & UrlEncodeComponent(CStr(NamesAndValues(i)), True) & "=" & UrlEncodeComponent(CStr(NamesAndValues(i + 1)), True)
    Next i
    BuildQueryString = sOut
End Function

'------------------------------------------------------------------
' A mailto: link that opens a new e-mail with the address, subject,
' body and copy address filled in. Line breaks in Body are kept.
'------------------------------------------------------------------
Public Function MailtoLink(ByVal ToAddress As String, Optional ByVal Subject As String = "", Optional ByVal Body As String = "", Optional ByVal CcAddress As String = "") As String
    Dim sLink As String
    Dim sSep As String

    sLink = "mailto:" & ToAddress
    sSep = "?"
    If Len(CcAddress) > 0 Then
        sLink = sLink & sSep & "cc=" & UrlEncodeComponent(CcAddress)
        sSep = "&"
    End If
    If Len(Subject) > 0 Then
        sLink = sLink & sSep & "subject=" & UrlEncodeComponent(Subject)
        sSep = "&"
    End If
    If Len(Body) > 0 Then
        ' mail programs want %20 for spaces, never "+"
        sLink = sLink & sSep & "body=" & UrlEncodeComponent(Body)
    End If
    MailtoLink = sLink
End Function

'------------------------------------------------------------------
' Opens a new, unsent e-mail in the user's mail program. Returns
' True if a mail program accepted it.
'------------------------------------------------------------------
Public Function OpenMailDraft(ByVal ToAddress As String, Optional ByVal Subject As String = "", Optional ByVal Body As String = "") As Boolean
    OpenMailDraft = OpenWebPage(MailtoLink(ToAddress, Subject, Body))
End Function
