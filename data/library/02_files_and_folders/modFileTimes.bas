Attribute VB_Name = "modFileTimes"
'==================================================================
' modFileTimes
' File dates and sizes through the API: created, modified and last
' accessed times (VB's FileDateTime only knows "modified" and
' cannot change it), setting them, and sizes beyond the 2 GB that
' FileLen can report.
' No other modules are needed.
'==================================================================
Option Explicit

Private Type FILETIME
    dwLowDateTime As Long
    dwHighDateTime As Long
End Type

Private Type SYSTEMTIME
    wYear As Integer
    wMonth As Integer
    wDayOfWeek As Integer
    wDay As Integer
    wHour As Integer
    wMinute As Integer
    wSecond As Integer
    wMilliseconds As Integer
End Type

Private Type WIN32_FILE_ATTRIBUTE_DATA
    dwFileAttributes As Long
    ftCreationTime As FILETIME
    ftLastAccessTime As FILETIME
    ftLastWriteTime As FILETIME
    nFileSizeHigh As Long
    nFileSizeLow As Long
End Type

Private Declare Function GetFileAttributesEx Lib "kernel32" Alias "GetFileAttributesExA" (ByVal lpFileName As String, ByVal fInfoLevelId As Long, lpFileInformation As WIN32_FILE_ATTRIBUTE_DATA) As Long
Private Declare Function FileTimeToLocalFileTime Lib "kernel32" (lpFileTime As FILETIME, lpLocalFileTime As FILETIME) As Long
Private Declare Function LocalFileTimeToFileTime Lib "kernel32" (lpLocalFileTime As FILETIME, lpFileTime As FILETIME) As Long
Private Declare Function FileTimeToSystemTime Lib "kernel32" (lpFileTime As FILETIME, lpSystemTime As SYSTEMTIME) As Long
Private Declare Function SystemTimeToFileTime Lib "kernel32" (lpSystemTime As SYSTEMTIME, lpFileTime As FILETIME) As Long
Private Declare Function CreateFile Lib "kernel32" Alias "CreateFileA" (ByVal lpFileName As String, ByVal dwDesiredAccess As Long, ByVal dwShareMode As Long, ByVal lpSecurityAttributes As Long, ByVal dwCreationDisposition As Long, ByVal dwFlagsAndAttributes As Long, ByVal hTemplateFile As Long) As Long
Private Declare Function SetFileTime Lib "kernel32" (ByVal hFile As Long, lpCreationTime As Any, lpLastAccessTime As Any, lpLastWriteTime As Any) As Long
Private Declare Function CloseHandle Lib "kernel32" (ByVal hObject As Long) As Long

Private Const GET_FILE_EX_INFO_STANDARD As Long = 0
Private Const FILE_WRITE_ATTRIBUTES As Long = &H100
Private Const FILE_SHARE_READ As Long = &H1
Private Const FILE_SHARE_WRITE As Long = &H2
Private Const OPEN_EXISTING As Long = 3
Private Const FILE_FLAG_BACKUP_SEMANTICS As Long = &H2000000
Private Const INVALID_HANDLE_VALUE As Long = -1

'------------------------------------------------------------------
' A FILETIME (UTC) as a local VB Date, to the second.
'------------------------------------------------------------------
Private Function FileTimeToLocalDate(ByRef Stamp As FILETIME) As Date
    Dim tLocal As FILETIME
    Dim tSys As SYSTEMTIME

    FileTimeToLocalFileTime Stamp, tLocal
    FileTimeToSystemTime tLocal, tSys
    FileTimeToLocalDate = DateSerial(tSys.wYear, tSys.wMonth, tSys.wDay) + TimeSerial(tSys.wHour, tSys.wMinute, tSys.wSecond)
End Function

'------------------------------------------------------------------
' A local VB Date as a FILETIME (UTC).
'------------------------------------------------------------------
Private Function LocalDateToFileTime(ByVal Value As Date) As FILETIME
    Dim tSys As SYSTEMTIME
    Dim tLocal As FILETIME
    Dim tUtc As FILETIME

    tSys.wYear = Year(Value)
    tSys.wMonth = Month(Value)
    tSys.wDay = Day(Value)
    tSys.wHour = Hour(Value)
    tSys.wMinute = Minute(Value)
    tSys.wSecond = Second(Value)
    SystemTimeToFileTime tSys, tLocal
    LocalFileTimeToFileTime tLocal, tUtc
    LocalDateToFileTime = tUtc
End Function

'------------------------------------------------------------------
' Reads attributes, times and size of a file or folder; raises
' error 53 if it does not exist.
'------------------------------------------------------------------
Private Sub ReadFileAttributeData(ByVal Path As String, ByRef Data As WIN32_FILE_ATTRIBUTE_DATA)
    If GetFileAttributesEx(Path, GET_FILE_EX_INFO_STANDARD, Data) = 0 Then
        Err.Raise 53, "modFileTimes", "File not found: " & Path
    End If
End Sub

'------------------------------------------------------------------
' When a file or folder was created (local time).
'------------------------------------------------------------------
Public Function FileCreatedTime(ByVal Path As String) As Date
    Dim tData As WIN32_FILE_ATTRIBUTE_DATA

    ReadFileAttributeData Path, tData
    FileCreatedTime = FileTimeToLocalDate(tData.ftCreationTime)
End Function

'------------------------------------------------------------------
' When a file or folder was last written to (local time).
'------------------------------------------------------------------
Public Function FileModifiedTime(ByVal Path As String) As Date
    Dim tData As WIN32_FILE_ATTRIBUTE_DATA

    ReadFileAttributeData Path, tData
    FileModifiedTime = FileTimeToLocalDate(tData.ftLastWriteTime)
End Function

'------------------------------------------------------------------
' When a file or folder was last opened (local time); see notes
' for how exact this is.
'------------------------------------------------------------------
Public Function FileAccessedTime(ByVal Path As String) As Date
    Dim tData As WIN32_FILE_ATTRIBUTE_DATA

    ReadFileAttributeData Path, tData
    FileAccessedTime = FileTimeToLocalDate(tData.ftLastAccessTime)
End Function

'------------------------------------------------------------------
' Sets the modified time of a file or folder, and optionally its
' created time (local times). Returns True on success.
'------------------------------------------------------------------
Public Function SetFileTimes(ByVal Path As String, ByVal Modified As Date, Optional ByVal Created As Variant) As Boolean
    Dim hFile As Long
    Dim tModified As FILETIME
    Dim tCreated As FILETIME
    Dim lResult As Long

    ' backup semantics lets the same call open folders
    hFile = CreateFile(Path, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ Or FILE_SHARE_WRITE, 0&, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, 0&)
    If hFile = INVALID_HANDLE_VALUE Then Exit Function
    tModified = LocalDateToFileTime(Modified)
    If IsMissing(Created) Then
        lResult = SetFileTime(hFile, ByVal 0&, ByVal 0&, tModified)
    Else
        tCreated = LocalDateToFileTime(CDate(Created))
        lResult = SetFileTime(hFile, tCreated, ByVal 0&, tModified)
    End If
    CloseHandle hFile
    SetFileTimes = (lResult <> 0)
End Function

'------------------------------------------------------------------
' The size of a file in bytes as a Double, correct beyond 2 GB
' where FileLen fails or goes negative.
'------------------------------------------------------------------
Public Function FileSizeLarge(ByVal Path As String) As Double
    Dim tData As WIN32_FILE_ATTRIBUTE_DATA
    Dim dLow As Double

    ReadFileAttributeData Path, tData
    ' both halves are unsigned 32-bit numbers
    dLow = tData.nFileSizeLow
    If dLow < 0 Then dLow = dLow + 4294967296#
    FileSizeLarge = tData.nFileSizeHigh * 4294967296# + dLow
End Function

'------------------------------------------------------------------
' The total size in bytes of all files in a folder and, if
' Recursive, in all its subfolders.
'------------------------------------------------------------------
Public Function FolderTotalSize(ByVal Folder As String, Optional ByVal Recursive As Boolean = True) As Double
    Dim colSubFolders As Collection
    Dim vSub As Variant
    Dim sName As String
    Dim dTotal As Double
    Const ALL_ENTRIES As Long = vbNormal Or vbHidden Or vbSystem Or vbReadOnly Or vbDirectory

    If Right$(Folder, 1) <> "\" Then Folder = Folder & "\"
    Set colSubFolders = New Collection
    ' Dir$ cannot be nested, so note the subfolders and visit them afterwards
    sName = Dir$(Folder & "*", ALL_ENTRIES)
    Do While Len(sName) > 0
        If sName <> "." And sName <> ".." Then
            If (GetAttr(Folder & sName) And vbDirectory) <> 0 Then
                colSubFolders.Add Folder & sName
            Else
                dTotal = dTotal + FileSizeLarge(Folder & sName)
            End If
        End If
        sName = Dir$()
    Loop
    If Recursive Then
        For Each vSub In colSubFolders
            dTotal = dTotal + FolderTotalSize(CStr(vSub), True)
        Next vSub
    End If
    FolderTotalSize = dTotal
End Function
