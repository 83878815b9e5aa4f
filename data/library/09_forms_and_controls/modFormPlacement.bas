Attribute VB_Name = "modFormPlacement"
'==================================================================
' modFormPlacement
' Placing forms on systems with more than one monitor: the work
' area (screen minus taskbar) of the monitor a window is on,
' centring a form on any owner window by handle while keeping it on
' that monitor, and opening a form on the monitor where the mouse
' is. Screen.Width and friends only know the primary monitor.
'==================================================================
Option Explicit

Private Type RECT
    Left As Long
    Top As Long
    Right As Long
    Bottom As Long
End Type

Private Type MONITORINFO
    cbSize As Long
    rcMonitor As RECT
    rcWork As RECT
    dwFlags As Long
End Type

Private Type POINTAPI
    X As Long
    Y As Long
End Type

Private Declare Function GetWindowRect Lib "user32" (ByVal hWnd As Long, lpRect As RECT) As Long
Private Declare Function MonitorFromWindow Lib "user32" (ByVal hWnd As Long, ByVal dwFlags As Long) As Long
Private Declare Function MonitorFromPoint Lib "user32" (ByVal X As Long, ByVal Y As Long, ByVal dwFlags As Long) As Long
Private Declare Function GetMonitorInfo Lib "user32" Alias "GetMonitorInfoA" (ByVal hMonitor As Long, lpmi As MONITORINFO) As Long
Private Declare Function GetCursorPos Lib "user32" (lpPoint As POINTAPI) As Long

Private Const MONITOR_DEFAULTTONEAREST As Long = &H2

'------------------------------------------------------------------
' Work area of a monitor (pixels, virtual-screen coordinates).
'------------------------------------------------------------------
Private Function WorkAreaOfMonitor(ByVal hMonitor As Long) As RECT
    Dim tInfo As MONITORINFO

    tInfo.cbSize = Len(tInfo)
    GetMonitorInfo hMonitor, tInfo
    WorkAreaOfMonitor = tInfo.rcWork
End Function

'------------------------------------------------------------------
' The work area (the monitor without the taskbar) of the monitor
' showing most of a window, in pixels. On a secondary monitor left
' of or above the primary one the values are negative.
'------------------------------------------------------------------
Public Sub MonitorWorkAreaOf(ByVal hWnd As Long, ByRef AreaLeft As Long, ByRef AreaTop As Long, ByRef AreaRight As Long, ByRef AreaBottom As Long)
    Dim tArea As RECT

    tArea = WorkAreaOfMonitor(MonitorFromWindow(hWnd, MONITOR_DEFAULTTONEAREST))
    AreaLeft = tArea.Left
    AreaTop = tArea.Top
    AreaRight = tArea.Right
    AreaBottom = tArea.Bottom
End Sub

'------------------------------------------------------------------
' Moves frm to PosX, PosY (pixels) but inside Area, so no part of it
' hangs off the monitor.
'------------------------------------------------------------------
Private Sub MoveInsideArea(frm As Form, ByVal PosX As Long, ByVal PosY As Long, Area As RECT)
    Dim lWidth As Long
    Dim lHeight As Long

    lWidth = frm.Width \ Screen.TwipsPerPixelX
    lHeight = frm.Height \ Screen.TwipsPerPixelY
    If PosX + lWidth > Area.Right Then PosX = Area.Right - lWidth
    If PosY + lHeight > Area.Bottom Then PosY = Area.Bottom - lHeight
    If PosX < Area.Left Then PosX = Area.Left
    If PosY < Area.Top Then PosY = Area.Top
    frm.Move PosX * Screen.TwipsPerPixelX, PosY * Screen.TwipsPerPixelY
End Sub

'------------------------------------------------------------------
' Centres frm over any window, given by handle (another program's
' window, a form of another project), keeping it entirely on the
' monitor that window is on.
'------------------------------------------------------------------
Public Sub CentreOnWindow(frm As Form, ByVal OwnerHwnd As Long)
    Dim tOwner As RECT
    Dim tArea As RECT

    If frm.WindowState <> vbNormal Then frm.WindowState = vbNormal
    If GetWindowRect(OwnerHwnd, tOwner) = 0 Then
        Err.Raise 5, "modFormPlacement.CentreOnWindow", "Not a window handle: " & OwnerHwnd
    End If
    tArea = WorkAreaOfMonitor(MonitorFromWindow(OwnerHwnd, MONITOR_DEFAULTTONEAREST))
    MoveInsideArea frm, _
        tOwner.Left + ((tOwner.Right - tOwner.Left) - frm.Width \ Screen.TwipsPerPixelX) \ 2, _
        tOwner.Top + ((tOwner.Bottom - tOwner.Top) - frm.Height \ Screen.TwipsPerPixelY) \ 2, _
        tArea
End Sub

'------------------------------------------------------------------
' Centres frm on the monitor where the mouse pointer is: the one the
' user is working on.
'------------------------------------------------------------------
Public Sub CentreOnMouseMonitor(frm As Form)
    Dim tMouse As POINTAPI
    Dim tArea As RECT

    If frm.WindowState <> vbNormal Then frm.WindowState = vbNormal
    GetCursorPos tMouse
    tArea = WorkAreaOfMonitor(MonitorFromPoint(tMouse.X, tMouse.Y, MONITOR_DEFAULTTONEAREST))
    MoveInsideArea frm, _
        tArea.Left + ((tArea.Right - tArea.Left) - frm.Width \ Screen.TwipsPerPixelX) \ 2, _
        tArea.Top + ((tArea.Bottom - tArea.Top) - frm.Height \ Screen.TwipsPerPixelY) \ 2, _
        tArea
End Sub
