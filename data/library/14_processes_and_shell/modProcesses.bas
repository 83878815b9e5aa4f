Attribute VB_Name = "modProcesses"
'==================================================================
' modProcesses
' Starting programs with CreateProcess (working folder, hidden
' console windows, exit codes), watching and ending processes, and
' getting from a window to its process and back.
' No other modules are needed.
'==================================================================
Option Explicit

Private Type STARTUPINFO
    cb As Long
    lpReserved As String
    lpDesktop As String
    lpTitle As String
    dwX As Long
    dwY As Long
    dwXSize As Long
    dwYSize As Long
    dwXCountChars As Long
    dwYCountChars As Long
    dwFillAttribute As Long
    dwFlags As Long
    wShowWindow As Integer
    cbReserved2 As Integer
    lpReserved2 As Long
    hStdInput As Long
    hStdOutput As Long
    hStdError As Long
End Type

Private Type PROCESS_INFORMATION
    hProcess As Long
    hThread As Long
    dwProcessId As Long
    dwThreadId As Long
End Type

Private Declare Function CreateProcess Lib "kernel32" Alias "CreateProcessA" (ByVal lpApplicationName As String, ByVal lpCommandLine As String, ByVal lpProcessAttributes As Long, ByVal lpThreadAttributes As Long, ByVal bInheritHandles As Long, ByVal dwCreationFlags As Long, ByVal lpEnvironment As Long, ByVal lpCurrentDirectory As String, lpStartupInfo As STARTUPINFO, lpProcessInformation As PROCESS_INFORMATION) As Long
Private Declare Function OpenProcess Lib "kernel32" (ByVal dwDesiredAccess As Long, ByVal bInheritHandle As Long, ByVal dwProcessId As Long) As Long
Private Declare Function WaitForSingleObject Lib "kernel32" (ByVal hHandle As Long, ByVal dwMilliseconds As Long) As Long
Private Declare Function GetExitCodeProcess Lib "kernel32" (ByVal hProcess As Long, lpExitCode As Long) As Long
Private Declare Function TerminateProcess Lib "kernel32" (ByVal hProcess As Long, ByVal uExitCode As Long) As Long
Private Declare Function CloseHandle Lib "kernel32" (ByVal hObject As Long) As Long
Private Declare Function GetCurrentProcessId Lib "kernel32" () As Long
Private Declare Function GetModuleFileName Lib "kernel32" Alias "GetModuleFileNameA" (ByVal hModule As Long, ByVal lpFileName As String, ByVal nSize As Long) As Long
Private Declare Function GetWindowThreadProcessId Lib "user32" (ByVal hWnd As Long, lpdwProcessId As Long) As Long
Private Declare Function PostMessage Lib "user32" Alias "PostMessageA" (ByVal hWnd As Long, ByVal wMsg As Long, ByVal wParam As Long, ByVal lParam As Long) As Long
Private Declare Function EnumWindows Lib "user32" (ByVal lpEnumFunc As Long, ByVal lParam As Long) As Long
Private Declare Function IsWindowVisible Lib "user32" (ByVal hWnd As Long) As Long
Private Declare Function GetWindow Lib "user32" (ByVal hWnd As Long, ByVal wCmd As Long) As Long

Private Const SYNCHRONIZE As Long = &H100000
Private Const PROCESS_TERMINATE As Long = &H1
Private Const WAIT_OBJECT_0 As Long = 0
Private Const WAIT_TIMEOUT As Long = &H102
Private Const ERROR_ACCESS_DENIED As Long = 5
Private Const STARTF_USESHOWWINDOW As Long = &H1
Private Const NORMAL_PRIORITY_CLASS As Long = &H20
Private Const CREATE_NO_WINDOW As Long = &H8000000
Private Const SW_HIDE As Long = 0
Private Const SW_SHOWNORMAL As Long = 1
Private Const WM_CLOSE As Long = &H10
Private Const GW_OWNER As Long = 4
Private Const MODULE_PATH_LEN As Long = 1024

' used by FindProcessWindow and its EnumWindows callback
Private m_lWantedPid As Long
Private m_hPidWindow As Long

'------------------------------------------------------------------
' Starts CommandLine with CreateProcess and fills Info with the
' process and thread handles; the caller must close both. Raises
' an error if the program cannot be started.
'------------------------------------------------------------------
Private Sub LaunchProcess(ByVal CommandLine As String, ByVal WorkingFolder As String, ByVal Hidden As Boolean, ByRef Info As PROCESS_INFORMATION)
    Dim tStart As STARTUPINFO
    Dim lFlags As Long
    Dim sFolder As String
    Dim lError As Long

    tStart.cb = Len(tStart)
    tStart.dwFlags = STARTF_USESHOWWINDOW
    lFlags = NORMAL_PRIORITY_CLASS
    If Hidden Then
        tStart.wShowWindow = SW_HIDE
        ' console programs get no console window at all
        lFlags = lFlags Or CREATE_NO_WINDOW
    Else
        tStart.wShowWindow = SW_SHOWNORMAL
    End If
    ' a null folder means "the same as ours"; an empty string would fail
    If Len(WorkingFolder) = 0 Then sFolder = vbNullString Else sFolder = WorkingFolder

    If CreateProcess(vbNullString, CommandLine, 0&, 0&, 0&, lFlags, 0&, sFolder, tStart, Info) = 0 Then
        lError = Err.LastDllError
        Err.Raise vbObjectError + 1411, "modProcesses", "Could not start " & CommandLine & " (Windows error " & lError & ")"
    End If
End Sub

'------------------------------------------------------------------
' Starts a program without waiting for it and returns its process
' id. WorkingFolder: its current folder ("" = the same as ours).
' Hidden: no window at all (for console programs and scripts).
'------------------------------------------------------------------
Public Function StartProcess(ByVal CommandLine As String, Optional ByVal WorkingFolder As String = "", Optional ByVal Hidden As Boolean = False) As Long
    Dim tInfo As PROCESS_INFORMATION

    LaunchProcess CommandLine, WorkingFolder, Hidden, tInfo
    CloseHandle tInfo.hThread
    CloseHandle tInfo.hProcess
    StartProcess = tInfo.dwProcessId
End Function

'------------------------------------------------------------------
' Runs a program, waits until it ends and returns its exit code.
' Runs hidden unless Hidden is False. If TimeoutSeconds (0 = for
' ever) runs out first, error 1412 is raised and the program is
' left running. Forms keep repainting while waiting.
'------------------------------------------------------------------
Public Function RunProcessAndWait(ByVal CommandLine As String, Optional ByVal WorkingFolder As String = "", Optional ByVal Hidden As Boolean = True, Optional ByVal TimeoutSeconds As Long = 0) As Long
    Dim tInfo As PROCESS_INFORMATION
    Dim lWaited As Long
    Dim lExitCode As Long

    LaunchProcess CommandLine, WorkingFolder, Hidden, tInfo
    CloseHandle tInfo.hThread

    Do While WaitForSingleObject(tInfo.hProcess, 100) = WAIT_TIMEOUT
        DoEvents
        lWaited = lWaited + 100
        If TimeoutSeconds > 0 And lWaited >= TimeoutSeconds * 1000& Then
            CloseHandle tInfo.hProcess
            Err.Raise vbObjectError + 1412, "modProcesses.RunProcessAndWait", "The program did not finish within " & TimeoutSeconds & " seconds: " & CommandLine
        End If
    Loop
    GetExitCodeProcess tInfo.hProcess, lExitCode
    CloseHandle tInfo.hProcess
    RunProcessAndWait = lExitCode
End Function

'------------------------------------------------------------------
' True while the process with this id is still running.
'------------------------------------------------------------------
Public Function IsProcessRunning(ByVal ProcessId As Long) As Boolean
    Dim hProcess As Long

    hProcess = OpenProcess(SYNCHRONIZE, 0&, ProcessId)
    If hProcess = 0 Then
        ' it exists but belongs to someone we may not watch
        IsProcessRunning = (Err.LastDllError = ERROR_ACCESS_DENIED)
        Exit Function
    End If
    IsProcessRunning = (WaitForSingleObject(hProcess, 0&) = WAIT_TIMEOUT)
    CloseHandle hProcess
End Function

'------------------------------------------------------------------
' Waits (keeping forms responsive) until a process ends. Returns
' True if it has ended or does not exist, False on timeout.
'------------------------------------------------------------------
Public Function WaitForProcessExit(ByVal ProcessId As Long, Optional ByVal TimeoutSeconds As Long = 0) As Boolean
    Dim hProcess As Long
    Dim lWaited As Long

    hProcess = OpenProcess(SYNCHRONIZE, 0&, ProcessId)
    If hProcess = 0 Then
        WaitForProcessExit = (Err.LastDllError <> ERROR_ACCESS_DENIED)
        Exit Function
    End If
    Do While WaitForSingleObject(hProcess, 100) = WAIT_TIMEOUT
        DoEvents
        lWaited = lWaited + 100
        If TimeoutSeconds > 0 And lWaited >= TimeoutSeconds * 1000& Then
            CloseHandle hProcess
            Exit Function
        End If
    Loop
    CloseHandle hProcess
    WaitForProcessExit = True
End Function

'------------------------------------------------------------------
' The id of the process that owns a window (0 if hWnd is not a
' window).
'------------------------------------------------------------------
Public Function ProcessIdOfWindow(ByVal hWnd As Long) As Long
    Dim lPid As Long

    If GetWindowThreadProcessId(hWnd, lPid) <> 0 Then ProcessIdOfWindow = lPid
End Function

'------------------------------------------------------------------
' Ends a process at once, without letting it save anything. The
' last resort: try CloseProgramByWindow first. Returns True if the
' process has gone.
'------------------------------------------------------------------
Public Function TerminateProcessById(ByVal ProcessId As Long, Optional ByVal ExitCode As Long = 1) As Boolean
    Dim hProcess As Long

    If ProcessId = GetCurrentProcessId() Then Exit Function
    hProcess = OpenProcess(PROCESS_TERMINATE Or SYNCHRONIZE, 0&, ProcessId)
    If hProcess = 0 Then Exit Function
    If TerminateProcess(hProcess, ExitCode) <> 0 Then
        ' termination is asynchronous: wait briefly until it is done
        TerminateProcessById = (WaitForSingleObject(hProcess, 5000) = WAIT_OBJECT_0)
    End If
    CloseHandle hProcess
End Function

'------------------------------------------------------------------
' Asks the program that owns a window to close (as clicking its X
' button does), waits up to GraceSeconds, then ends its process by
' force. Returns True if the process has ended.
'------------------------------------------------------------------
Public Function CloseProgramByWindow(ByVal hWnd As Long, Optional ByVal GraceSeconds As Long = 5) As Boolean
    Dim lPid As Long
    Dim hProcess As Long
    Dim lWaited As Long

    lPid = ProcessIdOfWindow(hWnd)
    If lPid = 0 Or lPid = GetCurrentProcessId() Then Exit Function

    hProcess = OpenProcess(SYNCHRONIZE Or PROCESS_TERMINATE, 0&, lPid)
    PostMessage hWnd, WM_CLOSE, 0&, 0&
    ' without a handle we cannot watch it: asking politely is all we can do
    If hProcess = 0 Then Exit Function

    Do While WaitForSingleObject(hProcess, 100) = WAIT_TIMEOUT
        DoEvents
        lWaited = lWaited + 100
        If lWaited >= GraceSeconds * 1000& Then
            TerminateProcess hProcess, 1&
            WaitForSingleObject hProcess, 5000
            Exit Do
        End If
    Loop
    CloseProgramByWindow = (WaitForSingleObject(hProcess, 0&) = WAIT_OBJECT_0)
    CloseHandle hProcess
End Function

'------------------------------------------------------------------
' EnumWindows callback for FindProcessWindow: stops at the first
' visible, unowned top-level window of the wanted process.
'------------------------------------------------------------------
Private Function EnumProcessWindowsProc(ByVal hWnd As Long, ByVal lParam As Long) As Long
    Dim lPid As Long

    EnumProcessWindowsProc = 1
    If IsWindowVisible(hWnd) = 0 Then Exit Function
    If GetWindow(hWnd, GW_OWNER) <> 0 Then Exit Function
    GetWindowThreadProcessId hWnd, lPid
    If lPid = m_lWantedPid Then
        m_hPidWindow = hWnd
        EnumProcessWindowsProc = 0
    End If
End Function

'------------------------------------------------------------------
' The main window of a process: its first visible top-level window
' without an owner. 0 if it has none (yet).
'------------------------------------------------------------------
Public Function FindProcessWindow(ByVal ProcessId As Long) As Long
    m_lWantedPid = ProcessId
    m_hPidWindow = 0
    EnumWindows AddressOf EnumProcessWindowsProc, 0&
    FindProcessWindow = m_hPidWindow
End Function

'------------------------------------------------------------------
' The full path of the running program's .exe file. In the IDE this
' is the path of VB6.EXE itself.
'------------------------------------------------------------------
Public Function OwnExecutablePath() As String
    Dim sBuffer As String
    Dim lLen As Long

    sBuffer = String$(MODULE_PATH_LEN, vbNullChar)
    lLen = GetModuleFileName(0&, sBuffer, MODULE_PATH_LEN)
    OwnExecutablePath = Left$(sBuffer, lLen)
End Function
