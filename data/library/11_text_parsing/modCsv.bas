Attribute VB_Name = "modCsv"
'==================================================================
' modCsv
' Reading and writing CSV (comma separated values) as spreadsheets
' produce it: fields in quotes may hold delimiters, quotes (doubled)
' and line breaks. Works with any delimiter (comma, semicolon, tab).
'==================================================================
Option Explicit

'------------------------------------------------------------------
' Quotes one field if it needs it: when it holds the delimiter, a
' quote, a line break or leading/trailing spaces. Quotes inside are
' doubled.
'------------------------------------------------------------------
Public Function CsvQuoteField(ByVal Value As String, Optional ByVal Delimiter As String = ",", Optional ByVal AlwaysQuote As Boolean = False) As String
    Dim bNeedsQuotes As Boolean

    bNeedsQuotes = AlwaysQuote
    If Not bNeedsQuotes Then
        bNeedsQuotes = InStr(Value, Delimiter) > 0 Or InStr(Value, """") > 0 _
            Or InStr(Value, vbCr) > 0 Or InStr(Value, vbLf) > 0 _
            Or Left$(Value, 1) = " " Or Right$(Value, 1) = " "
    End If
    If bNeedsQuotes Then
        CsvQuoteField = """" & Replace(Value, """", """""") & """"
    Else
        CsvQuoteField = Value
    End If
End Function

'------------------------------------------------------------------
' Builds one CSV line from the elements of a one-dimensional array
' (String or Variant). Null and Empty become empty fields; dates are
' written as yyyy-mm-dd hh:nn:ss so any program can read them back.
'------------------------------------------------------------------
Public Function CsvJoinFields(Fields As Variant, Optional ByVal Delimiter As String = ",") As String
    Dim aOut() As String
    Dim i As Long
    Dim lFirst As Long

    lFirst = LBound(Fields)
    ReDim aOut(0 To UBound(Fields) - lFirst)
    For i = lFirst To UBound(Fields)
        If IsNull(Fields(i)) Or IsEmpty(Fields(i)) Then
            aOut(i - lFirst) = ""
        ElseIf VarType(Fields(i)) = vbDate Then
            aOut(i - lFirst) = Format$(Fields(i), "yyyy-mm-dd hh:nn:ss")
        ElseIf IsNumeric(Fields(i)) And VarType(Fields(i)) <> vbString Then
            ' Str$ always writes a point as decimal separator, whatever the locale
            aOut(i - lFirst) = Trim$(Str$(Fields(i)))
        Else
            aOut(i - lFirst) = CsvQuoteField(CStr(Fields(i)), Delimiter)
        End If
    Next i
    CsvJoinFields = Join(aOut, Delimiter)
End Function

'------------------------------------------------------------------
' Parses a whole CSV text into a Collection of rows; each row is a
' zero-based String array. Quoted fields may span lines. CR LF, LF
' and CR line ends are all accepted; a final line break adds no row.
'------------------------------------------------------------------
Public Function CsvParseText(ByVal Text As String, Optional ByVal Delimiter As String = ",") As Collection
    Dim colRows As Collection
    Dim aFields() As String
    Dim lFieldCount As Long
    Dim lPos As Long
    Dim lLen As Long
    Dim lDelimLen As Long
    Dim lStart As Long
    Dim sChar As String
    Dim sField As String
    Dim bInQuotes As Boolean
    Dim bRowOpen As Boolean

    Set colRows = New Collection
    lLen = Len(Text)
    lDelimLen = Len(Delimiter)
    ReDim aFields(0 To 15)
    lPos = 1
    lStart = 1

    Do While lPos <= lLen
        sChar = Mid$(Text, lPos, 1)
        bRowOpen = True
        If bInQuotes Then
            If sChar = """" Then
                If Mid$(Text, lPos + 1, 1) = """" Then
                    sField = sField & """"
                    lPos = lPos + 1
                Else
                    bInQuotes = False
                End If
            Else
                ' copy the run up to the next quote in one go
                lStart = InStr(lPos, Text, """")
                If lStart = 0 Then lStart = lLen + 1
                sField = sField & Mid$(Text, lPos, lStart - lPos)
                lPos = lStart - 1
            End If
            lPos = lPos + 1
        ElseIf sChar = """" Then
            bInQuotes = True
            lPos = lPos + 1
        ElseIf Mid$(Text, lPos, lDelimLen) = Delimiter Then
            If lFieldCount > UBound(aFields) Then ReDim Preserve aFields(0 To lFieldCount * 2)
            aFields(lFieldCount) = sField
            lFieldCount = lFieldCount + 1
            sField = ""
            lPos = lPos + lDelimLen
        ElseIf sChar = vbCr Or sChar = vbLf Then
            If lFieldCount > UBound(aFields) Then ReDim Preserve aFields(0 To lFieldCount * 2)
            aFields(lFieldCount) = sField
            ReDim Preserve aFields(0 To lFieldCount)
            colRows.Add aFields
            ReDim aFields(0 To 15)
            lFieldCount = 0
            sField = ""
            bRowOpen = False
            If sChar = vbCr And Mid$(Text, lPos + 1, 1) = vbLf Then lPos = lPos + 1
            lPos = lPos + 1
        Else
            sField = sField & sChar
            lPos = lPos + 1
        End If
    Loop

    If bRowOpen Then
        If lFieldCount > UBound(aFields) Then ReDim Preserve aFields(0 To lFieldCount)
        aFields(lFieldCount) = sField
        ReDim Preserve aFields(0 To lFieldCount)
        colRows.Add aFields
    End If
    Set CsvParseText = colRows
End Function

'------------------------------------------------------------------
' Reads a CSV file into a Collection of rows (see CsvParseText).
' The file is read in one go as ANSI text.
'------------------------------------------------------------------
Public Function CsvReadFile(ByVal FileName As String, Optional ByVal Delimiter As String = ",") As Collection
    Dim iFile As Integer
    Dim sText As String

    iFile = FreeFile
    Open FileName For Binary Access Read As #iFile
    sText = Space$(LOF(iFile))
    Get #iFile, , sText
    Close #iFile

    ' drop a UTF-8 byte order mark written by some programs
    If Left$(sText, 3) = Chr$(239) & Chr$(187) & Chr$(191) Then sText = Mid$(sText, 4)
    Set CsvReadFile = CsvParseText(sText, Delimiter)
End Function

'------------------------------------------------------------------
' Writes a two-dimensional array (rows x columns) as a CSV file.
' Writes to a temporary file first and then replaces the target,
' so a failure never leaves a half-written file behind.
'------------------------------------------------------------------
Public Sub CsvWriteFile(ByVal FileName As String, Data As Variant, Optional ByVal Delimiter As String = ",", Optional Headers As Variant)
    Dim iFile As Integer
    Dim sTemp As String
    Dim aRow() As Variant
    Dim lRow As Long
    Dim lCol As Long
    Dim lFirstCol As Long

    sTemp = FileName & ".tmp"
    lFirstCol = LBound(Data, 2)
    ReDim aRow(0 To UBound(Data, 2) - lFirstCol)

    iFile = FreeFile
    Open sTemp For Output As #iFile
    On Error GoTo Failed
    If Not IsMissing(Headers) Then Print #iFile, CsvJoinFields(Headers, Delimiter)
    For lRow = LBound(Data, 1) To UBound(Data, 1)
        For lCol = lFirstCol To UBound(Data, 2)
            aRow(lCol - lFirstCol) = Data(lRow, lCol)
        Next lCol
        Print #iFile, CsvJoinFields(aRow, Delimiter)
    Next lRow
    Close #iFile

    If Len(Dir$(FileName)) > 0 Then Kill FileName
    Name sTemp As FileName
    Exit Sub

Failed:
    Close #iFile
    On Error Resume Next
    Kill sTemp
    On Error GoTo 0
    Err.Raise 75, "modCsv.CsvWriteFile", "Could not write " & FileName
End Sub

'------------------------------------------------------------------
' Guesses the delimiter of a CSV text from its first line: the one
' of comma, semicolon, tab and pipe that occurs most often outside
' quotes. Returns "," if none occurs.
'------------------------------------------------------------------
Public Function CsvDetectDelimiter(ByVal Text As String) As String
    Dim aCandidates As Variant
    Dim aCounts(0 To 3) As Long
    Dim lEnd As Long
    Dim i As Long
    Dim j As Long
    Dim sChar As String
    Dim bInQuotes As Boolean
    Dim lBest As Long

    aCandidates = Array(",", ";", vbTab, "|")
    lEnd = InStr(Text, vbLf)
    If lEnd = 0 Then lEnd = Len(Text)
    For i = 1 To lEnd
        sChar = Mid$(Text, i, 1)
        If sChar = """" Then
            bInQuotes = Not bInQuotes
        ElseIf Not bInQuotes Then
            For j = 0 To 3
                If sChar = aCandidates(j) Then aCounts(j) = aCounts(j) + 1
            Next j
        End If
    Next i

    lBest = 0
    For j = 1 To 3
        If aCounts(j) > aCounts(lBest) Then lBest = j
    Next j
    CsvDetectDelimiter = aCandidates(lBest)
End Function
