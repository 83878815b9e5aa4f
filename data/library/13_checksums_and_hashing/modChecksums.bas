Attribute VB_Name = "modChecksums"
'==================================================================
' modChecksums
' Small checksums used by file formats and devices: Adler-32 (zlib),
' the NMEA sentence checksum of GPS receivers, the two's complement
' byte sum of Intel HEX records, and Fletcher-16.
' Needs modConvert for the unsigned result of Adler-32.
'==================================================================
Option Explicit

Private Const ADLER_MOD As Long = 65521

'------------------------------------------------------------------
' Adler-32 of a Byte array (as used by zlib). Pass the previous
' result as PreviousAdler to continue over several pieces.
'------------------------------------------------------------------
Public Function Adler32OfBytes(Bytes() As Byte, Optional ByVal PreviousAdler As Long = 1) As Long
    Dim dPrevious As Double
    Dim lA As Long
    Dim lB As Long
    Dim i As Long
    Dim lFirst As Long
    Dim lLast As Long
    Dim lBlockEnd As Long

    dPrevious = LongToUnsigned(PreviousAdler)
    lA = CLng(dPrevious - Int(dPrevious / 65536) * 65536)
    lB = CLng(Int(dPrevious / 65536))

    On Error Resume Next
    lFirst = LBound(Bytes)
    lLast = UBound(Bytes)
    If Err.Number <> 0 Then lLast = lFirst - 1
    On Error GoTo 0

    i = lFirst
    Do While i <= lLast
        ' the sums stay inside a (signed) Long for 3800 bytes: reduce once per block
        lBlockEnd = i + 3799
        If lBlockEnd > lLast Then lBlockEnd = lLast
        For i = i To lBlockEnd
            lA = lA + Bytes(i)
            lB = lB + lA
        Next i
        lA = lA Mod ADLER_MOD
        lB = lB Mod ADLER_MOD
    Loop
    Adler32OfBytes = UnsignedToLong(CDbl(lB) * 65536 + lA)
End Function

'------------------------------------------------------------------
' Adler-32 of a string's ANSI bytes.
'------------------------------------------------------------------
Public Function Adler32OfString(ByVal Text As String) As Long
    Dim aBytes() As Byte

    aBytes = StrConv(Text, vbFromUnicode)
    Adler32OfString = Adler32OfBytes(aBytes)
End Function

'------------------------------------------------------------------
' The checksum of an NMEA 0183 sentence: the XOR of all characters
' between "$" and "*", as two hex digits. Pass the sentence with or
' without "$" and the "*hh" ending.
'------------------------------------------------------------------
Public Function NmeaChecksum(ByVal Sentence As String) As String
    Dim lStar As Long
    Dim lSum As Long
    Dim i As Long

    If Left$(Sentence, 1) = "$" Or Left$(Sentence, 1) = "!" Then Sentence = Mid$(Sentence, 2)
    lStar = InStr(Sentence, "*")
    If lStar > 0 Then Sentence = Left$(Sentence, lStar - 1)
    For i = 1 To Len(Sentence)
        lSum = lSum Xor Asc(Mid$(Sentence, i, 1))
    Next i
    NmeaChecksum = Right$("0" & Hex$(lSum And &HFF), 2)
End Function

'------------------------------------------------------------------
' True if an NMEA sentence ("$...*hh") carries the right checksum.
'------------------------------------------------------------------
Public Function NmeaSentenceIsValid(ByVal Sentence As String) As Boolean
    Dim lStar As Long

    Sentence = Trim$(Replace(Replace(Sentence, vbCr, ""), vbLf, ""))
    lStar = InStrRev(Sentence, "*")
    If lStar = 0 Or Len(Sentence) <> lStar + 2 Then Exit Function
    NmeaSentenceIsValid = (StrComp(Mid$(Sentence, lStar + 1), NmeaChecksum(Sentence), vbTextCompare) = 0)
End Function

'------------------------------------------------------------------
' The two's complement of the byte sum: the value that makes all
' bytes plus the checksum add up to 0 (mod 256), as in Intel HEX
' records and many serial protocols.
'------------------------------------------------------------------
Public Function TwosComplementChecksum(Bytes() As Byte) As Byte
    Dim lSum As Long
    Dim i As Long

    For i = LBound(Bytes) To UBound(Bytes)
        lSum = (lSum + Bytes(i)) And &HFF
    Next i
    TwosComplementChecksum = (256 - lSum) And &HFF
End Function

'------------------------------------------------------------------
' Fletcher-16 of a Byte array: two running sums modulo 255, as one
' 16-bit value (second sum in the high byte).
'------------------------------------------------------------------
Public Function Fletcher16(Bytes() As Byte) As Long
    Dim lSum1 As Long
    Dim lSum2 As Long
    Dim i As Long

    For i = LBound(Bytes) To UBound(Bytes)
        lSum1 = (lSum1 + Bytes(i)) Mod 255
        lSum2 = (lSum2 + lSum1) Mod 255
    Next i
    Fletcher16 = lSum2 * 256 + lSum1
End Function
