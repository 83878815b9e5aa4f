Attribute VB_Name = "modPrinting"
'==================================================================
' modPrinting
' Helpers around VB's Printer object: choosing printers and the
' Windows default printer, millimetre measurements, centred and
' right-aligned text, word wrap, and printing text boxes, lists and
' FlexGrids over as many pages as it takes, with a header and page
' numbers on each.
' No other modules are needed.
'==================================================================
Option Explicit

Private Declare Function CreateIC Lib "gdi32" Alias "CreateICA" (ByVal lpDriverName As String, ByVal lpDeviceName As String, ByVal lpOutput As String, ByVal lpInitData As Long) As Long
Private Declare Function DeleteDC Lib "gdi32" (ByVal hDC As Long) As Long
Private Declare Function GetDeviceCaps Lib "gdi32" (ByVal hDC As Long, ByVal nIndex As Long) As Long
Private Declare Function GetProfileString Lib "kernel32" Alias "GetProfileStringA" (ByVal lpAppName As String, ByVal lpKeyName As String, ByVal lpDefault As String, ByVal lpReturnedString As String, ByVal nSize As Long) As Long
Private Declare Function WriteProfileString Lib "kernel32" Alias "WriteProfileStringA" (ByVal lpszSection As String, ByVal lpszKeyName As String, ByVal lpszString As String) As Long
Private Declare Function SetDefaultPrinter Lib "winspool.drv" Alias "SetDefaultPrinterA" (ByVal pszPrinter As String) As Long
Private Declare Function SendMessageTimeout Lib "user32" Alias "SendMessageTimeoutA" (ByVal hWnd As Long, ByVal Msg As Long, ByVal wParam As Long, ByVal lParam As String, ByVal fuFlags As Long, ByVal uTimeout As Long, lpdwResult As Long) As Long

Private Const HORZRES As Long = 8
Private Const VERTRES As Long = 10
Private Const LOGPIXELSX As Long = 88
Private Const LOGPIXELSY As Long = 90
Private Const PHYSICALWIDTH As Long = 110
Private Const PHYSICALHEIGHT As Long = 111
Private Const PHYSICALOFFSETX As Long = 112
Private Const PHYSICALOFFSETY As Long = 113
Private Const HWND_BROADCAST As Long = &HFFFF&
Private Const WM_WININICHANGE As Long = &H1A
Private Const SMTO_NORMAL As Long = 0
Private Const DEFAULT_COLUMN_TWIPS As Single = 1200

'------------------------------------------------------------------
' Millimetres to twips (1440 twips = 1 inch = 25.4 mm).
'------------------------------------------------------------------
Public Function MmToTwips(ByVal Millimetres As Double) As Double
    MmToTwips = Millimetres * 1440# / 25.4
End Function

'------------------------------------------------------------------
' Twips to millimetres.
'------------------------------------------------------------------
Public Function TwipsToMm(ByVal Twips As Double) As Double
    TwipsToMm = Twips * 25.4 / 1440#
End Function

'------------------------------------------------------------------
' The names of all installed printers, zero-based (UBound -1 when
' there are none).
'------------------------------------------------------------------
Public Function PrinterNames() As String()
    Dim aNames() As String
    Dim i As Long

    If Printers.Count = 0 Then
        PrinterNames = Split(vbNullString)
        Exit Function
    End If
    ReDim aNames(0 To Printers.Count - 1)
    For i = 0 To Printers.Count - 1
        aNames(i) = Printers(i).DeviceName
    Next i
    PrinterNames = aNames
End Function

'------------------------------------------------------------------
' The name of the Windows default printer, "" if there is none.
'------------------------------------------------------------------
Public Function DefaultPrinterName() As String
    Dim sBuffer As String
    Dim lLen As Long
    Dim lComma As Long

    ' [windows] device=Name,driver,port
    sBuffer = String$(1024, vbNullChar)
    lLen = GetProfileString("windows", "device", "", sBuffer, 1024)
    sBuffer = Left$(sBuffer, lLen)
    lComma = InStr(sBuffer, ",")
    If lComma > 0 Then sBuffer = Left$(sBuffer, lComma - 1)
    DefaultPrinterName = sBuffer
End Function

'------------------------------------------------------------------
' Makes a printer the Windows default for every program. Returns
' True on success.
'------------------------------------------------------------------
Public Function SetDefaultPrinterByName(ByVal PrinterName As String) As Boolean
    Dim oPrn As Printer
    Dim lResult As Long

    ' Windows 2000 and later
    On Error Resume Next
    lResult = SetDefaultPrinter(PrinterName)
    If Err.Number = 0 Then
        SetDefaultPrinterByName = (lResult <> 0)
        Exit Function
    End If
    On Error GoTo 0

    ' older Windows: no such function, write the setting and tell everyone
    For Each oPrn In Printers
        If StrComp(oPrn.DeviceName, PrinterName, vbTextCompare) = 0 Then
            WriteProfileString "windows", "device", oPrn.DeviceName & "," & oPrn.DriverName & "," & oPrn.Port
            SendMessageTimeout HWND_BROADCAST, WM_WININICHANGE, 0&, "windows", SMTO_NORMAL, 1000, lResult
            SetDefaultPrinterByName = True
            Exit For
        End If
    Next oPrn
End Function

'------------------------------------------------------------------
' Points VB's Printer object at the named printer, for this program
' only. Returns False if no printer has that name.
'------------------------------------------------------------------
Public Function SelectPrinterByName(ByVal PrinterName As String) As Boolean
    Dim oPrn As Printer

    For Each oPrn In Printers
        If StrComp(oPrn.DeviceName, PrinterName, vbTextCompare) = 0 Then
            Set Printer = oPrn
            SelectPrinterByName = True
            Exit Function
        End If
    Next oPrn
End Function

'------------------------------------------------------------------
' The unprintable border of the current printer on each side, in
' millimetres. Asks the driver through an information context, so
' no print job is started.
'------------------------------------------------------------------
Public Sub PrinterMarginsMm(ByRef LeftMm As Double, ByRef TopMm As Double, ByRef RightMm As Double, ByRef BottomMm As Double)
    Dim hIC As Long
    Dim dDpiX As Double
    Dim dDpiY As Double
    Dim lOffX As Long
    Dim lOffY As Long

    LeftMm = 0
    TopMm = 0
    RightMm = 0
    BottomMm = 0
    hIC = CreateIC(Printer.DriverName, Printer.DeviceName, vbNullString, 0&)
    If hIC = 0 Then Exit Sub
    dDpiX = GetDeviceCaps(hIC, LOGPIXELSX)
    dDpiY = GetDeviceCaps(hIC, LOGPIXELSY)
    If dDpiX > 0 And dDpiY > 0 Then
        lOffX = GetDeviceCaps(hIC, PHYSICALOFFSETX)
        lOffY = GetDeviceCaps(hIC, PHYSICALOFFSETY)
        LeftMm = lOffX / dDpiX * 25.4
        TopMm = lOffY / dDpiY * 25.4
        RightMm = (GetDeviceCaps(hIC, PHYSICALWIDTH) - GetDeviceCaps(hIC, HORZRES) - lOffX) / dDpiX * 25.4
        BottomMm = (GetDeviceCaps(hIC, PHYSICALHEIGHT) - GetDeviceCaps(hIC, VERTRES) - lOffY) / dDpiY * 25.4
    End If
    DeleteDC hIC
End Sub

'------------------------------------------------------------------
' Prints one line centred between the left and right edges of
' Target (the Printer, a PictureBox or a Form).
'------------------------------------------------------------------
Public Sub PrintCentered(ByVal Target As Object, ByVal Text As String)
    Target.CurrentX = Target.ScaleLeft + (Target.ScaleWidth - Target.TextWidth(Text)) / 2
    Target.Print Text
End Sub

'------------------------------------------------------------------
' Prints one line ending at RightEdge (in Target's scale units;
' the right edge of Target if omitted).
'------------------------------------------------------------------
Public Sub PrintRightAligned(ByVal Target As Object, ByVal Text As String, Optional ByVal RightEdge As Single = -1)
    If RightEdge < 0 Then RightEdge = Target.ScaleLeft + Target.ScaleWidth
    Target.CurrentX = RightEdge - Target.TextWidth(Text)
    Target.Print Text
End Sub

'------------------------------------------------------------------
' Breaks Text into lines no wider than MaxWidth in Target's current
' font and scale. Existing line breaks are kept; words too long for
' a line are broken. Returns a zero-based array of lines.
'------------------------------------------------------------------
Public Function WrapTextToWidth(ByVal Target As Object, ByVal Text As String, ByVal MaxWidth As Single) As String()
    Dim colLines As Collection
    Dim aParas() As String
    Dim aWords() As String
    Dim aOut() As String
    Dim sLine As String
    Dim sTry As String
    Dim sWord As String
    Dim bStarted As Boolean
    Dim lPara As Long
    Dim lWord As Long
    Dim i As Long

    Set colLines = New Collection
    Text = Replace(Text, vbCrLf, vbLf)
    Text = Replace(Text, vbCr, vbLf)
    aParas = Split(Text, vbLf)
    For lPara = 0 To UBound(aParas)
        aWords = Split(Replace(aParas(lPara), vbTab, "    "), " ")
        sLine = ""
        bStarted = False
        For lWord = 0 To UBound(aWords)
            sWord = aWords(lWord)
            If bStarted Then sTry = sLine & " " & sWord Else sTry = sWord
            If Target.TextWidth(sTry) <= MaxWidth Then
                sLine = sTry
            Else
                If bStarted Then colLines.Add sLine
                ' a word wider than the line is cut where it has to be
                Do While Target.TextWidth(sWord) > MaxWidth And Len(sWord) > 1
                    i = Len(sWord) - 1
                    Do While i > 1 And Target.TextWidth(Left$(sWord, i)) > MaxWidth
                        i = i - 1
                    Loop
                    colLines.Add Left$(sWord, i)
                    sWord = Mid$(sWord, i + 1)
                Loop
                sLine = sWord
            End If
            bStarted = True
        Next lWord
        colLines.Add sLine
    Next lPara

    If colLines.Count = 0 Then
        WrapTextToWidth = Split(vbNullString)
        Exit Function
    End If
    ReDim aOut(0 To colLines.Count - 1)
    For i = 1 To colLines.Count
        aOut(i - 1) = colLines(i)
    Next i
    WrapTextToWidth = aOut
End Function

'------------------------------------------------------------------
' Text shortened with "..." until it fits in MaxWidth.
'------------------------------------------------------------------
Private Function FitTextToWidth(ByVal Target As Object, ByVal Text As String, ByVal MaxWidth As Single) As String
    Dim lLen As Long

    If Target.TextWidth(Text) <= MaxWidth Then
        FitTextToWidth = Text
        Exit Function
    End If
    lLen = Len(Text)
    Do While lLen > 0
        lLen = lLen - 1
        If Target.TextWidth(Left$(Text, lLen) & "...") <= MaxWidth Then Exit Do
    Loop
    If lLen > 0 Then FitTextToWidth = Left$(Text, lLen) & "..."
End Function

'------------------------------------------------------------------
' Prints the header (bold, underlined with a rule) and the footer
' of one page; "{page}" in either becomes the page number. Returns
' the Y position where the body of the page starts.
'------------------------------------------------------------------
Private Function PrintPageDecorations(ByVal Header As String, ByVal Footer As String, ByVal PageNumber As Long, ByVal LeftX As Single, ByVal TopY As Single, ByVal RightX As Single, ByVal BottomY As Single) As Single
    Dim sngLineH As Single
    Dim sText As String

    sngLineH = Printer.TextHeight("Ag")
    PrintPageDecorations = TopY
    If Len(Header) > 0 Then
        sText = Replace(Header, "{page}", CStr(PageNumber))
        Printer.FontBold = True
        Printer.CurrentX = LeftX
        Printer.CurrentY = TopY
        Printer.Print FitTextToWidth(Printer, sText, RightX - LeftX)
        Printer.FontBold = False
        Printer.Line (LeftX, TopY + sngLineH * 1.2)-(RightX, TopY + sngLineH * 1.2)
        PrintPageDecorations = TopY + sngLineH * 2
    End If
    If Len(Footer) > 0 Then
        sText = Replace(Footer, "{page}", CStr(PageNumber))
        Printer.CurrentY = BottomY - sngLineH
        Printer.CurrentX = RightX - Printer.TextWidth(sText)
        Printer.Print sText
    End If
End Function

'------------------------------------------------------------------
' Prints text word-wrapped over as many pages as needed, with an
' optional header and a footer ("{page}" = page number) on every
' page, then ends the job. MarginMm is measured from the paper
' edge. Returns the number of pages printed.
'------------------------------------------------------------------
Public Function PrintWrappedText(ByVal Text As String, Optional ByVal Header As String = "", Optional ByVal Footer As String = "Page {page}", Optional ByVal MarginMm As Double = 20) As Long
    Dim aLines() As String
    Dim dOffLeft As Double
    Dim dOffTop As Double
    Dim dOffRight As Double
    Dim dOffBottom As Double
    Dim sngLeft As Single
    Dim sngTop As Single
    Dim sngRight As Single
    Dim sngBottom As Single
    Dim sngBodyTop As Single
    Dim sngBodyBottom As Single
    Dim sngLineH As Single
    Dim lPage As Long
    Dim i As Long

    PrinterMarginsMm dOffLeft, dOffTop, dOffRight, dOffBottom
    Printer.ScaleMode = vbTwips
    ' Printer coordinates start at the edge of the printable area, not of the paper
    sngLeft = MmToTwips(MarginMm - dOffLeft)
    sngTop = MmToTwips(MarginMm - dOffTop)
    sngRight = Printer.ScaleWidth - MmToTwips(MarginMm - dOffRight)
    sngBottom = Printer.ScaleHeight - MmToTwips(MarginMm - dOffBottom)
    If sngLeft < 0 Then sngLeft = 0
    If sngTop < 0 Then sngTop = 0
    If sngRight > Printer.ScaleWidth Then sngRight = Printer.ScaleWidth
    If sngBottom > Printer.ScaleHeight Then sngBottom = Printer.ScaleHeight

    sngLineH = Printer.TextHeight("Ag")
    sngBodyBottom = sngBottom
    If Len(Footer) > 0 Then sngBodyBottom = sngBottom - 2 * sngLineH
    aLines = WrapTextToWidth(Printer, Text, sngRight - sngLeft)

    lPage = 1
    sngBodyTop = PrintPageDecorations(Header, Footer, lPage, sngLeft, sngTop, sngRight, sngBottom)
    Printer.CurrentY = sngBodyTop
    For i = 0 To UBound(aLines)
        If Printer.CurrentY + sngLineH > sngBodyBottom Then
            Printer.NewPage
            lPage = lPage + 1
            PrintPageDecorations Header, Footer, lPage, sngLeft, sngTop, sngRight, sngBottom
            Printer.CurrentY = sngBodyTop
        End If
        Printer.CurrentX = sngLeft
        Printer.Print aLines(i)
    Next i
    Printer.EndDoc
    PrintWrappedText = lPage
End Function

'------------------------------------------------------------------
' Prints the contents of a TextBox (or RichTextBox) in its own font,
' word-wrapped, with Title as the page header.
'------------------------------------------------------------------
Public Function PrintTextBox(ByVal TextCtl As Object, Optional ByVal Title As String = "") As Long
    Printer.FontName = TextCtl.Font.Name
    Printer.FontSize = TextCtl.Font.Size
    Printer.FontBold = False
    Printer.FontItalic = False
    PrintTextBox = PrintWrappedText(TextCtl.Text, Title)
End Function

'------------------------------------------------------------------
' Prints every item of a ListBox or ComboBox, one per line, with
' Title as the page header.
'------------------------------------------------------------------
Public Function PrintListItems(ByVal ListCtl As Object, Optional ByVal Title As String = "") As Long
    Dim aItems() As String
    Dim i As Long

    If ListCtl.ListCount = 0 Then Exit Function
    ReDim aItems(0 To ListCtl.ListCount - 1)
    For i = 0 To ListCtl.ListCount - 1
        aItems(i) = ListCtl.List(i)
    Next i
    Printer.FontName = ListCtl.Font.Name
    Printer.FontSize = ListCtl.Font.Size
    PrintListItems = PrintWrappedText(Join(aItems, vbCrLf), Title)
End Function

'------------------------------------------------------------------
' Prints one row of a FlexGrid at Y: each cell boxed, its text cut
' to fit, numbers right-aligned, fixed rows in bold.
'------------------------------------------------------------------
Private Sub PrintGridRow(ByVal Grid As Object, ByVal Row As Long, ByRef ColumnX() As Single, ByVal Y As Single, ByVal RowHeight As Single)
    Dim sText As String
    Dim sngWidth As Single
    Dim sngPad As Single
    Dim lCol As Long

    sngPad = Printer.TextWidth(" ")
    Printer.FontBold = (Row < Grid.FixedRows)
    For lCol = 0 To Grid.Cols - 1
        sngWidth = ColumnX(lCol + 1) - ColumnX(lCol)
        If sngWidth > 0 Then
            Printer.Line (ColumnX(lCol), Y)-(ColumnX(lCol + 1), Y + RowHeight), , B
            sText = FitTextToWidth(Printer, Grid.TextMatrix(Row, lCol), sngWidth - 2 * sngPad)
            If IsNumeric(sText) And Row >= Grid.FixedRows Then
                Printer.CurrentX = ColumnX(lCol + 1) - sngPad - Printer.TextWidth(sText)
            Else
                Printer.CurrentX = ColumnX(lCol) + sngPad
            End If
            Printer.CurrentY = Y + (RowHeight - Printer.TextHeight(sText)) / 2
            Printer.Print sText;
        End If
    Next lCol
    Printer.FontBold = False
End Sub

'------------------------------------------------------------------
' Prints an MSFlexGrid or MSHFlexGrid as a table over as many pages
' as needed. Columns keep their proportions and are shrunk to the
' page width; fixed rows are repeated at the top of every page.
' Returns the number of pages.
'------------------------------------------------------------------
Public Function PrintFlexGrid(ByVal Grid As Object, Optional ByVal Title As String = "", Optional ByVal MarginMm As Double = 15) As Long
    Dim aX() As Single
    Dim dOffLeft As Double
    Dim dOffTop As Double
    Dim dOffRight As Double
    Dim dOffBottom As Double
    Dim sngLeft As Single
    Dim sngTop As Single
    Dim sngRight As Single
    Dim sngBottom As Single
    Dim sngBodyTop As Single
    Dim sngBodyBottom As Single
    Dim sngRowH As Single
    Dim sngTotal As Single
    Dim sngWidth As Single
    Dim sngY As Single
    Dim dScale As Double
    Dim lPage As Long
    Dim lRow As Long
    Dim lCol As Long
    Dim lFixed As Long

    If Grid.Cols = 0 Or Grid.Rows = 0 Then Exit Function
    PrinterMarginsMm dOffLeft, dOffTop, dOffRight, dOffBottom
    Printer.ScaleMode = vbTwips
    Printer.FontName = Grid.Font.Name
    Printer.FontSize = Grid.Font.Size
    sngLeft = MmToTwips(MarginMm - dOffLeft)
    sngTop = MmToTwips(MarginMm - dOffTop)
    sngRight = Printer.ScaleWidth - MmToTwips(MarginMm - dOffRight)
    sngBottom = Printer.ScaleHeight - MmToTwips(MarginMm - dOffBottom)
    If sngLeft < 0 Then sngLeft = 0
    If sngTop < 0 Then sngTop = 0

    ' column edges, scaled down if the grid is wider than the page
    ReDim aX(0 To Grid.Cols)
    For lCol = 0 To Grid.Cols - 1
        sngWidth = Grid.ColWidth(lCol)
        If sngWidth < 0 Then sngWidth = DEFAULT_COLUMN_TWIPS
        sngTotal = sngTotal + sngWidth
    Next lCol
    dScale = 1
    If sngTotal > sngRight - sngLeft Then dScale = (sngRight - sngLeft) / sngTotal
    aX(0) = sngLeft
    For lCol = 0 To Grid.Cols - 1
        sngWidth = Grid.ColWidth(lCol)
        If sngWidth < 0 Then sngWidth = DEFAULT_COLUMN_TWIPS
        aX(lCol + 1) = aX(lCol) + sngWidth * dScale
    Next lCol

    sngRowH = Printer.TextHeight("Ag") * 1.5
    sngBodyBottom = sngBottom - 2 * Printer.TextHeight("Ag")
    lPage = 1
    sngBodyTop = PrintPageDecorations(Title, "Page {page}", lPage, sngLeft, sngTop, aX(Grid.Cols), sngBottom)
    sngY = sngBodyTop
    For lRow = 0 To Grid.Rows - 1
        If sngY + sngRowH > sngBodyBottom And lRow >= Grid.FixedRows Then
            Printer.NewPage
            lPage = lPage + 1
            PrintPageDecorations Title, "Page {page}", lPage, sngLeft, sngTop, aX(Grid.Cols), sngBottom
            sngY = sngBodyTop
            For lFixed = 0 To Grid.FixedRows - 1
                PrintGridRow Grid, lFixed, aX, sngY, sngRowH
                sngY = sngY + sngRowH
            Next lFixed
        End If
        PrintGridRow Grid, lRow, aX, sngY, sngRowH
        sngY = sngY + sngRowH
    Next lRow
    Printer.EndDoc
    PrintFlexGrid = lPage
End Function
