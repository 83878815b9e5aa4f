Attribute VB_Name = "modPaths"
'==================================================================
' modPaths
' Taking path names apart and putting them together. Most of these
' work on the text alone and never touch the disk; GetShortPath,
' GetFullPath and CompactPath call the Windows API.
'==================================================================
Option Explicit

Private Const MAX_PATH As Long = 260

Private Declare Function GetShortPathName Lib "kernel32" Alias "GetShortPathNameA" (ByVal lpszLongPath As String, ByVal lpszShortPath As String, ByVal cchBuffer As Long) As Long
Private Declare Function GetFullPathName Lib "kernel32" Alias "GetFullPathNameA" (ByVal lpFileName As String, ByVal nBufferLength As Long, ByVal lpBuffer As String, ByVal lpFilePart As Long) As Long
Private Declare Function PathCompactPathEx Lib "shlwapi.dll" Alias "PathCompactPathExA" (ByVal pszOut As String, ByVal pszSrc As String, ByVal cchMax As Long, ByVal dwFlags As Long) As Long

'------------------------------------------------------------------
' Adds a backslash to the end of Path unless it already has one.
' An empty Path is returned unchanged.
'------------------------------------------------------------------
Public Function AddBackslash(ByVal Path As String) As String
    If Len(Path) > 0 And Right$(Path, 1) <> "\" And Right$(Path, 1) <> "/" Then
        AddBackslash = Path & "\"
    Else
        AddBackslash = Path
    End If
End Function

'------------------------------------------------------------------
' Removes a trailing backslash, except from a drive root ("C:\")
' or the root "\" where it is part of the name.
'------------------------------------------------------------------
Public Function RemoveBackslash(ByVal Path As String) As String
    If Len(Path) > 1 And Right$(Path, 1) = "\" Then
        If Not (Len(Path) = 3 And Mid$(Path, 2, 1) = ":") Then
            Path = Left$(Path, Len(Path) - 1)
        End If
    End If
    RemoveBackslash = Path
End Function

'------------------------------------------------------------------
' Joins a folder and a name with exactly one backslash between.
'------------------------------------------------------------------
Public Function CombinePath(ByVal Folder As String, ByVal ItemName As String) As String
    If Len(Folder) = 0 Then
        CombinePath = ItemName
        Exit Function
    End If
    Do While Left$(ItemName, 1) = "\"
        ItemName = Mid$(ItemName, 2)
    Loop
    CombinePath = AddBackslash(Folder) & ItemName
End Function

'------------------------------------------------------------------
' Returns the file name part of a path: "C:\Data\Report.txt" gives
' "Report.txt". Forward slashes are accepted as well.
'------------------------------------------------------------------
Public Function GetFileName(ByVal Path As String) As String
    Dim lPos As Long

    lPos = InStrRev(Replace(Path, "/", "\"), "\")
    If lPos = 0 Then lPos = InStr(Path, ":")   ' "C:file.txt"
    GetFileName = Mid$(Path, lPos + 1)
End Function

'------------------------------------------------------------------
' Returns the folder part of a path including the trailing
' backslash: "C:\Data\Report.txt" gives "C:\Data\".
' A path with no folder part gives "".
'------------------------------------------------------------------
Public Function GetFolderName(ByVal Path As String) As String
    Dim lPos As Long

    lPos = InStrRev(Replace(Path, "/", "\"), "\")
    If lPos = 0 Then lPos = InStr(Path, ":")
    GetFolderName = Left$(Path, lPos)
End Function

'------------------------------------------------------------------
' Returns the extension of the file name without the dot:
' "C:\Data\Report.final.txt" gives "txt". No extension gives "".
' A dot in a folder name is not mistaken for an extension.
'------------------------------------------------------------------
Public Function GetExtension(ByVal Path As String) As String
    Dim sName As String
    Dim lPos As Long

    sName = GetFileName(Path)
    lPos = InStrRev(sName, ".")
    If lPos > 0 Then GetExtension = Mid$(sName, lPos + 1)
End Function

'------------------------------------------------------------------
' Returns the file name without folder and without extension:
' "C:\Data\Report.txt" gives "Report".
'------------------------------------------------------------------
Public Function GetBaseName(ByVal Path As String) As String
    Dim sName As String
    Dim lPos As Long

    sName = GetFileName(Path)
    lPos = InStrRev(sName, ".")
    If lPos > 0 Then
        GetBaseName = Left$(sName, lPos - 1)
    Else
        GetBaseName = sName
    End If
End Function

'------------------------------------------------------------------
' Replaces the extension of Path with NewExtension (with or
' without the leading dot). Pass "" to remove the extension.
'------------------------------------------------------------------
Public Function ChangeExtension(ByVal Path As String, ByVal NewExtension As String) As String
    If Len(NewExtension) > 0 And Left$(NewExtension, 1) <> "." Then
        NewExtension = "." & NewExtension
    End If
    ChangeExtension = GetFolderName(Path) & GetBaseName(Path) & NewExtension
End Function

'------------------------------------------------------------------
' True for "C:\..." and "\\server\share\..." paths, False for
' relative ones such as "Data\file.txt" or "..\file.txt".
'------------------------------------------------------------------
Public Function IsAbsolutePath(ByVal Path As String) As Boolean
    IsAbsolutePath = (Path Like "[A-Za-z]:\*") Or (Left$(Path, 2) = "\\")
End Function

'------------------------------------------------------------------
' Returns the 8.3 short form of an existing file or folder name,
' handy for command lines of old programs that cannot cope with
' spaces. Returns Path unchanged if it does not exist or the file
' system keeps no short names.
'------------------------------------------------------------------
Public Function GetShortPath(ByVal Path As String) As String
    Dim sBuffer As String
    Dim lLen As Long

    sBuffer = String$(MAX_PATH, vbNullChar)
    lLen = GetShortPathName(Path, sBuffer, MAX_PATH)
    If lLen > MAX_PATH Then
        ' buffer too small: lLen is the size needed
        sBuffer = String$(lLen, vbNullChar)
        lLen = GetShortPathName(Path, sBuffer, lLen)
    End If

    If lLen > 0 And lLen <= Len(sBuffer) Then
        GetShortPath = Left$(sBuffer, lLen)
    Else
        GetShortPath = Path
    End If
End Function

'------------------------------------------------------------------
' Turns a relative path into a full one, resolving "." and ".."
' against the current directory. The file need not exist.
'------------------------------------------------------------------
Public Function GetFullPath(ByVal Path As String) As String
    Dim sBuffer As String
    Dim lLen As Long

    sBuffer = String$(MAX_PATH, vbNullChar)
    lLen = GetFullPathName(Path, MAX_PATH, sBuffer, 0&)
    If lLen > MAX_PATH Then
        sBuffer = String$(lLen, vbNullChar)
        lLen = GetFullPathName(Path, lLen, sBuffer, 0&)
    End If

    If lLen > 0 And lLen <= Len(sBuffer) Then
        GetFullPath = Left$(sBuffer, lLen)
    Else
        GetFullPath = Path
    End If
End Function

'------------------------------------------------------------------
' Shortens a long path for display by putting "..." in the middle,
' e.g. "C:\Documents and Settings\...\Report.txt", so that it is at
' most MaxChars characters long. The file name is kept if possible.
'------------------------------------------------------------------
Public Function CompactPath(ByVal Path As String, ByVal MaxChars As Long) As String
    Dim sBuffer As String

    If Len(Path) <= MaxChars Or MaxChars < 4 Then
        CompactPath = Path
        Exit Function
    End If

    sBuffer = String$(MaxChars + 1, vbNullChar)
    If PathCompactPathEx(sBuffer, Path, MaxChars + 1, 0&) <> 0 Then
        CompactPath = TrimNulls(sBuffer)
    Else
        CompactPath = Left$(Path, MaxChars - 3) & "..."
    End If
End Function
