Attribute VB_Name = "modShellExec"
'==================================================================
' modShellExec
' Starting documents, web pages and programs through the Windows
' shell: ShellExecute and ShellExecuteEx with waiting, elevation
' ("run as administrator"), the Properties dialog, Explorer with a
' file selected, and finding the program a document opens with.
' Needs modStrings (TrimNulls).
'==================================================================
Option Explicit

Private Type SHELLEXECUTEINFO
    cbSize As Long
    fMask As Long
    hWnd As Long
    lpVerb As String
    lpFile As String
    lpParameters As String
    lpDirectory As String
    nShow As Long
    hInstApp As Long
    lpIDList As Long
    lpClass As String
    hkeyClass As Long
    dwHotKey As Long
    hIcon As Long
    hProcess As Long
End Type

Private Declare Function ShellExecuteEx Lib "shell32.dll" Alias "ShellExecuteExA" (lpExecInfo As SHELLEXECUTEINFO) As Long
Private Declare Function ShellExecute Lib "shell32.dll" Alias "ShellExecuteA" (ByVal hWnd As Long, ByVal lpOperation As String, ByVal lpFile As String, ByVal lpParameters As String, ByVal lpDirectory As String, ByVal nShowCmd As Long) As Long
Private Declare Function FindExecutable Lib "shell32.dll" Alias "FindExecutableA" (ByVal lpFile As String, ByVal lpDirectory As String, ByVal lpResult As String) As Long
Private Declare Function WaitForSingleObject Lib "kernel32" (ByVal hHandle As Long, ByVal dwMilliseconds As Long) As Long
Private Declare Function GetExitCodeProcess Lib "kernel32" (ByVal hProcess As Long, lpExitCode As Long) As Long
Private Declare Function CloseHandle Lib "kernel32" (ByVal hObject As Long) As Long

Private Const SEE_MASK_NOCLOSEPROCESS As Long = &H40
Private Const SEE_MASK_INVOKEIDLIST As Long = &HC
Private Const SEE_MASK_FLAG_DDEWAIT As Long = &H100
Private Const SW_HIDE As Long = 0
Private Const SW_SHOWNORMAL As Long = 1
Private Const WAIT_TIMEOUT As Long = &H102
Private Const ERROR_CANCELLED As Long = 1223
Private Const SHELL_PATH_LEN As Long = 260

'------------------------------------------------------------------
' Plain-language text for the error codes ShellExecute returns
' (values of 32 and below) and for the Windows error codes that
' ShellExecuteEx leaves in Err.LastDllError.
'------------------------------------------------------------------
Public Function ShellErrorMessage(ByVal Code As Long) As String
    Select Case Code
        Case 0, 8:  ShellErrorMessage = "Not enough memory or resources."
        Case 2:     ShellErrorMessage = "The file was not found."
        Case 3:     ShellErrorMessage = "The path was not found."
        Case 5:     ShellErrorMessage = "Access is denied."
        Case 11:    ShellErrorMessage = "The program file is invalid or damaged."
        Case 26:    ShellErrorMessage = "A sharing violation occurred."
        Case 27:    ShellErrorMessage = "The file association is incomplete or invalid."
        Case 28:    ShellErrorMessage = "The request timed out."
        Case 29:    ShellErrorMessage = "The DDE conversation failed."
        Case 30:    ShellErrorMessage = "The program is busy with another DDE request."
        Case 31, 1155: ShellErrorMessage = "No program is associated with this type of file."
        Case 32:    ShellErrorMessage = "A required library was not found."
        Case 1223:  ShellErrorMessage = "The operation was cancelled by the user."
        Case Else:  ShellErrorMessage = "The shell could not carry out the request (error " & Code & ")."
    End Select
End Function

'------------------------------------------------------------------
' Opens a document or starts a program through the shell and waits
' until the program that opened it ends. Returns True when it has
' ended (ExitCode holds its exit code), False when TimeoutSeconds
' (0 = for ever) ran out first. Raises an error if nothing could be
' started. Verb: "" for the default action, or "open", "edit",
' "print"...
'------------------------------------------------------------------
Public Function ShellExecuteWait(ByVal FileName As String, Optional ByVal Parameters As String = "", Optional ByVal Verb As String = "", Optional ByVal TimeoutSeconds As Long = 0, Optional ByRef ExitCode As Long) As Boolean
    Dim tInfo As SHELLEXECUTEINFO
    Dim lError As Long
    Dim lWaited As Long

    ExitCode = 0
    With tInfo
        .cbSize = Len(tInfo)
        .fMask = SEE_MASK_NOCLOSEPROCESS Or SEE_MASK_FLAG_DDEWAIT
        If Len(Verb) > 0 Then .lpVerb = Verb Else .lpVerb = vbNullString
        .lpFile = FileName
        .lpParameters = Parameters
        .nShow = SW_SHOWNORMAL
    End With
    If ShellExecuteEx(tInfo) = 0 Then
        lError = Err.LastDllError
        Err.Raise vbObjectError + 1401, "modShellExec.ShellExecuteWait", ShellErrorMessage(lError) & vbCrLf & FileName
    End If

    ' no process handle: the document went to a program that was already running
    If tInfo.hProcess = 0 Then
        ShellExecuteWait = True
        Exit Function
    End If

    Do While WaitForSingleObject(tInfo.hProcess, 100) = WAIT_TIMEOUT
        DoEvents
        lWaited = lWaited + 100
        If TimeoutSeconds > 0 And lWaited >= TimeoutSeconds * 1000& Then
            CloseHandle tInfo.hProcess
            Exit Function
        End If
    Loop
    GetExitCodeProcess tInfo.hProcess, ExitCode
    CloseHandle tInfo.hProcess
    ShellExecuteWait = True
End Function

'------------------------------------------------------------------
' Starts a program with administrator rights (the User Account
' Control prompt appears on Vista and later). Returns False if the
' user said No; raises an error for other failures.
'------------------------------------------------------------------
Public Function RunAsAdministrator(ByVal ExePath As String, Optional ByVal Parameters As String = "", Optional ByVal OwnerHwnd As Long = 0) As Boolean
    Dim tInfo As SHELLEXECUTEINFO
    Dim lError As Long

    With tInfo
        .cbSize = Len(tInfo)
        .hWnd = OwnerHwnd
        .lpVerb = "runas"
        .lpFile = ExePath
        .lpParameters = Parameters
        .nShow = SW_SHOWNORMAL
    End With
    If ShellExecuteEx(tInfo) <> 0 Then
        RunAsAdministrator = True
    Else
        lError = Err.LastDllError
        If lError <> ERROR_CANCELLED Then
            Err.Raise vbObjectError + 1402, "modShellExec.RunAsAdministrator", ShellErrorMessage(lError) & vbCrLf & ExePath
        End If
    End If
End Function

'------------------------------------------------------------------
' Shows the Explorer Properties dialog of a file or folder.
'------------------------------------------------------------------
Public Function ShowFileProperties(ByVal Path As String, Optional ByVal OwnerHwnd As Long = 0) As Boolean
    Dim tInfo As SHELLEXECUTEINFO

    With tInfo
        .cbSize = Len(tInfo)
        .fMask = SEE_MASK_INVOKEIDLIST
        .hWnd = OwnerHwnd
        .lpVerb = "properties"
        .lpFile = Path
        .nShow = SW_SHOWNORMAL
    End With
    ShowFileProperties = (ShellExecuteEx(tInfo) <> 0)
End Function

'------------------------------------------------------------------
' Opens a web address in the default browser. "www.example.com"
' gets "http://" put in front; mailto:, file: and other addresses
' with a scheme are passed on as they are.
'------------------------------------------------------------------
Public Function OpenWebPage(ByVal Url As String, Optional ByVal OwnerHwnd As Long = 0) As Boolean
    Url = Trim$(Url)
    If Len(Url) = 0 Then Exit Function
    If InStr(Url, "://") = 0 And InStr(1, Url, "mailto:", vbTextCompare) <> 1 Then
        Url = "http://" & Url
    End If
    OpenWebPage = (ShellExecute(OwnerHwnd, "open", Url, vbNullString, vbNullString, SW_SHOWNORMAL) > 32)
End Function

'------------------------------------------------------------------
' Opens an Explorer window on the folder of Path with the file (or
' sub-folder) selected, as "Open containing folder" does.
'------------------------------------------------------------------
Public Sub ExploreToFile(ByVal Path As String)
    Shell "explorer.exe /select,""" & Path & """", vbNormalFocus
End Sub

'------------------------------------------------------------------
' Prints a document with the program registered for its type
' (the "print" verb), without showing that program if it can help.
' Returns True if the request was handed over.
'------------------------------------------------------------------
Public Function PrintDocumentFile(ByVal Path As String, Optional ByVal OwnerHwnd As Long = 0) As Boolean
    PrintDocumentFile = (ShellExecute(OwnerHwnd, "print", Path, vbNullString, vbNullString, SW_HIDE) > 32)
End Function

'------------------------------------------------------------------
' The full path of the program that opens a document, e.g.
' "C:\Program Files\...\WINWORD.EXE" for a .doc file; "" if no
' program is associated. The document must exist.
'------------------------------------------------------------------
Public Function FindExecutableFor(ByVal DocumentPath As String) As String
    Dim sBuffer As String

    sBuffer = String$(SHELL_PATH_LEN, vbNullChar)
    If FindExecutable(DocumentPath, vbNullString, sBuffer) > 32 Then
        FindExecutableFor = TrimNulls(sBuffer)
    End If
End Function

'------------------------------------------------------------------
' Shows the Windows "Open with" dialog for a file, so the user can
' pick the program to open it with.
'------------------------------------------------------------------
Public Sub OpenWithDialog(ByVal Path As String)
    ' OpenAs_RunDLL takes the rest of the line as the path: no quotes
    Shell "rundll32.exe shell32.dll,OpenAs_RunDLL " & Path, vbNormalFocus
End Sub
