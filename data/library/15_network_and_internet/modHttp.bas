Attribute VB_Name = "modHttp"
'==================================================================
' modHttp
' HTTP GET, POST and HEAD requests through WinInet, the library
' Internet Explorer uses: proxy settings, https and cookies work as
' they do in the browser. No controls or references are needed.
' Needs modUrl (UrlSplit, TextFromUtf8Bytes) and modFiles (FileExists).
'==================================================================
Option Explicit

Private Declare Function InternetOpen Lib "wininet.dll" Alias "InternetOpenA" (ByVal sAgent As String, ByVal lAccessType As Long, ByVal sProxyName As String, ByVal sProxyBypass As String, ByVal lFlags As Long) As Long
Private Declare Function InternetConnect Lib "wininet.dll" Alias "InternetConnectA" (ByVal hInternetSession As Long, ByVal sServerName As String, ByVal nServerPort As Integer, ByVal sUserName As String, ByVal sPassword As String, ByVal lService As Long, ByVal lFlags As Long, ByVal lContext As Long) As Long
Private Declare Function HttpOpenRequest Lib "wininet.dll" Alias "HttpOpenRequestA" (ByVal hHttpSession As Long, ByVal sVerb As String, ByVal sObjectName As String, ByVal sVersion As String, ByVal sReferer As String, ByVal lplpszAcceptTypes As Long, ByVal lFlags As Long, ByVal lContext As Long) As Long
Private Declare Function HttpSendRequest Lib "wininet.dll" Alias "HttpSendRequestA" (ByVal hHttpRequest As Long, ByVal sHeaders As String, ByVal lHeadersLength As Long, ByVal sOptional As String, ByVal lOptionalLength As Long) As Long
Private Declare Function HttpQueryInfo Lib "wininet.dll" Alias "HttpQueryInfoA" (ByVal hHttpRequest As Long, ByVal lInfoLevel As Long, ByRef sBuffer As Any, ByRef lBufferLength As Long, ByRef lIndex As Long) As Long
Private Declare Function InternetReadFile Lib "wininet.dll" (ByVal hFile As Long, ByRef Buffer As Byte, ByVal lNumBytesToRead As Long, ByRef lNumberOfBytesRead As Long) As Long
Private Declare Function InternetCloseHandle Lib "wininet.dll" (ByVal hInet As Long) As Long
Private Declare Sub CopyMemory Lib "kernel32" Alias "RtlMoveMemory" (Destination As Any, Source As Any, ByVal Length As Long)

Private Const INTERNET_OPEN_TYPE_PRECONFIG As Long = 0
Private Const INTERNET_SERVICE_HTTP As Long = 3
Private Const INTERNET_FLAG_RELOAD As Long = &H80000000
Private Const INTERNET_FLAG_NO_CACHE_WRITE As Long = &H4000000
Private Const INTERNET_FLAG_KEEP_CONNECTION As Long = &H400000
Private Const INTERNET_FLAG_SECURE As Long = &H800000
Private Const HTTP_QUERY_STATUS_CODE As Long = 19
Private Const HTTP_QUERY_FLAG_NUMBER As Long = &H20000000
Private Const READ_CHUNK As Long = 8192

'------------------------------------------------------------------
' Closes whichever of the three WinInet handles are open and sets
' them to 0.
'------------------------------------------------------------------
Private Sub CloseHttpHandles(ByRef hRequest As Long, ByRef hConnect As Long, ByRef hNet As Long)
    If hRequest <> 0 Then InternetCloseHandle hRequest
    If hConnect <> 0 Then InternetCloseHandle hConnect
    If hNet <> 0 Then InternetCloseHandle hNet
    hRequest = 0
    hConnect = 0
    hNet = 0
End Sub

'------------------------------------------------------------------
' Connects, sends one request and returns the request handle; the
' response is then ready to be read. Raises an error (with all
' handles closed) if the server cannot be reached.
'------------------------------------------------------------------
Private Function OpenHttpRequest(ByVal Verb As String, ByVal Url As String, ByVal Headers As String, ByVal Body As String, ByRef hNet As Long, ByRef hConnect As Long) As Long
    Dim sScheme As String
    Dim sHost As String
    Dim lPort As Long
    Dim iPort As Integer
    Dim sPath As String
    Dim sQuery As String
    Dim lFlags As Long
    Dim hRequest As Long
    Dim lError As Long

    If Not UrlSplit(Url, sScheme, sHost, lPort, sPath, sQuery) Then
        Err.Raise vbObjectError + 1501, "modHttp", "Not a valid web address: " & Url
    End If
    If Len(sQuery) > 0 Then sPath = sPath & "?" & sQuery
    ' the port is an unsigned 16-bit number
    If lPort > 32767 Then iPort = CInt(lPort - 65536) Else iPort = CInt(lPort)

    hNet = InternetOpen(App.EXEName, INTERNET_OPEN_TYPE_PRECONFIG, vbNullString, vbNullString, 0&)
    If hNet = 0 Then GoTo Failed
    hConnect = InternetConnect(hNet, sHost, iPort, vbNullString, vbNullString, INTERNET_SERVICE_HTTP, 0&, 0&)
    If hConnect = 0 Then GoTo Failed
    lFlags = INTERNET_FLAG_RELOAD Or INTERNET_FLAG_NO_CACHE_WRITE Or INTERNET_FLAG_KEEP_CONNECTION
    If sScheme = "https" Then lFlags = lFlags Or INTERNET_FLAG_SECURE
    hRequest = HttpOpenRequest(hConnect, Verb, sPath, vbNullString, vbNullString, 0&, lFlags, 0&)
    If hRequest = 0 Then GoTo Failed
    If Len(Headers) = 0 Then Headers = vbNullString
    ' the body goes out as ANSI bytes: its length is counted in bytes
    If HttpSendRequest(hRequest, Headers, Len(Headers), Body, LenB(StrConv(Body, vbFromUnicode))) = 0 Then GoTo Failed
    OpenHttpRequest = hRequest
    Exit Function

Failed:
    lError = Err.LastDllError
    CloseHttpHandles hRequest, hConnect, hNet
    Err.Raise vbObjectError + 1502, "modHttp", "The request to " & Url & " failed (WinInet error " & lError & ")."
End Function

'------------------------------------------------------------------
' The HTTP status code of an answered request (200, 404...).
'------------------------------------------------------------------
Private Function HttpStatusOf(ByVal hRequest As Long) As Long
    Dim lStatus As Long
    Dim lSize As Long
    Dim lIndex As Long

    lSize = 4
    If HttpQueryInfo(hRequest, HTTP_QUERY_STATUS_CODE Or HTTP_QUERY_FLAG_NUMBER, lStatus, lSize, lIndex) <> 0 Then
        HttpStatusOf = lStatus
    End If
End Function

'------------------------------------------------------------------
' Reads the whole response body. Count receives the number of
' bytes; the array may be longer than that.
'------------------------------------------------------------------
Private Function ReadResponseBytes(ByVal hRequest As Long, ByRef Count As Long) As Byte()
    Dim aAll() As Byte
    Dim aChunk(0 To READ_CHUNK - 1) As Byte
    Dim lRead As Long
    Dim lError As Long

    Count = 0
    ReDim aAll(0 To 8 * READ_CHUNK - 1)
    Do
        If InternetReadFile(hRequest, aChunk(0), READ_CHUNK, lRead) = 0 Then
            lError = Err.LastDllError
            Err.Raise vbObjectError + 1503, "modHttp", "Reading the answer failed (WinInet error " & lError & ")."
        End If
        If lRead = 0 Then Exit Do
        If Count + lRead > UBound(aAll) + 1 Then ReDim Preserve aAll(0 To 2 * (UBound(aAll) + 1) - 1)
        CopyMemory aAll(Count), aChunk(0), lRead
        Count = Count + lRead
    Loop
    ReadResponseBytes = aAll
End Function

'------------------------------------------------------------------
' Downloads a web page or any text resource and returns it as a
' string. StatusCode receives the HTTP status (200 = OK). AsUtf8:
' decode the bytes as UTF-8 (most web pages) instead of ANSI.
'------------------------------------------------------------------
Public Function HttpGetText(ByVal Url As String, Optional ByRef StatusCode As Long, Optional ByVal AsUtf8 As Boolean = True) As String
    Dim hNet As Long
    Dim hConnect As Long
    Dim hRequest As Long
    Dim aBytes() As Byte
    Dim lCount As Long
    Dim lErrNumber As Long
    Dim sErrText As String

    On Error GoTo Failed
    hRequest = OpenHttpRequest("GET", Url, "", "", hNet, hConnect)
    StatusCode = HttpStatusOf(hRequest)
    aBytes = ReadResponseBytes(hRequest, lCount)
    CloseHttpHandles hRequest, hConnect, hNet
    If lCount = 0 Then Exit Function
    If AsUtf8 Then
        HttpGetText = TextFromUtf8Bytes(aBytes, lCount)
    Else
        ReDim Preserve aBytes(0 To lCount - 1)
        HttpGetText = StrConv(aBytes, vbUnicode)
    End If
    Exit Function

Failed:
    lErrNumber = Err.Number
    sErrText = Err.Description
    CloseHttpHandles hRequest, hConnect, hNet
    Err.Raise lErrNumber, "modHttp.HttpGetText", sErrText
End Function

'------------------------------------------------------------------
' Downloads a file of any kind to FileName and returns the HTTP
' status. The file is written only when the status is 2xx, through
' a temporary ".part" file, so a failed download never leaves a
' half-written or overwritten file behind.
'------------------------------------------------------------------
Public Function HttpGetToFile(ByVal Url As String, ByVal FileName As String) As Long
    Dim hNet As Long
    Dim hConnect As Long
    Dim hRequest As Long
    Dim aBytes() As Byte
    Dim lCount As Long
    Dim lStatus As Long
    Dim iFile As Integer
    Dim sPart As String
    Dim lErrNumber As Long
    Dim sErrText As String

    On Error GoTo Failed
    hRequest = OpenHttpRequest("GET", Url, "", "", hNet, hConnect)
    lStatus = HttpStatusOf(hRequest)
    HttpGetToFile = lStatus
    If lStatus < 200 Or lStatus > 299 Then
        CloseHttpHandles hRequest, hConnect, hNet
        Exit Function
    End If
    aBytes = ReadResponseBytes(hRequest, lCount)
    CloseHttpHandles hRequest, hConnect, hNet

    sPart = FileName & ".part"
    If FileExists(sPart) Then Kill sPart
    iFile = FreeFile
    Open sPart For Binary Access Write As #iFile
    If lCount > 0 Then
        ReDim Preserve aBytes(0 To lCount - 1)
        Put #iFile, 1, aBytes
    End If
    Close #iFile
    iFile = 0
    If FileExists(FileName) Then Kill FileName
    Name sPart As FileName
    Exit Function

Failed:
    lErrNumber = Err.Number
    sErrText = Err.Description
    If iFile <> 0 Then Close #iFile
    CloseHttpHandles hRequest, hConnect, hNet
    Err.Raise lErrNumber, "modHttp.HttpGetToFile", sErrText
End Function

'------------------------------------------------------------------
' Sends FormData with an HTTP POST and returns the server's answer.
' FormData: "name=value&..." (see BuildQueryString), or JSON/XML
' text with a matching ContentType.
'------------------------------------------------------------------
Public Function HttpPostForm(ByVal Url As String, ByVal FormData As String, Optional ByVal ContentType As String = "application/x-www-form-urlencoded", Optional ByRef StatusCode As Long) As String
    Dim hNet As Long
    Dim hConnect As Long
    Dim hRequest As Long
    Dim aBytes() As Byte
    Dim lCount As Long
    Dim lErrNumber As Long
    Dim sErrText As String

    On Error GoTo Failed
    hRequest = OpenHttpRequest("POST", Url, "Content-Type: " & ContentType & vbCrLf, FormData, hNet, hConnect)
    StatusCode = HttpStatusOf(hRequest)
    aBytes = ReadResponseBytes(hRequest, lCount)
    CloseHttpHandles hRequest, hConnect, hNet
    HttpPostForm = TextFromUtf8Bytes(aBytes, lCount)
    Exit Function

Failed:
    lErrNumber = Err.Number
    sErrText = Err.Description
    CloseHttpHandles hRequest, hConnect, hNet
    Err.Raise lErrNumber, "modHttp.HttpPostForm", sErrText
End Function

'------------------------------------------------------------------
' True if the server answers a HEAD request for Url with a status
' from 200 to 399. Transfers no content; never raises an error.
'------------------------------------------------------------------
Public Function UrlExists(ByVal Url As String) As Boolean
    Dim hNet As Long
    Dim hConnect As Long
    Dim hRequest As Long
    Dim lStatus As Long

    On Error GoTo Done
    hRequest = OpenHttpRequest("HEAD", Url, "", "", hNet, hConnect)
    lStatus = HttpStatusOf(hRequest)
    UrlExists = (lStatus >= 200 And lStatus < 400)
Done:
    CloseHttpHandles hRequest, hConnect, hNet
End Function
