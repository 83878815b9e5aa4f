Attribute VB_Name = "modUtf8"
'==================================================================
' modUtf8
' Converting between VB strings (UTF-16 inside) and UTF-8 or any
' other code page with the Windows API, reading and writing UTF-8
' text files, and checking whether bytes are valid UTF-8.
' VB's own file functions only know the ANSI code page, so text
' from the web, XML files and other systems needs these.
'==================================================================
Option Explicit

Private Declare Function MultiByteToWideChar Lib "kernel32" (ByVal CodePage As Long, ByVal dwFlags As Long, ByVal lpMultiByteStr As Long, ByVal cbMultiByte As Long, ByVal lpWideCharStr As Long, ByVal cchWideChar As Long) As Long
Private Declare Function WideCharToMultiByte Lib "kernel32" (ByVal CodePage As Long, ByVal dwFlags As Long, ByVal lpWideCharStr As Long, ByVal cchWideChar As Long, ByVal lpMultiByteStr As Long, ByVal cbMultiByte As Long, ByVal lpDefaultChar As Long, ByVal lpUsedDefaultChar As Long) As Long

Private Const CP_UTF8 As Long = 65001

'------------------------------------------------------------------
' Converts a string to bytes in the given code page (UTF-8 unless
' told otherwise). An empty string gives an empty array (UBound -1).
'------------------------------------------------------------------
Public Function StringToCodePage(ByVal Text As String, Optional ByVal CodePage As Long = CP_UTF8) As Byte()
    Dim aBytes() As Byte
    Dim lBytes As Long

    If Len(Text) = 0 Then
        aBytes = ""         ' an empty Byte array
        StringToCodePage = aBytes
        Exit Function
    End If
    lBytes = WideCharToMultiByte(CodePage, 0, StrPtr(Text), Len(Text), 0, 0, 0, 0)
    If lBytes = 0 Then Err.Raise 5, "modUtf8.StringToCodePage", "Cannot convert to code page " & CodePage & " (error " & Err.LastDllError & ")"
    ReDim aBytes(0 To lBytes - 1)
    WideCharToMultiByte CodePage, 0, StrPtr(Text), Len(Text), VarPtr(aBytes(0)), lBytes, 0, 0
    StringToCodePage = aBytes
End Function

'------------------------------------------------------------------
' Converts bytes in the given code page (UTF-8 unless told
' otherwise) to a VB string.
'------------------------------------------------------------------
Public Function CodePageToString(Bytes() As Byte, Optional ByVal CodePage As Long = CP_UTF8) As String
    Dim lFirst As Long
    Dim lCount As Long
    Dim lChars As Long
    Dim sText As String

    On Error Resume Next
    lFirst = LBound(Bytes)
    lCount = UBound(Bytes) - lFirst + 1
    If Err.Number <> 0 Then lCount = 0
    On Error GoTo 0
    If lCount <= 0 Then Exit Function

    lChars = MultiByteToWideChar(CodePage, 0, VarPtr(Bytes(lFirst)), lCount, 0, 0)
    If lChars = 0 Then Err.Raise 5, "modUtf8.CodePageToString", "Cannot convert from code page " & CodePage & " (error " & Err.LastDllError & ")"
    sText = String$(lChars, vbNullChar)
    MultiByteToWideChar CodePage, 0, VarPtr(Bytes(lFirst)), lCount, StrPtr(sText), lChars
    CodePageToString = sText
End Function

'------------------------------------------------------------------
' Reads a text file written in UTF-8 (with or without a byte order
' mark) and returns its text.
'------------------------------------------------------------------
Public Function ReadUtf8File(ByVal FileName As String) As String
    Dim iFile As Integer
    Dim aBytes() As Byte
    Dim lSize As Long

    iFile = FreeFile
    Open FileName For Binary Access Read As #iFile
    lSize = LOF(iFile)
    If lSize = 0 Then
        Close #iFile
        Exit Function
    End If
    ReDim aBytes(0 To lSize - 1)
    Get #iFile, , aBytes
    Close #iFile

    ReadUtf8File = CodePageToString(aBytes, CP_UTF8)
    ' the byte order mark becomes U+FEFF: drop it
    If AscW(Left$(ReadUtf8File, 1)) = &HFEFF Then ReadUtf8File = Mid$(ReadUtf8File, 2)
End Function

'------------------------------------------------------------------
' Writes text to a file as UTF-8, optionally with a byte order mark.
' The file is written under a temporary name and then renamed, so
' an existing file is never left half-written.
'------------------------------------------------------------------
Public Sub WriteUtf8File(ByVal FileName As String, ByVal Text As String, Optional ByVal WithBOM As Boolean = False)
    Dim iFile As Integer
    Dim aBytes() As Byte
    Dim aBom(0 To 2) As Byte
    Dim sTemp As String

    aBytes = StringToCodePage(Text, CP_UTF8)
    sTemp = FileName & ".tmp"
    If Len(Dir$(sTemp)) > 0 Then Kill sTemp

    iFile = FreeFile
    Open sTemp For Binary Access Write As #iFile
    If WithBOM Then
        aBom(0) = &HEF: aBom(1) = &HBB: aBom(2) = &HBF
        Put #iFile, , aBom
    End If
    If Len(Text) > 0 Then Put #iFile, , aBytes
    Close #iFile

    If Len(Dir$(FileName)) > 0 Then Kill FileName
    Name sTemp As FileName
End Sub

'------------------------------------------------------------------
' True if the bytes form valid UTF-8 (checked in VB, so it behaves
' the same on every Windows version). Plain ASCII is valid UTF-8.
'------------------------------------------------------------------
Public Function IsValidUtf8(Bytes() As Byte) As Boolean
    Dim i As Long
    Dim lLast As Long
    Dim lFollow As Long
    Dim lCode As Long
    Dim lMin As Long
    Dim j As Long

    On Error Resume Next
    i = LBound(Bytes)
    lLast = UBound(Bytes)
    If Err.Number <> 0 Then IsValidUtf8 = True: Exit Function
    On Error GoTo 0

    Do While i <= lLast
        Select Case Bytes(i)
        Case 0 To &H7F:    lFollow = 0: lCode = Bytes(i): lMin = 0
        Case &HC2 To &HDF: lFollow = 1: lCode = Bytes(i) And &H1F: lMin = &H80
        Case &HE0 To &HEF: lFollow = 2: lCode = Bytes(i) And &HF: lMin = &H800
        Case &HF0 To &HF4: lFollow = 3: lCode = Bytes(i) And &H7: lMin = &H10000
        Case Else
            Exit Function   ' C0, C1, F5-FF and stray continuation bytes
        End Select
        If i + lFollow > lLast Then Exit Function
        For j = 1 To lFollow
            If (Bytes(i + j) And &HC0) <> &H80 Then Exit Function
            lCode = lCode * 64 + (Bytes(i + j) And &H3F)
        Next j
        ' overlong forms, UTF-16 surrogates and values past U+10FFFF are invalid
        If lCode < lMin Or (lCode >= &HD800& And lCode <= &HDFFF&) Or lCode > &H10FFFF Then Exit Function
        i = i + lFollow + 1
    Loop
    IsValidUtf8 = True
End Function

'------------------------------------------------------------------
' Repairs text that was read as ANSI although it was UTF-8 (the
' typical pairs of odd accented letters in place of one accented
' letter). Text whose ANSI bytes are not valid UTF-8 is returned
' unchanged.
'------------------------------------------------------------------
Public Function FixMisreadUtf8(ByVal Text As String) As String
    Dim aBytes() As Byte

    aBytes = StrConv(Text, vbFromUnicode)
    If IsValidUtf8(aBytes) Then
        FixMisreadUtf8 = CodePageToString(aBytes, CP_UTF8)
    Else
        FixMisreadUtf8 = Text
    End If
End Function
