Attribute VB_Name = "modSingleInstance"
'==================================================================
' modSingleInstance
' Lets only one copy of a program run at a time, with a named
' mutex: unlike App.PrevInstance it works across different folders
' and copies of the .exe, and for programs started at the same
' moment. Can bring the first copy's window to the front.
' No other modules are needed.
'==================================================================
Option Explicit

Private Declare Function CreateMutex Lib "kernel32" Alias "CreateMutexA" (ByVal lpMutexAttributes As Long, ByVal bInitialOwner As Long, ByVal lpName As String) As Long
Private Declare Function CloseHandle Lib "kernel32" (ByVal hObject As Long) As Long
Private Declare Function FindWindow Lib "user32" Alias "FindWindowA" (ByVal lpClassName As String, ByVal lpWindowName As String) As Long
Private Declare Function IsIconic Lib "user32" (ByVal hWnd As Long) As Long
Private Declare Function ShowWindow Lib "user32" (ByVal hWnd As Long, ByVal nCmdShow As Long) As Long
Private Declare Function SetForegroundWindow Lib "user32" (ByVal hWnd As Long) As Long

Private Const ERROR_ALREADY_EXISTS As Long = 183
Private Const SW_RESTORE As Long = 9

' the mutex stays open for as long as this copy runs
Private m_hInstanceMutex As Long

'------------------------------------------------------------------
' True if this is the first running copy of the program (it now
' owns the name), False if another copy owns it already.
' UniqueName: a name no other program uses, e.g. "MyCompany.MyApp".
'------------------------------------------------------------------
Public Function ClaimSingleInstance(ByVal UniqueName As String) As Boolean
    Dim hMutex As Long
    Dim lError As Long

    If m_hInstanceMutex <> 0 Then
        ClaimSingleInstance = True
        Exit Function
    End If
    hMutex = CreateMutex(0&, 0&, UniqueName)
    lError = Err.LastDllError
    If hMutex = 0 Then
        ' cannot tell (bad name, no rights): rather run than refuse
        ClaimSingleInstance = True
    ElseIf lError = ERROR_ALREADY_EXISTS Then
        CloseHandle hMutex
        ClaimSingleInstance = False
    Else
        m_hInstanceMutex = hMutex
        ClaimSingleInstance = True
    End If
End Function

'------------------------------------------------------------------
' Gives the name up, so that another copy may start. Windows does
' this anyway when the program ends.
'------------------------------------------------------------------
Public Sub ReleaseSingleInstance()
    If m_hInstanceMutex <> 0 Then
        CloseHandle m_hInstanceMutex
        m_hInstanceMutex = 0
    End If
End Sub

'------------------------------------------------------------------
' Finds the top-level window with exactly this caption, restores it
' if minimised and brings it to the front. Returns True if found.
'------------------------------------------------------------------
Public Function ActivateOtherInstance(ByVal Caption As String) As Boolean
    Dim hWnd As Long

    hWnd = FindWindow(vbNullString, Caption)
    If hWnd = 0 Then Exit Function
    If IsIconic(hWnd) <> 0 Then ShowWindow hWnd, SW_RESTORE
    SetForegroundWindow hWnd
    ActivateOtherInstance = True
End Function
