Attribute VB_Name = "modWebDownload"
'==================================================================
' modWebDownload
' Downloading a file from the web in one call with URLDownloadToFile
' (the same machinery Internet Explorer uses), bypassing stale
' copies in the browser cache.
' Needs modFiles (FileExists).
'==================================================================
Option Explicit

Private Declare Function URLDownloadToFile Lib "urlmon" Alias "URLDownloadToFileA" (ByVal pCaller As Long, ByVal szURL As String, ByVal szFileName As String, ByVal dwReserved As Long, ByVal lpfnCB As Long) As Long
Private Declare Function DeleteUrlCacheEntry Lib "wininet.dll" Alias "DeleteUrlCacheEntryA" (ByVal lpszUrlName As String) As Long
Private Declare Function GetTempPath Lib "kernel32" Alias "GetTempPathA" (ByVal nBufferLength As Long, ByVal lpBuffer As String) As Long
Private Declare Function GetTempFileName Lib "kernel32" Alias "GetTempFileNameA" (ByVal lpszPath As String, ByVal lpPrefixString As String, ByVal wUnique As Long, ByVal lpTempFileName As String) As Long

Private Const S_OK As Long = 0
Private Const DOWNLOAD_PATH_LEN As Long = 260

'------------------------------------------------------------------
' Removes the browser's cached copy of a URL, so that the next
' download fetches it from the server again.
'------------------------------------------------------------------
Public Function ForgetCachedUrl(ByVal Url As String) As Boolean
    ForgetCachedUrl = (DeleteUrlCacheEntry(Url) <> 0)
End Function

'------------------------------------------------------------------
' Downloads Url to FileName. Returns True on success. The download
' goes to FileName & ".part" first and replaces FileName only when
' complete. FreshCopy: ignore any copy in the browser cache.
'------------------------------------------------------------------
Public Function DownloadFile(ByVal Url As String, ByVal FileName As String, Optional ByVal FreshCopy As Boolean = True) As Boolean
    Dim sPart As String

    If FreshCopy Then ForgetCachedUrl Url
    sPart = FileName & ".part"
    If FileExists(sPart) Then Kill sPart
    If URLDownloadToFile(0&, Url, sPart, 0&, 0&) <> S_OK Then
        If FileExists(sPart) Then Kill sPart
        Exit Function
    End If
    If FileExists(FileName) Then Kill FileName
    Name sPart As FileName
    DownloadFile = True
End Function

'------------------------------------------------------------------
' Downloads Url into a new file in the temporary folder and returns
' its path, or "" if the download failed. Kill the file when done.
'------------------------------------------------------------------
Public Function DownloadToTempFile(ByVal Url As String) As String
    Dim sFolder As String
    Dim sFile As String
    Dim lLen As Long

    sFolder = String$(DOWNLOAD_PATH_LEN, vbNullChar)
    lLen = GetTempPath(DOWNLOAD_PATH_LEN, sFolder)
    sFolder = Left$(sFolder, lLen)
    sFile = String$(DOWNLOAD_PATH_LEN, vbNullChar)
    If GetTempFileName(sFolder, "dl", 0&, sFile) = 0 Then Exit Function
    sFile = Left$(sFile, InStr(sFile, vbNullChar) - 1)

    If DownloadFile(Url, sFile, True) Then
        DownloadToTempFile = sFile
    Else
        ' GetTempFileName created the file; do not leave it behind
        If FileExists(sFile) Then Kill sFile
    End If
End Function
