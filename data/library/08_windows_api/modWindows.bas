Attribute VB_Name = "modWindows"
'==================================================================
' modWindows
' Everyday Windows API wrappers: system folders, temporary files,
' a pause that keeps the program responsive, running another
' program and waiting for it, opening documents with their
' associated program, and finding and activating other windows.
' Needs modStrings, modPaths and modConvert.
'==================================================================
Option Explicit

Private Const MAX_PATH As Long = 260

Private Declare Function GetWindowsDirectory Lib "kernel32" Alias "GetWindowsDirectoryA" (ByVal lpBuffer As String, ByVal nSize As Long) As Long
Private Declare Function GetSystemDirectory Lib "kernel32" Alias "GetSystemDirectoryA" (ByVal lpBuffer As String, ByVal nSize As Long) As Long
Private Declare Function GetTempPath Lib "kernel32" Alias "GetTempPathA" (ByVal nBufferLength As Long, ByVal lpBuffer As String) As Long
Private Declare Function GetTempFileName Lib "kernel32" Alias "GetTempFileNameA" (ByVal lpszPath As String, ByVal lpPrefixString As String, ByVal wUnique As Long, ByVal lpTempFileName As String) As Long
Private Declare Sub Sleep Lib "kernel32" (ByVal dwMilliseconds As Long)
Private Declare Function GetTickCount Lib "kernel32" () As Long
Private Declare Function OpenProcess Lib "kernel32" (ByVal dwDesiredAccess As Long, ByVal bInheritHandle As Long, ByVal dwProcessId As Long) As Long
Private Declare Function WaitForSingleObject Lib "kernel32" (ByVal hHandle As Long, ByVal dwMilliseconds As Long) As Long
Private Declare Function GetExitCodeProcess Lib "kernel32" (ByVal hProcess As Long, lpExitCode As Long) As Long
Private Declare Function CloseHandle Lib "kernel32" (ByVal hObject As Long) As Long
Private Declare Function ShellExecute Lib "shell32.dll" Alias "ShellExecuteA" (ByVal hWnd As Long, ByVal lpOperation As String, ByVal lpFile As String, ByVal lpParameters As String, ByVal lpDirectory As String, ByVal nShowCmd As Long) As Long
Private Declare Function EnumWindows Lib "user32" (ByVal lpEnumFunc As Long, ByVal lParam As Long) As Long
Private Declare Function IsWindowVisible Lib "user32" (ByVal hWnd As Long) As Long
Private Declare Function GetWindowText Lib "user32" Alias "GetWindowTextA" (ByVal hWnd As Long, ByVal lpString As String, ByVal cch As Long) As Long
Private Declare Function GetWindowTextLength Lib "user32" Alias "GetWindowTextLengthA" (ByVal hWnd As Long) As Long
Private Declare Function IsIconic Lib "user32" (ByVal hWnd As Long) As Long
Private Declare Function ShowWindow Lib "user32" (ByVal hWnd As Long, ByVal nCmdShow As Long) As Long
Private Declare Function SetForegroundWindow Lib "user32" (ByVal hWnd As Long) As Long

Private Const SYNCHRONIZE As Long = &H100000
Private Const PROCESS_QUERY_INFORMATION As Long = &H400
Private Const WAIT_TIMEOUT As Long = &H102
Private Const SW_SHOWNORMAL As Long = 1
Private Const SW_RESTORE As Long = 9

' used by FindWindowPartial and its EnumWindows callback
Private m_sFindText As String
Private m_hFound As Long

'------------------------------------------------------------------
' The Windows folder, e.g. "C:\WINDOWS" (no trailing backslash).
'------------------------------------------------------------------
Public Function GetWindowsFolder() As String
    Dim sBuffer As String
    Dim lLen As Long

    sBuffer = String$(MAX_PATH, vbNullChar)
    lLen = GetWindowsDirectory(sBuffer, MAX_PATH)
    GetWindowsFolder = Left$(sBuffer, lLen)
End Function

'------------------------------------------------------------------
' The Windows system folder, e.g. "C:\WINDOWS\system32".
'------------------------------------------------------------------
Public Function GetSystemFolder() As String
    Dim sBuffer As String
    Dim lLen As Long

    sBuffer = String$(MAX_PATH, vbNullChar)
    lLen = GetSystemDirectory(sBuffer, MAX_PATH)
    GetSystemFolder = Left$(sBuffer, lLen)
End Function

'------------------------------------------------------------------
' The user's folder for temporary files, WITH a trailing backslash
' (that is how Windows returns it).
'------------------------------------------------------------------
Public Function GetTempFolder() As String
    Dim sBuffer As String
    Dim lLen As Long

    sBuffer = String$(MAX_PATH, vbNullChar)
    lLen = GetTempPath(MAX_PATH, sBuffer)
    GetTempFolder = AddBackslash(Left$(sBuffer, lLen))
End Function

'------------------------------------------------------------------
' Creates a new, empty file with a unique name (e.g.
' "C:\...\Temp\qry1A2B.tmp") and returns its full path. The file
' is NOT deleted automatically: Kill it when you are done.
' Prefix: up to three characters used at the start of the name.
' Folder: where to create it; the temp folder if omitted.
'------------------------------------------------------------------
Public Function CreateTempFile(Optional ByVal Prefix As String = "tmp", Optional ByVal Folder As String = "") As String
    Dim sBuffer As String

    If Len(Folder) = 0 Then Folder = GetTempFolder()
    sBuffer = String$(MAX_PATH, vbNullChar)
    If GetTempFileName(Folder, Left$(Prefix, 3), 0&, sBuffer) = 0 Then
        Err.Raise 75, "modWindows.CreateTempFile", "Could not create a temporary file in " & Folder
    End If
    CreateTempFile = TrimNulls(sBuffer)
End Function

'------------------------------------------------------------------
' Milliseconds passed since StartTick (a GetTickCount reading).
' Correct even when the tick count wraps round after 49.7 days.
'------------------------------------------------------------------
Private Function TicksSince(ByVal StartTick As Long) As Double
    Dim dElapsed As Double

    dElapsed = LongToUnsigned(GetTickCount()) - LongToUnsigned(StartTick)
    If dElapsed < 0 Then dElapsed = dElapsed + 4294967296#
    TicksSince = dElapsed
End Function

'------------------------------------------------------------------
' Waits for the given number of milliseconds while keeping the
' program responsive (forms repaint, buttons still work). Uses
' almost no processor time, unlike an empty DoEvents loop.
'------------------------------------------------------------------
Public Sub Pause(ByVal Milliseconds As Long)
    Dim lStart As Long

    lStart = GetTickCount()
    Do While TicksSince(lStart) < Milliseconds
        DoEvents
        Sleep 10
    Loop
End Sub

'------------------------------------------------------------------
' Runs a program and waits until it ends. Returns True when it has
' ended, with its exit code in ExitCode; returns False if
' TimeoutSeconds (0 = wait for ever) ran out first, in which case
' the program is left running. Your own forms keep repainting
' while waiting. CommandLine must start with an executable (use
' "cmd /c ..." for batch files and built-in commands); errors from
' Shell, such as 53 File not found, are raised as usual.
'------------------------------------------------------------------
Public Function ShellAndWait(ByVal CommandLine As String, Optional ByVal WindowStyle As VbAppWinStyle = vbNormalFocus, Optional ByVal TimeoutSeconds As Long = 0, Optional ByRef ExitCode As Long) As Boolean
    Dim lProcessId As Long
    Dim hProcess As Long
    Dim lStart As Long

    ExitCode = 0
    lProcessId = Shell(CommandLine, WindowStyle)
    hProcess = OpenProcess(SYNCHRONIZE Or PROCESS_QUERY_INFORMATION, 0&, lProcessId)
    If hProcess = 0 Then
        ' the process has already ended (or cannot be watched)
        ShellAndWait = True
        Exit Function
    End If

    lStart = GetTickCount()
    Do While WaitForSingleObject(hProcess, 50) = WAIT_TIMEOUT
        DoEvents
        If TimeoutSeconds > 0 Then
            If TicksSince(lStart) >= TimeoutSeconds * 1000# Then
                CloseHandle hProcess
                ShellAndWait = False
                Exit Function
            End If
        End If
    Loop

    GetExitCodeProcess hProcess, ExitCode
    CloseHandle hProcess
    ShellAndWait = True
End Function

'------------------------------------------------------------------
' Opens a document, folder or web address with the program Windows
' associates with it, as if it had been double-clicked. Verb can be
' "open" (the default), "print", "edit", "explore"...; pass "" for
' the file type's default action. Returns True on success.
'------------------------------------------------------------------
Public Function OpenDocument(ByVal FileOrUrl As String, Optional ByVal Verb As String = "open", Optional ByVal OwnerHwnd As Long = 0) As Boolean
    Dim lResult As Long

    If Len(Verb) = 0 Then
        lResult = ShellExecute(OwnerHwnd, vbNullString, FileOrUrl, vbNullString, vbNullString, SW_SHOWNORMAL)
    Else
        lResult = ShellExecute(OwnerHwnd, Verb, FileOrUrl, vbNullString, vbNullString, SW_SHOWNORMAL)
    End If
    ' values of 32 and below are error codes
    OpenDocument = (lResult > 32)
End Function

'------------------------------------------------------------------
' The title bar text of any window.
'------------------------------------------------------------------
Public Function GetWindowCaption(ByVal hWnd As Long) As String
    Dim sBuffer As String
    Dim lLen As Long

    lLen = GetWindowTextLength(hWnd)
    If lLen = 0 Then Exit Function
    sBuffer = String$(lLen + 1, vbNullChar)
    lLen = GetWindowText(hWnd, sBuffer, lLen + 1)
    GetWindowCaption = Left$(sBuffer, lLen)
End Function

'------------------------------------------------------------------
' Called by Windows for each top-level window during EnumWindows.
' Must not raise errors. Returns 0 to stop the enumeration.
'------------------------------------------------------------------
Private Function EnumWindowsProc(ByVal hWnd As Long, ByVal lParam As Long) As Long
    If IsWindowVisible(hWnd) <> 0 Then
        If InStr(1, GetWindowCaption(hWnd), m_sFindText, vbTextCompare) > 0 Then
            m_hFound = hWnd
            EnumWindowsProc = 0
            Exit Function
        End If
    End If
    EnumWindowsProc = 1
End Function

'------------------------------------------------------------------
' Finds a visible top-level window whose title CONTAINS TitlePart
' (not case-sensitive) and returns its handle, or 0. FindWindow
' only finds exact titles, which is no good for titles such as
' "Report.txt - Notepad".
'------------------------------------------------------------------
Public Function FindWindowPartial(ByVal TitlePart As String) As Long
    If Len(TitlePart) = 0 Then Exit Function
    m_sFindText = TitlePart
    m_hFound = 0
    EnumWindows AddressOf EnumWindowsProc, 0&
    FindWindowPartial = m_hFound
End Function

'------------------------------------------------------------------
' Brings a window to the front, restoring it first if it is
' minimised. Returns True if it became the foreground window.
'------------------------------------------------------------------
Public Function ActivateWindow(ByVal hWnd As Long) As Boolean
    If hWnd = 0 Then Exit Function
    If IsIconic(hWnd) <> 0 Then ShowWindow hWnd, SW_RESTORE
    ActivateWindow = (SetForegroundWindow(hWnd) <> 0)
End Function
