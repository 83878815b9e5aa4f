Attribute VB_Name = "modCrc32"
'==================================================================
' modCrc32
' CRC-32 (the checksum of ZIP, PNG and Ethernet) with a lookup
' table, for byte arrays, strings and files, in one go or piece by
' piece. VB has no unsigned types, so the shifts are done with
' masks; the result is a Long holding the 32 bits.
'==================================================================
Option Explicit

Private m_aCrcTable(0 To 255) As Long
Private m_bCrcTableReady As Boolean

'------------------------------------------------------------------
' Fills the 256-entry table for the reflected polynomial EDB88320
' once (private).
'------------------------------------------------------------------
Private Sub BuildCrc32Table()
    Dim i As Long
    Dim j As Long
    Dim lValue As Long

    For i = 0 To 255
        lValue = i
        For j = 1 To 8
            ' unsigned shift right by one: clear the sign after a signed divide
            If lValue And 1 Then
                lValue = (((lValue And &HFFFFFFFE) \ 2) And &H7FFFFFFF) Xor &HEDB88320
            Else
                lValue = ((lValue And &HFFFFFFFE) \ 2) And &H7FFFFFFF
            End If
        Next j
        m_aCrcTable(i) = lValue
    Next i
    m_bCrcTableReady = True
End Sub

'------------------------------------------------------------------
' CRC-32 of a Byte array. To checksum data that arrives in pieces,
' pass the result for the previous piece as PreviousCrc.
'------------------------------------------------------------------
Public Function CrcOfBytes(Bytes() As Byte, Optional ByVal PreviousCrc As Long = 0) As Long
    Dim lCrc As Long
    Dim i As Long
    Dim lFirst As Long
    Dim lLast As Long

    If Not m_bCrcTableReady Then BuildCrc32Table
    On Error Resume Next
    lFirst = LBound(Bytes)
    lLast = UBound(Bytes)
    If Err.Number <> 0 Then lLast = lFirst - 1
    On Error GoTo 0

    lCrc = Not PreviousCrc
    For i = lFirst To lLast
        ' crc = table[(crc ^ b) & 0xFF] ^ (crc >>> 8)
        lCrc = (((lCrc And &HFFFFFF00) \ &H100) And &HFFFFFF) Xor m_aCrcTable((lCrc Xor Bytes(i)) And &HFF)
    Next i
    CrcOfBytes = Not lCrc
End Function

'------------------------------------------------------------------
' CRC-32 of a string's ANSI bytes (or UTF-8 with Utf8 = True).
'------------------------------------------------------------------
Public Function CrcOfString(ByVal Text As String, Optional ByVal Utf8 As Boolean = False) As Long
    Dim aBytes() As Byte

    If Utf8 Then
        aBytes = StringToCodePage(Text)
    Else
        aBytes = StrConv(Text, vbFromUnicode)
    End If
    CrcOfString = CrcOfBytes(aBytes)
End Function

'------------------------------------------------------------------
' CRC-32 of a file, read in 64 KB pieces so that files of any size
' can be checked without loading them whole.
'------------------------------------------------------------------
Public Function CrcOfFile(ByVal FileName As String) As Long
    Const CHUNK_SIZE As Long = 65536
    Dim iFile As Integer
    Dim aChunk() As Byte
    Dim lRemaining As Long
    Dim lCrc As Long

    iFile = FreeFile
    Open FileName For Binary Access Read Shared As #iFile
    lRemaining = LOF(iFile)
    Do While lRemaining > 0
        If lRemaining < CHUNK_SIZE Then
            ReDim aChunk(0 To lRemaining - 1)
        Else
            ReDim aChunk(0 To CHUNK_SIZE - 1)
        End If
        Get #iFile, , aChunk
        lCrc = CrcOfBytes(aChunk, lCrc)
        lRemaining = lRemaining - (UBound(aChunk) + 1)
    Loop
    Close #iFile
    CrcOfFile = lCrc
End Function

'------------------------------------------------------------------
' Formats a CRC-32 as the usual eight hex digits, e.g. "CBF43926".
'------------------------------------------------------------------
Public Function CrcToHex(ByVal Crc As Long) As String
    CrcToHex = Right$("0000000" & Hex$(Crc), 8)
End Function
