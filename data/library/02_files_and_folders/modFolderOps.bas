Attribute VB_Name = "modFolderOps"
'==================================================================
' modFolderOps
' Whole-folder jobs: deleting to the Recycle Bin, copying and moving
' with Explorer's progress window, deleting a folder tree, creating
' a unique temporary folder, and finding files by several wildcard
' patterns at once.
' Needs modPaths (GetFullPath) for SendToRecycleBin.
'==================================================================
Option Explicit

' shellapi.h packs this structure to 1 byte, VB aligns to 4: the
' fields after fFlags do not line up, so they are never used here
Private Type SHFILEOPSTRUCT
    hWnd As Long
    wFunc As Long
    pFrom As String
    pTo As String
    fFlags As Integer
    fAnyOperationsAborted As Long
    hNameMappings As Long
    lpszProgressTitle As String
End Type

Private Declare Function SHFileOperation Lib "shell32.dll" Alias "SHFileOperationA" (lpFileOp As SHFILEOPSTRUCT) As Long
Private Declare Function GetTempPath Lib "kernel32" Alias "GetTempPathA" (ByVal nBufferLength As Long, ByVal lpBuffer As String) As Long
Private Declare Function GetTempFileName Lib "kernel32" Alias "GetTempFileNameA" (ByVal lpszPath As String, ByVal lpPrefixString As String, ByVal wUnique As Long, ByVal lpTempFileName As String) As Long

Private Const FO_MOVE As Long = &H1
Private Const FO_COPY As Long = &H2
Private Const FO_DELETE As Long = &H3
Private Const FOF_SILENT As Long = &H4
Private Const FOF_NOCONFIRMATION As Long = &H10
Private Const FOF_ALLOWUNDO As Long = &H40
Private Const FOF_NOCONFIRMMKDIR As Long = &H200
Private Const TEMP_PATH_LEN As Long = 260

'------------------------------------------------------------------
' Runs one SHFileOperation. From and ToPath may each list several
' paths separated by vbNullChar. Returns True when it succeeded
' and was not cancelled.
'------------------------------------------------------------------
Private Function RunShellFileOp(ByVal Operation As Long, ByVal From As String, ByVal ToPath As String, ByVal Flags As Long, ByVal OwnerHwnd As Long) As Boolean
    Dim tOp As SHFILEOPSTRUCT

    With tOp
        .hWnd = OwnerHwnd
        .wFunc = Operation
        ' both lists end with two nulls
        .pFrom = From & vbNullChar & vbNullChar
        If Len(ToPath) > 0 Then .pTo = ToPath & vbNullChar & vbNullChar Else .pTo = vbNullString
        .fFlags = CInt(Flags)
    End With
    ' nonzero means failed or cancelled (1223 on most versions)
    RunShellFileOp = (SHFileOperation(tOp) = 0)
End Function

'------------------------------------------------------------------
' Moves a file or folder to the Recycle Bin instead of deleting it
' for good. Confirm: let Windows ask the user first. Returns True
' if it was moved.
'------------------------------------------------------------------
Public Function SendToRecycleBin(ByVal Path As String, Optional ByVal Confirm As Boolean = False, Optional ByVal OwnerHwnd As Long = 0) As Boolean
    Dim lFlags As Long

    If Len(Path) = 0 Then Exit Function
    ' a relative path would be deleted for good, not recycled
    Path = GetFullPath(Path)
    lFlags = FOF_ALLOWUNDO
    If Not Confirm Then lFlags = lFlags Or FOF_NOCONFIRMATION Or FOF_SILENT
    SendToRecycleBin = RunShellFileOp(FO_DELETE, Path, "", lFlags, OwnerHwnd)
End Function

'------------------------------------------------------------------
' Copies files or folders with Explorer's progress window and its
' usual questions about replacing files. Source may use wildcards;
' Destination is a folder (created if missing).
'------------------------------------------------------------------
Public Function ShellCopyItems(ByVal Source As String, ByVal Destination As String, Optional ByVal OwnerHwnd As Long = 0) As Boolean
    ShellCopyItems = RunShellFileOp(FO_COPY, Source, Destination, FOF_NOCONFIRMMKDIR Or FOF_ALLOWUNDO, OwnerHwnd)
End Function

'------------------------------------------------------------------
' Moves files or folders with Explorer's progress window; works
' across drives, where VB's Name statement fails.
'------------------------------------------------------------------
Public Function ShellMoveItems(ByVal Source As String, ByVal Destination As String, Optional ByVal OwnerHwnd As Long = 0) As Boolean
    ShellMoveItems = RunShellFileOp(FO_MOVE, Source, Destination, FOF_NOCONFIRMMKDIR Or FOF_ALLOWUNDO, OwnerHwnd)
End Function

'------------------------------------------------------------------
' Deletes a folder with all its files and subfolders, for good
' (read-only files too). Returns the number of files deleted.
' Refuses drive roots.
'------------------------------------------------------------------
Public Function DeleteFolderTree(ByVal Folder As String) As Long
    Dim colSubFolders As Collection
    Dim vSub As Variant
    Dim sName As String
    Dim lCount As Long
    Const ALL_ENTRIES As Long = vbNormal Or vbHidden Or vbSystem Or vbReadOnly Or vbDirectory

    If Right$(Folder, 1) = "\" Then Folder = Left$(Folder, Len(Folder) - 1)
    If Len(Folder) <= 2 Then
        Err.Raise 5, "modFolderOps.DeleteFolderTree", "Refusing to delete a drive root: " & Folder
    End If

    Set colSubFolders = New Collection
    sName = Dir$(Folder & "\*", ALL_ENTRIES)
    Do While Len(sName) > 0
        If sName <> "." And sName <> ".." Then
            If (GetAttr(Folder & "\" & sName) And vbDirectory) <> 0 Then
                colSubFolders.Add Folder & "\" & sName
            Else
                SetAttr Folder & "\" & sName, vbNormal
                Kill Folder & "\" & sName
                lCount = lCount + 1
            End If
        End If
        sName = Dir$()
    Loop
    ' Dir$ cannot be nested: the subfolders are done after the loop
    For Each vSub In colSubFolders
        lCount = lCount + DeleteFolderTree(CStr(vSub))
    Next vSub
    SetAttr Folder, vbNormal
    RmDir Folder
    DeleteFolderTree = lCount
End Function

'------------------------------------------------------------------
' Creates a new, empty folder with a unique name in the temporary
' folder and returns its path with a trailing backslash.
'------------------------------------------------------------------
Public Function CreateTempFolder(Optional ByVal Prefix As String = "tmp") As String
    Dim sTempDir As String
    Dim sName As String
    Dim lLen As Long

    sTempDir = String$(TEMP_PATH_LEN, vbNullChar)
    lLen = GetTempPath(TEMP_PATH_LEN, sTempDir)
    sTempDir = Left$(sTempDir, lLen)
    sName = String$(TEMP_PATH_LEN, vbNullChar)
    ' GetTempFileName reserves a unique name by creating a file; swap it for a folder
    If GetTempFileName(sTempDir, Left$(Prefix, 3), 0&, sName) = 0 Then
        Err.Raise 75, "modFolderOps.CreateTempFolder", "Could not create a temporary name in " & sTempDir
    End If
    sName = Left$(sName, InStr(sName, vbNullChar) - 1)
    Kill sName
    MkDir sName
    CreateTempFolder = sName & "\"
End Function

'------------------------------------------------------------------
' True if FileName matches any of the wildcard patterns in Patterns
' ("*.jpg;*.png"); * and ? as in Windows, case ignored.
'------------------------------------------------------------------
Public Function FileNameMatches(ByVal FileName As String, ByVal Patterns As String) As Boolean
    Dim aPatterns() As String
    Dim sPattern As String
    Dim i As Long

    FileName = LCase$(FileName)
    aPatterns = Split(Patterns, ";")
    For i = 0 To UBound(aPatterns)
        sPattern = LCase$(Trim$(aPatterns(i)))
        If Len(sPattern) > 0 Then
            ' [ and # mean something to Like; make them literal
            sPattern = Replace(sPattern, "[", "[[]")
            sPattern = Replace(sPattern, "#", "[#]")
            ' "*.*" matches names without a dot too, as it does in Windows
            If sPattern = "*.*" Then sPattern = "*"
            If FileName Like sPattern Then
                FileNameMatches = True
                Exit Function
            End If
        End If
    Next i
End Function

'------------------------------------------------------------------
' Full paths of the files in Folder (and, if Recursive, below it)
' whose names match any of Patterns ("*.bas;*.cls;*.frm").
'------------------------------------------------------------------
Public Function FindFilesByPatterns(ByVal Folder As String, ByVal Patterns As String, Optional ByVal Recursive As Boolean = False) As Collection
    Dim colFound As Collection
    Dim colSubFolders As Collection
    Dim colSub As Collection
    Dim vItem As Variant
    Dim vFile As Variant
    Dim sName As String
    Const ALL_ENTRIES As Long = vbNormal Or vbHidden Or vbSystem Or vbReadOnly Or vbDirectory

    If Right$(Folder, 1) <> "\" Then Folder = Folder & "\"
    Set colFound = New Collection
    Set colSubFolders = New Collection
    sName = Dir$(Folder & "*", ALL_ENTRIES)
    Do While Len(sName) > 0
        If sName <> "." And sName <> ".." Then
            If (GetAttr(Folder & sName) And vbDirectory) <> 0 Then
                colSubFolders.Add Folder & sName
            ElseIf FileNameMatches(sName, Patterns) Then
                colFound.Add Folder & sName
            End If
        End If
        sName = Dir$()
    Loop
    If Recursive Then
        For Each vItem In colSubFolders
            Set colSub = FindFilesByPatterns(CStr(vItem), Patterns, True)
            For Each vFile In colSub
                colFound.Add vFile
            Next vFile
        Next vItem
    End If
    Set FindFilesByPatterns = colFound
End Function
