Attribute VB_Name = "modWindowAttention"
'==================================================================
' modWindowAttention
' Getting the user's attention politely: flashing a window's
' taskbar button a number of times or until it is activated
' (FlashWindowEx), and keeping any window, by handle, above all
' others or letting it go back to normal.
'==================================================================
Option Explicit

Private Type FLASHWINFO
    cbSize As Long
    hWnd As Long
    dwFlags As Long
    uCount As Long
    dwTimeout As Long
End Type

Private Declare Function FlashWindowEx Lib "user32" (pfwi As FLASHWINFO) As Long
Private Declare Function SetWindowPos Lib "user32" (ByVal hWnd As Long, ByVal hWndInsertAfter As Long, ByVal X As Long, ByVal Y As Long, ByVal cx As Long, ByVal cy As Long, ByVal wFlags As Long) As Long
Private Declare Function GetWindowLong Lib "user32" Alias "GetWindowLongA" (ByVal hWnd As Long, ByVal nIndex As Long) As Long
Private Declare Function IsWindow Lib "user32" (ByVal hWnd As Long) As Long

Private Const FLASHW_STOP As Long = 0
Private Const FLASHW_CAPTION As Long = &H1
Private Const FLASHW_TRAY As Long = &H2
Private Const FLASHW_TIMERNOFG As Long = &HC

Private Const GWL_EXSTYLE As Long = -20
Private Const WS_EX_TOPMOST As Long = &H8
Private Const HWND_TOPMOST As Long = -1
Private Const HWND_NOTOPMOST As Long = -2
Private Const SWP_NOSIZE As Long = &H1
Private Const SWP_NOMOVE As Long = &H2
Private Const SWP_NOACTIVATE As Long = &H10

'------------------------------------------------------------------
' Flashes a window's taskbar button (and, with CaptionToo, its
' title bar). Times = 0 keeps flashing until the user brings the
' window to the front; otherwise it flashes that many times.
'------------------------------------------------------------------
Public Sub FlashTaskbarButton(ByVal hWnd As Long, Optional ByVal Times As Long = 0, Optional ByVal CaptionToo As Boolean = True)
    Dim tInfo As FLASHWINFO

    tInfo.cbSize = Len(tInfo)
    tInfo.hWnd = hWnd
    tInfo.dwFlags = FLASHW_TRAY
    If CaptionToo Then tInfo.dwFlags = tInfo.dwFlags Or FLASHW_CAPTION
    If Times <= 0 Then
        tInfo.dwFlags = tInfo.dwFlags Or FLASHW_TIMERNOFG
    Else
        tInfo.uCount = Times
    End If
    tInfo.dwTimeout = 0                     ' the system's cursor blink rate
    FlashWindowEx tInfo
End Sub

'------------------------------------------------------------------
' Stops flashing started by FlashTaskbarButton and returns the
' window to its normal look.
'------------------------------------------------------------------
Public Sub StopFlashing(ByVal hWnd As Long)
    Dim tInfo As FLASHWINFO

    tInfo.cbSize = Len(tInfo)
    tInfo.hWnd = hWnd
    tInfo.dwFlags = FLASHW_STOP
    FlashWindowEx tInfo
End Sub

'------------------------------------------------------------------
' Puts any window (by handle, even another program's) above all
' normal windows, or back among them, without moving, sizing or
' activating it.
'------------------------------------------------------------------
Public Function SetWindowTopMost(ByVal hWnd As Long, ByVal OnTop As Boolean) As Boolean
    If IsWindow(hWnd) = 0 Then Exit Function
    SetWindowTopMost = SetWindowPos(hWnd, IIf(OnTop, HWND_TOPMOST, HWND_NOTOPMOST), 0, 0, 0, 0, _
                                    SWP_NOMOVE Or SWP_NOSIZE Or SWP_NOACTIVATE) <> 0
End Function

'------------------------------------------------------------------
' True if a window is currently "always on top".
'------------------------------------------------------------------
Public Function WindowIsTopMost(ByVal hWnd As Long) As Boolean
    WindowIsTopMost = (GetWindowLong(hWnd, GWL_EXSTYLE) And WS_EX_TOPMOST) <> 0
End Function
