Attribute VB_Name = "modBinaryFiles"
'==================================================================
' modBinaryFiles
' Whole files and parts of files as Byte arrays: reading, writing
' (through a temporary file, so a failed write never destroys the
' old file), appending and comparing. Byte arrays keep every byte
' as it is; Strings would convert through the code page.
' Needs modFiles (FileExists).
'==================================================================
Option Explicit

'------------------------------------------------------------------
' Number of elements in a Byte array; 0 for an empty or unallocated
' array.
'------------------------------------------------------------------
Private Function ByteCount(ByRef Bytes() As Byte) As Long
    On Error GoTo Unallocated
    ByteCount = UBound(Bytes) - LBound(Bytes) + 1
    Exit Function
Unallocated:
    ByteCount = 0
End Function

'------------------------------------------------------------------
' The whole contents of a file as a zero-based Byte array; an empty
' array (UBound -1) for an empty file. Raises error 53 if the file
' does not exist.
'------------------------------------------------------------------
Public Function ReadBinaryFile(ByVal Path As String) As Byte()
    Dim aBytes() As Byte
    Dim iFile As Integer
    Dim lSize As Long

    If Not FileExists(Path) Then Err.Raise 53, "modBinaryFiles.ReadBinaryFile", "File not found: " & Path
    iFile = FreeFile
    Open Path For Binary Access Read Shared As #iFile
    lSize = LOF(iFile)
    If lSize > 0 Then
        ReDim aBytes(0 To lSize - 1)
        Get #iFile, 1, aBytes
    Else
        ' assigning an empty string gives an empty, but valid, array
        aBytes = ""
    End If
    Close #iFile
    ReadBinaryFile = aBytes
End Function

'------------------------------------------------------------------
' Writes a Byte array as the whole contents of a file. The data goes
' to Path & ".tmp" first, which then replaces the old file.
'------------------------------------------------------------------
Public Sub WriteBinaryFile(ByVal Path As String, ByRef Bytes() As Byte)
    Dim iFile As Integer
    Dim sTemp As String

    sTemp = Path & ".tmp"
    If FileExists(sTemp) Then Kill sTemp
    iFile = FreeFile
    Open sTemp For Binary Access Write As #iFile
    If ByteCount(Bytes) > 0 Then Put #iFile, 1, Bytes
    Close #iFile

    If FileExists(Path) Then
        SetAttr Path, vbNormal
        Kill Path
    End If
    Name sTemp As Path
End Sub

'------------------------------------------------------------------
' Adds bytes to the end of a file, creating it if necessary.
'------------------------------------------------------------------
Public Sub AppendBinaryFile(ByVal Path As String, ByRef Bytes() As Byte)
    Dim iFile As Integer

    If ByteCount(Bytes) = 0 Then Exit Sub
    iFile = FreeFile
    Open Path For Binary Access Write As #iFile
    Put #iFile, LOF(iFile) + 1, Bytes
    Close #iFile
End Sub

'------------------------------------------------------------------
' Up to Count bytes from a file, starting at byte Offset (0 = the
' first byte). Fewer are returned near the end of the file, none
' (UBound -1) past it.
'------------------------------------------------------------------
Public Function ReadBinaryChunk(ByVal Path As String, ByVal Offset As Long, ByVal Count As Long) As Byte()
    Dim aBytes() As Byte
    Dim iFile As Integer
    Dim lAvailable As Long

    iFile = FreeFile
    Open Path For Binary Access Read Shared As #iFile
    lAvailable = LOF(iFile) - Offset
    If Count > lAvailable Then Count = lAvailable
    If Count > 0 And Offset >= 0 Then
        ReDim aBytes(0 To Count - 1)
        Get #iFile, Offset + 1, aBytes
    Else
        aBytes = ""
    End If
    Close #iFile
    ReadBinaryChunk = aBytes
End Function

'------------------------------------------------------------------
' True if two files have exactly the same contents. Compares the
' sizes first, then 64 KB blocks, stopping at the first difference.
'------------------------------------------------------------------
Public Function FilesAreIdentical(ByVal PathA As String, ByVal PathB As String) As Boolean
    Const BLOCK_SIZE As Long = 65536
    Dim aBlockA() As Byte
    Dim aBlockB() As Byte
    Dim iFileA As Integer
    Dim iFileB As Integer
    Dim lSize As Long
    Dim lPos As Long
    Dim lLen As Long
    Dim i As Long

    If FileLen(PathA) <> FileLen(PathB) Then Exit Function
    iFileA = FreeFile
    Open PathA For Binary Access Read Shared As #iFileA
    iFileB = FreeFile
    Open PathB For Binary Access Read Shared As #iFileB

    lSize = LOF(iFileA)
    lPos = 1
    FilesAreIdentical = True
    Do While lPos <= lSize
        lLen = lSize - lPos + 1
        If lLen > BLOCK_SIZE Then lLen = BLOCK_SIZE
        ReDim aBlockA(0 To lLen - 1)
        ReDim aBlockB(0 To lLen - 1)
        Get #iFileA, lPos, aBlockA
        Get #iFileB, lPos, aBlockB
        For i = 0 To lLen - 1
            If aBlockA(i) <> aBlockB(i) Then
                FilesAreIdentical = False
                Exit For
            End If
        Next i
        If Not FilesAreIdentical Then Exit Do
        lPos = lPos + lLen
    Loop
    Close #iFileB
    Close #iFileA
End Function
