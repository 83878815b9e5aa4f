Attribute VB_Name = "modHexDump"
'==================================================================
' modHexDump
' Bytes as hexadecimal text and back, and the classic hex dump
' (offset, hex bytes, printable characters) for looking at binary
' files, network data and API buffers while debugging.
'==================================================================
Option Explicit

'------------------------------------------------------------------
' Turns a Byte array into hex text, two digits per byte, e.g.
' "48656C6C6F". Separator goes between the bytes (e.g. " " or ":").
'------------------------------------------------------------------
Public Function BytesToHex(Bytes() As Byte, Optional ByVal Separator As String = "", Optional ByVal LowerCase As Boolean = False) As String
    Dim aOut() As String
    Dim lFirst As Long
    Dim i As Long

    On Error Resume Next
    lFirst = LBound(Bytes)
    If UBound(Bytes) < lFirst Or Err.Number <> 0 Then Exit Function
    On Error GoTo 0

    ReDim aOut(lFirst To UBound(Bytes))
    For i = lFirst To UBound(Bytes)
        If Bytes(i) < 16 Then aOut(i) = "0" & Hex$(Bytes(i)) Else aOut(i) = Hex$(Bytes(i))
    Next i
    BytesToHex = Join(aOut, Separator)
    If LowerCase Then BytesToHex = LCase$(BytesToHex)
End Function

'------------------------------------------------------------------
' Turns hex text back into a Byte array. Spaces, colons, dashes and
' line breaks between the digit pairs are ignored. Raises error 5 on
' an odd number of digits or a character that is not a hex digit.
'------------------------------------------------------------------
Public Function HexToBytes(ByVal HexText As String) As Byte()
    Dim aBytes() As Byte
    Dim sClean As String
    Dim i As Long

    sClean = HexText
    sClean = Replace(sClean, " ", "")
    sClean = Replace(sClean, ":", "")
    sClean = Replace(sClean, "-", "")
    sClean = Replace(sClean, vbTab, "")
    sClean = Replace(sClean, vbCr, "")
    sClean = Replace(sClean, vbLf, "")
    If Len(sClean) Mod 2 <> 0 Then Err.Raise 5, "modHexDump.HexToBytes", "Hex text needs an even number of digits."
    If Len(sClean) = 0 Then
        aBytes = ""
        HexToBytes = aBytes
        Exit Function
    End If

    ReDim aBytes(0 To Len(sClean) \ 2 - 1)
    For i = 0 To UBound(aBytes)
        If Not Mid$(sClean, i * 2 + 1, 2) Like "[0-9A-Fa-f][0-9A-Fa-f]" Then
            Err.Raise 5, "modHexDump.HexToBytes", "Not a hex digit pair: " & Mid$(sClean, i * 2 + 1, 2)
        End If
        aBytes(i) = CByte("&H" & Mid$(sClean, i * 2 + 1, 2))
    Next i
    HexToBytes = aBytes
End Function

'------------------------------------------------------------------
' Formats bytes as a hex dump: one line per BytesPerLine bytes with
' the offset, the bytes in hex, and the printable characters (dots
' for the rest). StartOffset is added to the offsets shown.
'------------------------------------------------------------------
Public Function HexDump(Bytes() As Byte, Optional ByVal BytesPerLine As Long = 16, Optional ByVal StartOffset As Long = 0) As String
    Dim aLines() As String
    Dim lFirst As Long
    Dim lCount As Long
    Dim lLine As Long
    Dim i As Long
    Dim lIndex As Long
    Dim sHex As String
    Dim sText As String

    On Error Resume Next
    lFirst = LBound(Bytes)
    lCount = UBound(Bytes) - lFirst + 1
    If Err.Number <> 0 Then lCount = 0
    On Error GoTo 0
    If lCount <= 0 Then Exit Function
    If BytesPerLine < 1 Then BytesPerLine = 16

    ReDim aLines(0 To (lCount - 1) \ BytesPerLine)
    For lLine = 0 To UBound(aLines)
        sHex = ""
        sText = ""
        For i = 0 To BytesPerLine - 1
            lIndex = lLine * BytesPerLine + i
            If lIndex < lCount Then
                sHex = sHex & Right$("0" & Hex$(Bytes(lFirst + lIndex)), 2) & " "
                If Bytes(lFirst + lIndex) >= 32 And Bytes(lFirst + lIndex) < 127 Then
                    sText = sText & Chr$(Bytes(lFirst + lIndex))
                Else
                    sText = sText & "."
                End If
            Else
                sHex = sHex & "   "      ' keep the text column aligned on the last line
            End If
            If i = 7 And BytesPerLine = 16 Then sHex = sHex & " "
        Next i
        aLines(lLine) = Right$("0000000" & Hex$(StartOffset + lLine * BytesPerLine), 8) & "  " & sHex & " |" & sText & "|"
    Next lLine
    HexDump = Join(aLines, vbCrLf)
End Function

'------------------------------------------------------------------
' Hex dump of (part of) a file: MaxBytes bytes from Offset (0-based).
'------------------------------------------------------------------
Public Function HexDumpFile(ByVal FileName As String, Optional ByVal Offset As Long = 0, Optional ByVal MaxBytes As Long = 256) As String
    Dim iFile As Integer
    Dim aBytes() As Byte
    Dim lSize As Long
    Dim lCount As Long

    iFile = FreeFile
    Open FileName For Binary Access Read As #iFile
    lSize = LOF(iFile)
    lCount = lSize - Offset
    If lCount > MaxBytes Then lCount = MaxBytes
    If lCount > 0 Then
        ReDim aBytes(0 To lCount - 1)
        Get #iFile, Offset + 1, aBytes      ' Get counts positions from 1
    End If
    Close #iFile
    If lCount > 0 Then HexDumpFile = HexDump(aBytes, 16, Offset)
End Function
