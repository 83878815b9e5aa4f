Attribute VB_Name = "modSystemInfo"
'==================================================================
' modSystemInfo
' Facts about the machine and the user: user and computer names,
' environment variables, the Windows version, special folders
' (My Documents, Application Data...), uptime, administrator
' rights and the usable screen area. Needs modStrings, modDates
' and modConvert.
'==================================================================
Option Explicit

' Special folders for GetSpecialFolder (CSIDL values)
Public Enum SpecialFolder
    sfDesktop = &H0
    sfPrograms = &H2
    sfMyDocuments = &H5
    sfFavorites = &H6
    sfStartup = &H7
    sfRecent = &H8
    sfSendTo = &H9
    sfStartMenu = &HB
    sfFonts = &H14
    sfAppData = &H1A
    sfLocalAppData = &H1C
    sfCommonAppData = &H23
    sfWindows = &H24
    sfSystem = &H25
    sfProgramFiles = &H26
    sfCommonDocuments = &H2E
End Enum

Private Type OSVERSIONINFO
    dwOSVersionInfoSize As Long
    dwMajorVersion As Long
    dwMinorVersion As Long
    dwBuildNumber As Long
    dwPlatformId As Long
    szCSDVersion As String * 128
End Type

Private Type RECT
    Left As Long
    Top As Long
    Right As Long
    Bottom As Long
End Type

Private Const VER_PLATFORM_WIN32_WINDOWS As Long = 1
Private Const VER_PLATFORM_WIN32_NT As Long = 2
Private Const SPI_GETWORKAREA As Long = 48
Private Const MAX_PATH As Long = 260

Private Declare Function GetUserName Lib "advapi32.dll" Alias "GetUserNameA" (ByVal lpBuffer As String, nSize As Long) As Long
Private Declare Function GetComputerName Lib "kernel32" Alias "GetComputerNameA" (ByVal lpBuffer As String, nSize As Long) As Long
Private Declare Function ExpandEnvironmentStrings Lib "kernel32" Alias "ExpandEnvironmentStringsA" (ByVal lpSrc As String, ByVal lpDst As String, ByVal nSize As Long) As Long
Private Declare Function GetVersionEx Lib "kernel32" Alias "GetVersionExA" (lpVersionInformation As OSVERSIONINFO) As Long
Private Declare Function SHGetSpecialFolderPath Lib "shell32.dll" Alias "SHGetSpecialFolderPathA" (ByVal hwndOwner As Long, ByVal lpszPath As String, ByVal nFolder As Long, ByVal fCreate As Long) As Long
Private Declare Function GetTickCount Lib "kernel32" () As Long
Private Declare Function IsUserAnAdmin Lib "shell32.dll" () As Long
Private Declare Function SystemParametersInfo Lib "user32" Alias "SystemParametersInfoA" (ByVal uAction As Long, ByVal uParam As Long, lpvParam As Any, ByVal fuWinIni As Long) As Long

'------------------------------------------------------------------
' Log-on name of the current user.
'------------------------------------------------------------------
Public Function CurrentUserName() As String
    Dim sBuffer As String
    Dim lSize As Long

    lSize = 257
    sBuffer = String$(lSize, vbNullChar)
    If GetUserName(sBuffer, lSize) <> 0 Then
        CurrentUserName = TrimNulls(sBuffer)
    End If
End Function

'------------------------------------------------------------------
' Network (NetBIOS) name of this computer.
'------------------------------------------------------------------
Public Function CurrentComputerName() As String
    Dim sBuffer As String
    Dim lSize As Long

    lSize = 256
    sBuffer = String$(lSize, vbNullChar)
    If GetComputerName(sBuffer, lSize) <> 0 Then
        CurrentComputerName = Left$(sBuffer, lSize)
    End If
End Function

'------------------------------------------------------------------
' Replaces %VARIABLE% references with their values, e.g.
' "%SystemRoot%\Temp" becomes "C:\WINDOWS\Temp". Unknown variables
' are left as they are. VB's Environ() only reads one variable.
'------------------------------------------------------------------
Public Function ExpandEnvStrings(ByVal Text As String) As String
    Dim sBuffer As String
    Dim lLen As Long

    If InStr(Text, "%") = 0 Then
        ExpandEnvStrings = Text
        Exit Function
    End If

    ' a first call with no buffer returns the size needed
    lLen = ExpandEnvironmentStrings(Text, vbNullString, 0&)
    If lLen = 0 Then
        ExpandEnvStrings = Text
        Exit Function
    End If

    ' room to spare: the ANSI version may count double-byte characters
    sBuffer = String$(lLen * 2 + 2, vbNullChar)
    If ExpandEnvironmentStrings(Text, sBuffer, Len(sBuffer)) = 0 Then
        ExpandEnvStrings = Text
    Else
        ExpandEnvStrings = TrimNulls(sBuffer)
    End If
End Function

'------------------------------------------------------------------
' A readable Windows version, e.g. "Windows XP 5.1.2600 Service
' Pack 3". Note: Windows 8.1 and later report themselves as
' Windows 8 (6.2) to programs without a compatibility manifest.
'------------------------------------------------------------------
Public Function WindowsVersion() As String
    Dim udtInfo As OSVERSIONINFO
    Dim sName As String
    Dim sServicePack As String
    Dim sResult As String

    udtInfo.dwOSVersionInfoSize = Len(udtInfo)
    If GetVersionEx(udtInfo) = 0 Then
        WindowsVersion = "Windows (unknown version)"
        Exit Function
    End If

    With udtInfo
        If .dwPlatformId = VER_PLATFORM_WIN32_WINDOWS Then
            Select Case .dwMinorVersion
                Case 0: sName = "Windows 95"
                Case 10: sName = "Windows 98"
                Case 90: sName = "Windows Me"
                Case Else: sName = "Windows 9x"
            End Select
        ElseIf .dwPlatformId = VER_PLATFORM_WIN32_NT Then
            Select Case .dwMajorVersion * 100 + .dwMinorVersion
                Case 400: sName = "Windows NT 4.0"
                Case 500: sName = "Windows 2000"
                Case 501: sName = "Windows XP"
                Case 502: sName = "Windows Server 2003"
                Case 600: sName = "Windows Vista"
                Case 601: sName = "Windows 7"
                Case 602: sName = "Windows 8"
                Case 603: sName = "Windows 8.1"
                Case Is >= 1000: sName = "Windows 10 or later"
                Case Else: sName = "Windows NT"
            End Select
        Else
            sName = "Windows"
        End If

        sServicePack = Trim$(TrimNulls(.szCSDVersion))
        sResult = sName & " " & .dwMajorVersion & "." & .dwMinorVersion & "." & (.dwBuildNumber And &HFFFF&)
        If Len(sServicePack) > 0 Then sResult = sResult & " " & sServicePack
    End With
    WindowsVersion = sResult
End Function

'------------------------------------------------------------------
' Path of a special folder such as My Documents or Application
' Data, without a trailing backslash. Returns "" if the folder
' does not exist on this system. Needs Internet Explorer 4 or
' later on Windows 95/NT 4 (built in from Windows 98/2000 on).
'------------------------------------------------------------------
Public Function GetSpecialFolder(ByVal Folder As SpecialFolder) As String
    Dim sBuffer As String

    sBuffer = String$(MAX_PATH, vbNullChar)
    If SHGetSpecialFolderPath(0&, sBuffer, Folder, 0&) <> 0 Then
        GetSpecialFolder = TrimNulls(sBuffer)
    End If
End Function

'------------------------------------------------------------------
' How long Windows has been running, as "2d 03:04:05".
'------------------------------------------------------------------
Public Function SystemUptime() As String
    ' GetTickCount is an unsigned count of milliseconds
    SystemUptime = FormatElapsed(LongToUnsigned(GetTickCount()) / 1000#)
End Function

'------------------------------------------------------------------
' True if the current user has administrator rights (on Windows
' Vista and later: only in a program started "as administrator").
' Always True on Windows 95/98/Me, which have no such rights.
'------------------------------------------------------------------
Public Function IsUserAdmin() As Boolean
    On Error GoTo NoFunction
    IsUserAdmin = (IsUserAnAdmin() <> 0)
    Exit Function

NoFunction:
    ' error 453: the function is missing from shell32 (Windows 9x)
    IsUserAdmin = True
End Function

'------------------------------------------------------------------
' The part of the primary screen not covered by the taskbar and
' other docked toolbars, in PIXELS. Multiply by
' Screen.TwipsPerPixelX/Y to position forms.
'------------------------------------------------------------------
Public Sub GetWorkArea(ByRef AreaLeft As Long, ByRef AreaTop As Long, ByRef AreaWidth As Long, ByRef AreaHeight As Long)
    Dim udtRect As RECT

    If SystemParametersInfo(SPI_GETWORKAREA, 0&, udtRect, 0&) <> 0 Then
        AreaLeft = udtRect.Left
        AreaTop = udtRect.Top
        AreaWidth = udtRect.Right - udtRect.Left
        AreaHeight = udtRect.Bottom - udtRect.Top
    Else
        ' fall back on the whole screen
        AreaLeft = 0
        AreaTop = 0
        AreaWidth = Screen.Width \ Screen.TwipsPerPixelX
        AreaHeight = Screen.Height \ Screen.TwipsPerPixelY
    End If
End Sub
