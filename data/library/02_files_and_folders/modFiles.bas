Attribute VB_Name = "modFiles"
'==================================================================
' modFiles
' Checking for, reading, writing, listing and copying files and
' folders with nothing but built-in VB statements (no FileSystem-
' Object, no references). Needs modPaths for path handling.
'==================================================================
Option Explicit

'------------------------------------------------------------------
' True if Path names an existing file (not a folder).
' Wildcards, empty strings and bad paths all return False.
'------------------------------------------------------------------
Public Function FileExists(ByVal Path As String) As Boolean
    Dim lAttr As Long

    On Error GoTo NotFound
    If Len(Path) = 0 Then Exit Function
    If InStr(Path, "*") > 0 Or InStr(Path, "?") > 0 Then Exit Function

    ' GetAttr raises an error if the path does not exist
    lAttr = GetAttr(Path)
    FileExists = ((lAttr And vbDirectory) = 0)
    Exit Function

NotFound:
    FileExists = False
End Function

'------------------------------------------------------------------
' True if Path names an existing folder. A trailing backslash is
' allowed ("C:\Temp\" and "C:\Temp" both work, as does "C:\").
'------------------------------------------------------------------
Public Function DirExists(ByVal Path As String) As Boolean
    Dim lAttr As Long

    On Error GoTo NotFound
    Path = RemoveBackslash(Path)
    If Len(Path) = 0 Then Exit Function
    If Right$(Path, 1) = ":" Then Path = Path & "\"   ' "C:" means the current folder of C:, use the root

    lAttr = GetAttr(Path)
    DirExists = ((lAttr And vbDirectory) = vbDirectory)
    Exit Function

NotFound:
    DirExists = False
End Function

'------------------------------------------------------------------
' Creates a folder together with any missing parent folders, like
' "mkdir -p". Does nothing if the folder already exists. Errors
' from MkDir (bad name, no access) are passed on to the caller.
'------------------------------------------------------------------
Public Sub CreateFolderPath(ByVal Path As String)
    Dim aParts() As String
    Dim sBuild As String
    Dim lStart As Long
    Dim i As Long

    Path = RemoveBackslash(Path)
    If Len(Path) = 0 Then Exit Sub
    If DirExists(Path) Then Exit Sub

    aParts = Split(Path, "\")
    If Left$(Path, 2) = "\\" Then
        ' UNC path: \\server\share must already exist
        If UBound(aParts) < 4 Then Exit Sub
        sBuild = "\\" & aParts(2) & "\" & aParts(3)
        lStart = 4
    Else
        sBuild = aParts(0)
        If Len(sBuild) > 0 And Right$(sBuild, 1) <> ":" Then
            ' relative path: the first part is a folder too
            If Not DirExists(sBuild) Then MkDir sBuild
        End If
        lStart = 1
    End If

    For i = lStart To UBound(aParts)
        sBuild = sBuild & "\" & aParts(i)
        If Not DirExists(sBuild) Then MkDir sBuild
    Next i
End Sub

'------------------------------------------------------------------
' Reads a whole file into a string in one go. Much faster than
' reading it line by line with Line Input. Raises the usual VB
' error (53 File not found, 70 Permission denied...) on failure.
'------------------------------------------------------------------
Public Function ReadTextFile(ByVal Path As String) As String
    Dim iFile As Integer
    Dim sData As String
    Dim lErrNum As Long
    Dim sErrDesc As String

    On Error GoTo ErrHandler
    iFile = FreeFile
    Open Path For Binary Access Read Shared As #iFile
    sData = Space$(LOF(iFile))
    Get #iFile, , sData
    Close #iFile
    ReadTextFile = sData
    Exit Function

ErrHandler:
    lErrNum = Err.Number
    sErrDesc = Err.Description
    Close #iFile
    Err.Raise lErrNum, "modFiles.ReadTextFile", sErrDesc & " (" & Path & ")"
End Function

'------------------------------------------------------------------
' Writes Text to a file exactly as given (no extra line break is
' added). The file is replaced unless AppendToFile is True, in
' which case Text is added at the end (the file is created if
' it does not exist).
'------------------------------------------------------------------
Public Sub WriteTextFile(ByVal Path As String, ByVal Text As String, Optional ByVal AppendToFile As Boolean = False)
    Dim iFile As Integer
    Dim lErrNum As Long
    Dim sErrDesc As String

    On Error GoTo ErrHandler
    iFile = FreeFile
    If AppendToFile Then
        Open Path For Append As #iFile
    Else
        Open Path For Output As #iFile
    End If
    Print #iFile, Text;
    Close #iFile
    Exit Sub

ErrHandler:
    lErrNum = Err.Number
    sErrDesc = Err.Description
    Close #iFile
    Err.Raise lErrNum, "modFiles.WriteTextFile", sErrDesc & " (" & Path & ")"
End Sub

'------------------------------------------------------------------
' Reads a text file and returns its lines as a zero-based String
' array. Windows (CR/LF), Unix (LF) and old Mac (CR) line ends are
' all recognised. An empty file gives an empty array (UBound = -1).
'------------------------------------------------------------------
Public Function ReadLines(ByVal Path As String) As String()
    Dim sText As String

    sText = ReadTextFile(Path)
    sText = Replace(sText, vbCrLf, vbLf)
    sText = Replace(sText, vbCr, vbLf)
    If Right$(sText, 1) = vbLf Then sText = Left$(sText, Len(sText) - 1)
    ReadLines = Split(sText, vbLf)
End Function

'------------------------------------------------------------------
' Returns the names (not full paths) of the files in Folder that
' match Pattern, as a Collection of strings. Hidden and read-only
' files are included, subfolders are not.
'------------------------------------------------------------------
Public Function ListFiles(ByVal Folder As String, Optional ByVal Pattern As String = "*.*") As Collection
    Dim colResult As Collection
    Dim sName As String

    Set colResult = New Collection
    sName = Dir$(AddBackslash(Folder) & Pattern, vbNormal Or vbReadOnly Or vbHidden Or vbSystem)
    Do While Len(sName) > 0
        colResult.Add sName
        sName = Dir$()
    Loop
    Set ListFiles = colResult
End Function

'------------------------------------------------------------------
' Copies a folder with all its files and subfolders. Returns the
' number of files copied. Existing files in the destination are
' replaced (even read-only ones) unless Overwrite is False, in
' which case they are skipped.
'------------------------------------------------------------------
Public Function CopyFolder(ByVal Source As String, ByVal Destination As String, Optional ByVal Overwrite As Boolean = True) As Long
    Dim colFiles As Collection
    Dim colDirs As Collection
    Dim sName As String
    Dim vItem As Variant
    Dim lCopied As Long

    Source = AddBackslash(Source)
    Destination = AddBackslash(Destination)
    If Not DirExists(Source) Then
        Err.Raise 76, "modFiles.CopyFolder", "Path not found: " & Source
    End If
    CreateFolderPath Destination

    ' Dir$ cannot be called recursively while a listing is in
    ' progress, so collect the names first and recurse afterwards.
    Set colFiles = New Collection
    Set colDirs = New Collection
    sName = Dir$(Source & "*.*", vbNormal Or vbReadOnly Or vbHidden Or vbSystem Or vbDirectory)
    Do While Len(sName) > 0
        If sName <> "." And sName <> ".." Then
            If (GetAttr(Source & sName) And vbDirectory) = vbDirectory Then
                colDirs.Add sName
            Else
                colFiles.Add sName
            End If
        End If
        sName = Dir$()
    Loop

    For Each vItem In colFiles
        If FileExists(Destination & vItem) Then
            If Overwrite Then
                SetAttr Destination & vItem, vbNormal
                FileCopy Source & vItem, Destination & vItem
                lCopied = lCopied + 1
            End If
        Else
            FileCopy Source & vItem, Destination & vItem
            lCopied = lCopied + 1
        End If
    Next vItem

    For Each vItem In colDirs
        lCopied = lCopied + CopyFolder(Source & vItem, Destination & vItem, Overwrite)
    Next vItem

    CopyFolder = lCopied
End Function

'------------------------------------------------------------------
' True if the file exists but cannot be opened for exclusive
' read/write access, typically because another program has it
' open. A read-only file also reports True.
'------------------------------------------------------------------
Public Function IsFileInUse(ByVal Path As String) As Boolean
    Dim iFile As Integer

    If Not FileExists(Path) Then Exit Function

    On Error GoTo InUse
    iFile = FreeFile
    Open Path For Binary Access Read Write Lock Read Write As #iFile
    Close #iFile
    Exit Function

InUse:
    IsFileInUse = True
End Function

'------------------------------------------------------------------
' Formats a size in bytes for display: "512 bytes", "12.5 KB",
' "3.2 MB", "1.4 GB". Takes a Double so sizes above 2 GB work.
'------------------------------------------------------------------
Public Function FormatFileSize(ByVal Bytes As Double) As String
    Const ONE_KB As Double = 1024#
    Const ONE_MB As Double = 1048576#
    Const ONE_GB As Double = 1073741824#

    Select Case Bytes
        Case Is < ONE_KB
            FormatFileSize = Format$(Bytes, "0") & " bytes"
        Case Is < ONE_MB
            FormatFileSize = Format$(Bytes / ONE_KB, "0.0") & " KB"
        Case Is < ONE_GB
            FormatFileSize = Format$(Bytes / ONE_MB, "0.0") & " MB"
        Case Else
            FormatFileSize = Format$(Bytes / ONE_GB, "0.0") & " GB"
    End Select
End Function
