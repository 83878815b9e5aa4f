Attribute VB_Name = "modGraphics"
'==================================================================
' modGraphics
' Drawing with GDI on forms and picture boxes: gradients (through
' GradientFill, or with VB's own Line method where msimg32.dll is
' not wanted), centred text, rounded rectangles, copying a window
' or the screen into a PictureBox, smooth picture scaling, and
' reading the colour of a pixel on the screen.
' Targets are passed As Object so a Form and a PictureBox both
' work. Set AutoRedraw = True on the target to keep the drawing
' when the window is covered, and call Refresh afterwards.
' Needs modColours.
'==================================================================
Option Explicit

Private Type RECT
    Left As Long
    Top As Long
    Right As Long
    Bottom As Long
End Type

Private Type POINTAPI
    X As Long
    Y As Long
End Type

Private Type TRIVERTEX
    X As Long
    Y As Long
    Red As Integer                  ' USHORT colour values 0 to &HFF00
    Green As Integer
    Blue As Integer
    Alpha As Integer
End Type

Private Type GRADIENT_RECT
    UpperLeft As Long
    LowerRight As Long
End Type

Private Declare Function GradientFill Lib "msimg32.dll" (ByVal hDC As Long, pVertex As TRIVERTEX, ByVal dwNumVertex As Long, pMesh As GRADIENT_RECT, ByVal dwNumMesh As Long, ByVal dwMode As Long) As Long
Private Declare Function DrawText Lib "user32" Alias "DrawTextA" (ByVal hDC As Long, ByVal lpStr As String, ByVal nCount As Long, lpRect As RECT, ByVal wFormat As Long) As Long
Private Declare Function BitBlt Lib "gdi32" (ByVal hDestDC As Long, ByVal X As Long, ByVal Y As Long, ByVal nWidth As Long, ByVal nHeight As Long, ByVal hSrcDC As Long, ByVal xSrc As Long, ByVal ySrc As Long, ByVal dwRop As Long) As Long
Private Declare Function StretchBlt Lib "gdi32" (ByVal hDC As Long, ByVal X As Long, ByVal Y As Long, ByVal nWidth As Long, ByVal nHeight As Long, ByVal hSrcDC As Long, ByVal xSrc As Long, ByVal ySrc As Long, ByVal nSrcWidth As Long, ByVal nSrcHeight As Long, ByVal dwRop As Long) As Long
Private Declare Function SetStretchBltMode Lib "gdi32" (ByVal hDC As Long, ByVal nStretchMode As Long) As Long
Private Declare Function SetBrushOrgEx Lib "gdi32" (ByVal hDC As Long, ByVal nXOrg As Long, ByVal nYOrg As Long, lppt As POINTAPI) As Long
Private Declare Function GetWindowDC Lib "user32" (ByVal hWnd As Long) As Long
Private Declare Function GetDC Lib "user32" (ByVal hWnd As Long) As Long
Private Declare Function ReleaseDC Lib "user32" (ByVal hWnd As Long, ByVal hDC As Long) As Long
Private Declare Function GetWindowRect Lib "user32" (ByVal hWnd As Long, lpRect As RECT) As Long
Private Declare Function GetDesktopWindow Lib "user32" () As Long
Private Declare Function GetSystemMetrics Lib "user32" (ByVal nIndex As Long) As Long
Private Declare Function GetCursorPos Lib "user32" (lpPoint As POINTAPI) As Long
Private Declare Function GetPixel Lib "gdi32" (ByVal hDC As Long, ByVal X As Long, ByVal Y As Long) As Long
Private Declare Function CreatePen Lib "gdi32" (ByVal nPenStyle As Long, ByVal nWidth As Long, ByVal crColor As Long) As Long
Private Declare Function CreateSolidBrush Lib "gdi32" (ByVal crColor As Long) As Long
Private Declare Function SelectObject Lib "gdi32" (ByVal hDC As Long, ByVal hObject As Long) As Long
Private Declare Function DeleteObject Lib "gdi32" (ByVal hObject As Long) As Long
Private Declare Function RoundRect Lib "gdi32" (ByVal hDC As Long, ByVal X1 As Long, ByVal Y1 As Long, ByVal X2 As Long, ByVal Y2 As Long, ByVal X3 As Long, ByVal Y3 As Long) As Long

Private Const GRADIENT_FILL_RECT_H As Long = 0
Private Const GRADIENT_FILL_RECT_V As Long = 1
Private Const DT_CENTER As Long = &H1
Private Const DT_VCENTER As Long = &H4
Private Const DT_WORDBREAK As Long = &H10
Private Const DT_SINGLELINE As Long = &H20
Private Const DT_NOPREFIX As Long = &H800
Private Const DT_CALCRECT As Long = &H400
Private Const SRCCOPY As Long = &HCC0020
Private Const HALFTONE As Long = 4
Private Const SM_CXSCREEN As Long = 0
Private Const SM_CYSCREEN As Long = 1
Private Const PS_SOLID As Long = 0

'------------------------------------------------------------------
' A colour channel (0 to 255) as the USHORT GradientFill wants
' (0 to &HFF00), fitted into a signed Integer.
'------------------------------------------------------------------
Private Function ChannelToUShort(ByVal Channel As Long) As Integer
    Dim lValue As Long

    lValue = Channel * &H100&
    If lValue > &H7FFF& Then lValue = lValue - &H10000
    ChannelToUShort = CInt(lValue)
End Function

'------------------------------------------------------------------
' Width and height of Target's inside, in pixels, whatever its
' ScaleMode.
'------------------------------------------------------------------
Private Sub TargetSizePixels(Target As Object, ByRef PixelWidth As Long, ByRef PixelHeight As Long)
    PixelWidth = CLng(Target.ScaleX(Target.ScaleWidth, Target.ScaleMode, vbPixels))
    PixelHeight = CLng(Target.ScaleY(Target.ScaleHeight, Target.ScaleMode, vbPixels))
End Sub

'------------------------------------------------------------------
' Fills the whole of Target (a Form or PictureBox) with a smooth
' gradient from FromColour to ToColour, left to right or, with
' Vertical, top to bottom. Uses GradientFill (Windows 98/2000 on).
'------------------------------------------------------------------
Public Sub GradientFillObject(Target As Object, ByVal FromColour As Long, ByVal ToColour As Long, Optional ByVal Vertical As Boolean = False)
    Dim aVertex(0 To 1) As TRIVERTEX
    Dim tRect As GRADIENT_RECT
    Dim lRed As Long, lGreen As Long, lBlue As Long
    Dim lWidth As Long, lHeight As Long

    TargetSizePixels Target, lWidth, lHeight

    SplitRGB FromColour, lRed, lGreen, lBlue
    aVertex(0).X = 0
    aVertex(0).Y = 0
    aVertex(0).Red = ChannelToUShort(lRed)
    aVertex(0).Green = ChannelToUShort(lGreen)
    aVertex(0).Blue = ChannelToUShort(lBlue)

    SplitRGB ToColour, lRed, lGreen, lBlue
    aVertex(1).X = lWidth
    aVertex(1).Y = lHeight
    aVertex(1).Red = ChannelToUShort(lRed)
    aVertex(1).Green = ChannelToUShort(lGreen)
    aVertex(1).Blue = ChannelToUShort(lBlue)

    tRect.UpperLeft = 0
    tRect.LowerRight = 1
    GradientFill Target.hDC, aVertex(0), 2, tRect, 1, IIf(Vertical, GRADIENT_FILL_RECT_V, GRADIENT_FILL_RECT_H)
    If Target.AutoRedraw Then Target.Refresh
End Sub

'------------------------------------------------------------------
' The same kind of gradient drawn with VB's Line method, one band
' per pixel line: no API, and it works in any ScaleMode.
'------------------------------------------------------------------
Public Sub GradientLines(Target As Object, ByVal FromColour As Long, ByVal ToColour As Long, Optional ByVal Vertical As Boolean = False)
    Dim lSteps As Long
    Dim lWidth As Long, lHeight As Long
    Dim i As Long
    Dim dPos As Double
    Dim dStep As Double
    Dim lOldDrawWidth As Long

    TargetSizePixels Target, lWidth, lHeight
    lSteps = IIf(Vertical, lHeight, lWidth)
    If lSteps < 1 Then Exit Sub

    lOldDrawWidth = Target.DrawWidth
    Target.DrawWidth = 1
    If Vertical Then
        dStep = Target.ScaleHeight / lSteps
    Else
        dStep = Target.ScaleWidth / lSteps
    End If
    For i = 0 To lSteps - 1
        dPos = i * dStep
        If Vertical Then
            Target.Line (Target.ScaleLeft, Target.ScaleTop + dPos)-Step(Target.ScaleWidth, dStep), _
                BlendColours(FromColour, ToColour, i / lSteps), BF
        Else
            Target.Line (Target.ScaleLeft + dPos, Target.ScaleTop)-Step(dStep, Target.ScaleHeight), _
                BlendColours(FromColour, ToColour, i / lSteps), BF
        End If
    Next i
    Target.DrawWidth = lOldDrawWidth
End Sub

'------------------------------------------------------------------
' Draws Text centred in Target, horizontally and vertically, in
' Target's current font and ForeColor. With WordWrap, long text is
' broken into lines and the block as a whole is centred.
'------------------------------------------------------------------
Public Sub DrawTextCentred(Target As Object, ByVal Text As String, Optional ByVal WordWrap As Boolean = False)
    Dim tArea As RECT
    Dim tNeeded As RECT
    Dim lWidth As Long, lHeight As Long
    Dim lTextHeight As Long

    TargetSizePixels Target, lWidth, lHeight
    tArea.Right = lWidth
    tArea.Bottom = lHeight
    If WordWrap Then
        ' DT_VCENTER only works for single lines: measure the block, then place it
        tNeeded = tArea
        lTextHeight = DrawText(Target.hDC, Text, -1, tNeeded, DT_CENTER Or DT_WORDBREAK Or DT_NOPREFIX Or DT_CALCRECT)
        tArea.Top = (lHeight - lTextHeight) \ 2
        tArea.Bottom = tArea.Top + lTextHeight
        DrawText Target.hDC, Text, -1, tArea, DT_CENTER Or DT_WORDBREAK Or DT_NOPREFIX
    Else
        DrawText Target.hDC, Text, -1, tArea, DT_CENTER Or DT_VCENTER Or DT_SINGLELINE Or DT_NOPREFIX
    End If
    If Target.AutoRedraw Then Target.Refresh
End Sub

'------------------------------------------------------------------
' Draws a rectangle with rounded corners at X, Y (pixels from the
' top left of Target's inside), outlined in LineColour and filled with FillColour.
'------------------------------------------------------------------
Public Sub DrawRoundedBox(Target As Object, ByVal X As Long, ByVal Y As Long, ByVal BoxWidth As Long, ByVal BoxHeight As Long, Optional ByVal Radius As Long = 8, Optional ByVal LineColour As Long = vbBlack, Optional ByVal FillColour As Long = vbWhite)
    Dim hPen As Long
    Dim hBrush As Long
    Dim hOldPen As Long
    Dim hOldBrush As Long

    hPen = CreatePen(PS_SOLID, 1, OleColourToRGB(LineColour))
    hBrush = CreateSolidBrush(OleColourToRGB(FillColour))
    hOldPen = SelectObject(Target.hDC, hPen)
    hOldBrush = SelectObject(Target.hDC, hBrush)
    RoundRect Target.hDC, X, Y, X + BoxWidth, Y + BoxHeight, Radius * 2, Radius * 2
    ' put the DC's own pen and brush back before deleting ours
    SelectObject Target.hDC, hOldPen
    SelectObject Target.hDC, hOldBrush
    DeleteObject hPen
    DeleteObject hBrush
    If Target.AutoRedraw Then Target.Refresh
End Sub

'------------------------------------------------------------------
' Copies what a window shows (title bar and borders included) into
' a PictureBox, which is resized to fit and keeps the image in its
' Picture property. The window must be visible and not covered.
'------------------------------------------------------------------
Public Sub CaptureWindowToPicture(ByVal hWnd As Long, pic As PictureBox)
    Dim tWindow As RECT
    Dim hSourceDC As Long
    Dim lWidth As Long, lHeight As Long

    If GetWindowRect(hWnd, tWindow) = 0 Then
        Err.Raise 5, "modGraphics.CaptureWindowToPicture", "Not a window handle: " & hWnd
    End If
    lWidth = tWindow.Right - tWindow.Left
    lHeight = tWindow.Bottom - tWindow.Top

    pic.AutoRedraw = True
    pic.BorderStyle = 0
    pic.Width = pic.Parent.ScaleX(lWidth, vbPixels, pic.Parent.ScaleMode)
    pic.Height = pic.Parent.ScaleY(lHeight, vbPixels, pic.Parent.ScaleMode)
    pic.Cls

    hSourceDC = GetWindowDC(hWnd)
    BitBlt pic.hDC, 0, 0, lWidth, lHeight, hSourceDC, 0, 0, SRCCOPY
    ReleaseDC hWnd, hSourceDC
    Set pic.Picture = pic.Image
End Sub

'------------------------------------------------------------------
' Copies the whole primary screen into a PictureBox, scaled to fit
' the box (aspect ratio kept), and keeps it as the box's Picture.
'------------------------------------------------------------------
Public Sub CaptureScreenToPicture(pic As PictureBox)
    Dim hDesktop As Long
    Dim hScreenDC As Long
    Dim lScreenW As Long, lScreenH As Long
    Dim lBoxW As Long, lBoxH As Long
    Dim dScale As Double
    Dim tOrigin As POINTAPI

    lScreenW = GetSystemMetrics(SM_CXSCREEN)
    lScreenH = GetSystemMetrics(SM_CYSCREEN)
    pic.AutoRedraw = True
    pic.Cls
    TargetSizePixels pic, lBoxW, lBoxH
    dScale = lBoxW / lScreenW
    If lBoxH / lScreenH < dScale Then dScale = lBoxH / lScreenH

    hDesktop = GetDesktopWindow()
    hScreenDC = GetDC(hDesktop)
    SetStretchBltMode pic.hDC, HALFTONE
    SetBrushOrgEx pic.hDC, 0, 0, tOrigin
    StretchBlt pic.hDC, 0, 0, CLng(lScreenW * dScale), CLng(lScreenH * dScale), _
               hScreenDC, 0, 0, lScreenW, lScreenH, SRCCOPY
    ReleaseDC hDesktop, hScreenDC
    Set pic.Picture = pic.Image
End Sub

'------------------------------------------------------------------
' Draws a picture into Target scaled to fit (aspect ratio kept) and
' centred, with smooth HALFTONE resampling instead of PaintPicture's
' blocky shrinking. Source is a PictureBox holding the full-size
' picture (AutoRedraw True, or its Picture set); it may be hidden.
'------------------------------------------------------------------
Public Sub DrawPictureFitted(Target As Object, Source As PictureBox, Optional ByVal BackColour As Long = vbWhite)
    Dim lSrcW As Long, lSrcH As Long
    Dim lDstW As Long, lDstH As Long
    Dim lOutW As Long, lOutH As Long
    Dim dScale As Double
    Dim tOrigin As POINTAPI
    Dim hOldMode As Long

    Source.AutoRedraw = True
    TargetSizePixels Source, lSrcW, lSrcH
    TargetSizePixels Target, lDstW, lDstH
    If lSrcW = 0 Or lSrcH = 0 Or lDstW = 0 Or lDstH = 0 Then Exit Sub

    dScale = lDstW / lSrcW
    If lDstH / lSrcH < dScale Then dScale = lDstH / lSrcH
    lOutW = CLng(lSrcW * dScale)
    lOutH = CLng(lSrcH * dScale)

    Target.BackColor = BackColour
    Target.Cls
    hOldMode = SetStretchBltMode(Target.hDC, HALFTONE)
    SetBrushOrgEx Target.hDC, 0, 0, tOrigin     ' required after choosing HALFTONE
    StretchBlt Target.hDC, (lDstW - lOutW) \ 2, (lDstH - lOutH) \ 2, lOutW, lOutH, _
               Source.hDC, 0, 0, lSrcW, lSrcH, SRCCOPY
    SetStretchBltMode Target.hDC, hOldMode
    If Target.AutoRedraw Then Target.Refresh
End Sub

'------------------------------------------------------------------
' The colour of the screen pixel under the mouse pointer: the core
' of an eye-dropper tool.
'------------------------------------------------------------------
Public Function ColourUnderCursor() As Long
    Dim tPoint As POINTAPI
    Dim hDesktop As Long
    Dim hScreenDC As Long

    GetCursorPos tPoint
    hDesktop = GetDesktopWindow()
    hScreenDC = GetDC(hDesktop)
    ColourUnderCursor = GetPixel(hScreenDC, tPoint.X, tPoint.Y)
    ReleaseDC hDesktop, hScreenDC
End Function
