Attribute VB_Name = "modColours"
'==================================================================
' modColours
' Colour arithmetic: splitting a colour into red, green and blue,
' converting between RGB, HSL and HSV, blending, lightening and
' darkening, choosing a readable text colour for a background,
' HTML colour codes, and turning system colours (vbButtonFace and
' friends) into real RGB values.
' VB colours are Longs laid out as &H00BBGGRR: red is the LOW byte.
'==================================================================
Option Explicit

Private Declare Function OleTranslateColor Lib "oleaut32.dll" (ByVal lOleColor As Long, ByVal lHPalette As Long, lColorRef As Long) As Long

Private Const CLR_INVALID As Long = -1

'------------------------------------------------------------------
' Splits a colour into its red, green and blue parts (0 to 255).
' System colours are translated first.
'------------------------------------------------------------------
Public Sub SplitRGB(ByVal Colour As Long, ByRef Red As Long, ByRef Green As Long, ByRef Blue As Long)
    Colour = OleColourToRGB(Colour)
    Red = Colour And &HFF&
    Green = (Colour And &HFF00&) \ &H100&
    Blue = (Colour And &HFF0000) \ &H10000
End Sub

'------------------------------------------------------------------
' Turns an OLE colour (which may be a system colour such as
' vbButtonFace, &H8000000F) into the RGB value it stands for now.
' Plain RGB colours come back unchanged.
'------------------------------------------------------------------
Public Function OleColourToRGB(ByVal OleColour As Long) As Long
    Dim lRGB As Long

    If OleTranslateColor(OleColour, 0&, lRGB) <> 0 Then
        OleColourToRGB = CLR_INVALID
    Else
        OleColourToRGB = lRGB
    End If
End Function

'------------------------------------------------------------------
' True if Colour is a system colour (high bit set), whose real RGB
' value depends on the user's Windows colour scheme.
'------------------------------------------------------------------
Public Function IsSystemColour(ByVal Colour As Long) As Boolean
    IsSystemColour = (Colour And &H80000000) <> 0 And (Colour And &H7FFFFF00) = 0
End Function

'------------------------------------------------------------------
' Converts a colour to hue (0 to 360), saturation and lightness
' (both 0 to 1).
'------------------------------------------------------------------
Public Sub RGBToHSL(ByVal Colour As Long, ByRef Hue As Double, ByRef Saturation As Double, ByRef Lightness As Double)
    Dim lRed As Long, lGreen As Long, lBlue As Long
    Dim dR As Double, dG As Double, dB As Double
    Dim dMax As Double, dMin As Double, dDelta As Double

    SplitRGB Colour, lRed, lGreen, lBlue
    dR = lRed / 255: dG = lGreen / 255: dB = lBlue / 255
    dMax = dR: If dG > dMax Then dMax = dG
    If dB > dMax Then dMax = dB
    dMin = dR: If dG < dMin Then dMin = dG
    If dB < dMin Then dMin = dB
    dDelta = dMax - dMin

    Lightness = (dMax + dMin) / 2
    If dDelta = 0 Then
        Hue = 0                     ' a grey: hue and saturation mean nothing
        Saturation = 0
        Exit Sub
    End If
    If Lightness < 0.5 Then
        Saturation = dDelta / (dMax + dMin)
    Else
        Saturation = dDelta / (2 - dMax - dMin)
    End If
    Select Case dMax
    Case dR
        Hue = (dG - dB) / dDelta
    Case dG
        Hue = 2 + (dB - dR) / dDelta
    Case Else
        Hue = 4 + (dR - dG) / dDelta
    End Select
    Hue = Hue * 60
    If Hue < 0 Then Hue = Hue + 360
End Sub

'------------------------------------------------------------------
' One channel of an HSL colour (the standard helper of the HSL to
' RGB formula). T is the hue shifted by a third for red and blue.
'------------------------------------------------------------------
Private Function HueToChannel(ByVal P As Double, ByVal Q As Double, ByVal T As Double) As Double
    If T < 0 Then T = T + 1
    If T > 1 Then T = T - 1
    If T < 1 / 6 Then
        HueToChannel = P + (Q - P) * 6 * T
    ElseIf T < 1 / 2 Then
        HueToChannel = Q
    ElseIf T < 2 / 3 Then
        HueToChannel = P + (Q - P) * (2 / 3 - T) * 6
    Else
        HueToChannel = P
    End If
End Function

'------------------------------------------------------------------
' Builds a colour from hue (0 to 360), saturation and lightness
' (both 0 to 1).
'------------------------------------------------------------------
Public Function HSLToRGB(ByVal Hue As Double, ByVal Saturation As Double, ByVal Lightness As Double) As Long
    Dim dQ As Double
    Dim dP As Double
    Dim dH As Double

    If Saturation < 0 Then Saturation = 0
    If Saturation > 1 Then Saturation = 1
    If Lightness < 0 Then Lightness = 0
    If Lightness > 1 Then Lightness = 1
    dH = Hue - Int(Hue / 360) * 360         ' any angle, brought into 0 to 360
    dH = dH / 360

    If Saturation = 0 Then
        HSLToRGB = RGB(CInt(Lightness * 255), CInt(Lightness * 255), CInt(Lightness * 255))
        Exit Function
    End If
    If Lightness < 0.5 Then
        dQ = Lightness * (1 + Saturation)
    Else
        dQ = Lightness + Saturation - Lightness * Saturation
    End If
    dP = 2 * Lightness - dQ
    HSLToRGB = RGB(CInt(HueToChannel(dP, dQ, dH + 1 / 3) * 255), _
                   CInt(HueToChannel(dP, dQ, dH) * 255), _
                   CInt(HueToChannel(dP, dQ, dH - 1 / 3) * 255))
End Function

'------------------------------------------------------------------
' Converts a colour to hue (0 to 360), saturation and value
' (brightness), both 0 to 1.
'------------------------------------------------------------------
Public Sub RGBToHSV(ByVal Colour As Long, ByRef Hue As Double, ByRef Saturation As Double, ByRef Value As Double)
    Dim lRed As Long, lGreen As Long, lBlue As Long
    Dim lMax As Long, lMin As Long, lDelta As Long

    SplitRGB Colour, lRed, lGreen, lBlue
    lMax = lRed: If lGreen > lMax Then lMax = lGreen
    If lBlue > lMax Then lMax = lBlue
    lMin = lRed: If lGreen < lMin Then lMin = lGreen
    If lBlue < lMin Then lMin = lBlue
    lDelta = lMax - lMin

    Value = lMax / 255
    If lMax = 0 Then Saturation = 0 Else Saturation = lDelta / lMax
    If lDelta = 0 Then
        Hue = 0
    ElseIf lMax = lRed Then
        Hue = 60 * ((lGreen - lBlue) / lDelta)
    ElseIf lMax = lGreen Then
        Hue = 60 * (2 + (lBlue - lRed) / lDelta)
    Else
        Hue = 60 * (4 + (lRed - lGreen) / lDelta)
    End If
    If Hue < 0 Then Hue = Hue + 360
End Sub

'------------------------------------------------------------------
' Builds a colour from hue (0 to 360), saturation and value (both
' 0 to 1).
'------------------------------------------------------------------
Public Function HSVToRGB(ByVal Hue As Double, ByVal Saturation As Double, ByVal Value As Double) As Long
    Dim dH As Double
    Dim iSector As Integer
    Dim dFraction As Double
    Dim dP As Double, dQ As Double, dT As Double
    Dim dR As Double, dG As Double, dB As Double

    If Saturation < 0 Then Saturation = 0
    If Saturation > 1 Then Saturation = 1
    If Value < 0 Then Value = 0
    If Value > 1 Then Value = 1
    dH = (Hue - Int(Hue / 360) * 360) / 60
    iSector = Int(dH)
    dFraction = dH - iSector
    dP = Value * (1 - Saturation)
    dQ = Value * (1 - Saturation * dFraction)
    dT = Value * (1 - Saturation * (1 - dFraction))
    Select Case iSector
    Case 0: dR = Value: dG = dT: dB = dP
    Case 1: dR = dQ: dG = Value: dB = dP
    Case 2: dR = dP: dG = Value: dB = dT
    Case 3: dR = dP: dG = dQ: dB = Value
    Case 4: dR = dT: dG = dP: dB = Value
    Case Else: dR = Value: dG = dP: dB = dQ
    End Select
    HSVToRGB = RGB(CInt(dR * 255), CInt(dG * 255), CInt(dB * 255))
End Function

'------------------------------------------------------------------
' Mixes two colours. Ratio 0 gives Colour1, 1 gives Colour2, 0.5
' the colour half-way between.
'------------------------------------------------------------------
Public Function BlendColours(ByVal Colour1 As Long, ByVal Colour2 As Long, Optional ByVal Ratio As Double = 0.5) As Long
    Dim lR1 As Long, lG1 As Long, lB1 As Long
    Dim lR2 As Long, lG2 As Long, lB2 As Long

    If Ratio < 0 Then Ratio = 0
    If Ratio > 1 Then Ratio = 1
    SplitRGB Colour1, lR1, lG1, lB1
    SplitRGB Colour2, lR2, lG2, lB2
    BlendColours = RGB(CInt(lR1 + (lR2 - lR1) * Ratio), _
                       CInt(lG1 + (lG2 - lG1) * Ratio), _
                       CInt(lB1 + (lB2 - lB1) * Ratio))
End Function

'------------------------------------------------------------------
' Makes a colour lighter by raising its HSL lightness by Amount
' (0 to 1), keeping its hue and saturation.
'------------------------------------------------------------------
Public Function LightenColour(ByVal Colour As Long, Optional ByVal Amount As Double = 0.2) As Long
    Dim dHue As Double, dSat As Double, dLight As Double

    RGBToHSL Colour, dHue, dSat, dLight
    LightenColour = HSLToRGB(dHue, dSat, dLight + Amount)
End Function

'------------------------------------------------------------------
' Makes a colour darker by lowering its HSL lightness by Amount
' (0 to 1), keeping its hue and saturation.
'------------------------------------------------------------------
Public Function DarkenColour(ByVal Colour As Long, Optional ByVal Amount As Double = 0.2) As Long
    Dim dHue As Double, dSat As Double, dLight As Double

    RGBToHSL Colour, dHue, dSat, dLight
    DarkenColour = HSLToRGB(dHue, dSat, dLight - Amount)
End Function

'------------------------------------------------------------------
' Relative luminance (0 = black, 1 = white) as the accessibility
' guidelines define it, with the sRGB gamma removed.
'------------------------------------------------------------------
Public Function ColourLuminance(ByVal Colour As Long) As Double
    Dim lRed As Long, lGreen As Long, lBlue As Long
    Dim aChannel(0 To 2) As Double
    Dim i As Long

    SplitRGB Colour, lRed, lGreen, lBlue
    aChannel(0) = lRed / 255
    aChannel(1) = lGreen / 255
    aChannel(2) = lBlue / 255
    For i = 0 To 2
        If aChannel(i) <= 0.03928 Then
            aChannel(i) = aChannel(i) / 12.92
        Else
            aChannel(i) = ((aChannel(i) + 0.055) / 1.055) ^ 2.4
        End If
    Next i
    ColourLuminance = 0.2126 * aChannel(0) + 0.7152 * aChannel(1) + 0.0722 * aChannel(2)
End Function

'------------------------------------------------------------------
' Contrast ratio of two colours, from 1 (none) to 21 (black on
' white). Text wants at least 4.5.
'------------------------------------------------------------------
Public Function ContrastRatio(ByVal Colour1 As Long, ByVal Colour2 As Long) As Double
    Dim dL1 As Double
    Dim dL2 As Double

    dL1 = ColourLuminance(Colour1)
    dL2 = ColourLuminance(Colour2)
    If dL1 < dL2 Then
        ContrastRatio = (dL2 + 0.05) / (dL1 + 0.05)
    Else
        ContrastRatio = (dL1 + 0.05) / (dL2 + 0.05)
    End If
End Function

'------------------------------------------------------------------
' Black or white, whichever reads better on BackColour.
'------------------------------------------------------------------
Public Function ContrastingTextColour(ByVal BackColour As Long) As Long
    If ContrastRatio(BackColour, vbBlack) >= ContrastRatio(BackColour, vbWhite) Then
        ContrastingTextColour = vbBlack
    Else
        ContrastingTextColour = vbWhite
    End If
End Function

'------------------------------------------------------------------
' The grey of the same brightness (weights of the ITU-R BT.601
' luma formula).
'------------------------------------------------------------------
Public Function GreyscaleColour(ByVal Colour As Long) As Long
    Dim lRed As Long, lGreen As Long, lBlue As Long
    Dim lGrey As Long

    SplitRGB Colour, lRed, lGreen, lBlue
    lGrey = CLng(0.299 * lRed + 0.587 * lGreen + 0.114 * lBlue)
    If lGrey > 255 Then lGrey = 255
    GreyscaleColour = RGB(lGrey, lGrey, lGrey)
End Function

'------------------------------------------------------------------
' The photographic negative of a colour.
'------------------------------------------------------------------
Public Function InvertColour(ByVal Colour As Long) As Long
    InvertColour = OleColourToRGB(Colour) Xor &HFFFFFF
End Function

'------------------------------------------------------------------
' A colour as an HTML/CSS code "#RRGGBB".
'------------------------------------------------------------------
Public Function ColourToHtml(ByVal Colour As Long) As String
    Dim lRed As Long, lGreen As Long, lBlue As Long

    SplitRGB Colour, lRed, lGreen, lBlue
    ColourToHtml = "#" & Right$("0" & Hex$(lRed), 2) & Right$("0" & Hex$(lGreen), 2) & Right$("0" & Hex$(lBlue), 2)
End Function

'------------------------------------------------------------------
' Reads an HTML/CSS colour code: "#RRGGBB", "#RGB", with or without
' the "#". Raises error 5 for anything else.
'------------------------------------------------------------------
Public Function HtmlToColour(ByVal HtmlCode As String) As Long
    Dim sHex As String
    Dim i As Long

    sHex = UCase$(Trim$(HtmlCode))
    If Left$(sHex, 1) = "#" Then sHex = Mid$(sHex, 2)
    If Len(sHex) = 3 Then
        ' short form: each digit doubled, "F80" = "FF8800"
        sHex = String$(2, Mid$(sHex, 1, 1)) & String$(2, Mid$(sHex, 2, 1)) & String$(2, Mid$(sHex, 3, 1))
    End If
    If Len(sHex) <> 6 Then Err.Raise 5, "modColours.HtmlToColour", "Not an HTML colour code: " & HtmlCode
    For i = 1 To 6
        If InStr("0123456789ABCDEF", Mid$(sHex, i, 1)) = 0 Then
            Err.Raise 5, "modColours.HtmlToColour", "Not an HTML colour code: " & HtmlCode
        End If
    Next i
    HtmlToColour = RGB(CLng("&H" & Mid$(sHex, 1, 2)), CLng("&H" & Mid$(sHex, 3, 2)), CLng("&H" & Mid$(sHex, 5, 2)))
End Function

'------------------------------------------------------------------
' The VB constant name of a system colour ("vbButtonFace" for
' &H8000000F), or "" for an ordinary RGB colour.
'------------------------------------------------------------------
Public Function SystemColourName(ByVal Colour As Long) As String
    Dim vNames As Variant
    Dim lIndex As Long

    If Not IsSystemColour(Colour) Then Exit Function
    vNames = Array("vbScrollBars", "vbDesktop", "vbActiveTitleBar", "vbInactiveTitleBar", "vbMenuBar", _
                   "vbWindowBackground", "vbWindowFrame", "vbMenuText", "vbWindowText", "vbTitleBarText", _
                   "vbActiveBorder", "vbInactiveBorder", "vbApplicationWorkspace", "vbHighlight", _
                   "vbHighlightText", "vbButtonFace", "vbButtonShadow", "vbGrayText", "vbButtonText", _
                   "vbInactiveCaptionText", "vb3DHighlight", "vb3DDKShadow", "vb3DLight", "vbInfoText", _
                   "vbInfoBackground")
    lIndex = Colour And &HFF&
    If lIndex <= UBound(vNames) Then
        SystemColourName = vNames(lIndex)
    Else
        SystemColourName = "&H" & Hex$(Colour)
    End If
End Function
