Attribute VB_Name = "modAdo"
'==================================================================
' modAdo
' ADO helpers written with late binding (CreateObject), so the
' project needs no reference to a particular ADO version: building
' connection strings for Access and SQL Server, parameterised
' commands, recordsets to arrays, CSV files and ListViews, and
' transactions that roll back by themselves on an error.
' Needs modStrings (SqlQuote) for SqlValueLiteral and SqlInList.
'==================================================================
Option Explicit

' ADO constants: with late binding the type library's names are not available
Private Const adOpenStatic As Long = 3
Private Const adLockReadOnly As Long = 1
Private Const adUseClient As Long = 3
Private Const adCmdText As Long = 1
Private Const adExecuteNoRecords As Long = &H80
Private Const adParamInput As Long = 1
Private Const adInteger As Long = 3
Private Const adDouble As Long = 5
Private Const adCurrency As Long = 6
Private Const adDate As Long = 7
Private Const adBoolean As Long = 11
Private Const adVarWChar As Long = 202
Private Const adLongVarWChar As Long = 203
Private Const adSchemaTables As Long = 20
Private Const LVW_REPORT As Long = 3

'------------------------------------------------------------------
' Connection string for an Access database: Jet 4.0 for .mdb files,
' the ACE provider for .accdb files.
'------------------------------------------------------------------
Public Function AccessConnectionString(ByVal DatabasePath As String, Optional ByVal Password As String = "") As String
    Dim sConn As String

    If LCase$(Right$(DatabasePath, 6)) = ".accdb" Then
        sConn = "Provider=Microsoft.ACE.OLEDB.12.0;"
    Else
        sConn = "Provider=Microsoft.Jet.OLEDB.4.0;"
    End If
    sConn = sConn & "Data Source=" & DatabasePath & ";"
    If Len(Password) > 0 Then sConn = sConn & "Jet OLEDB:Database Password=" & Password & ";"
    AccessConnectionString = sConn
End Function

'------------------------------------------------------------------
' Connection string for SQL Server. Without a UserName it logs on
' with the user's Windows account (integrated security).
'------------------------------------------------------------------
Public Function SqlServerConnectionString(ByVal Server As String, ByVal Database As String, Optional ByVal UserName As String = "", Optional ByVal Password As String = "") As String
    Dim sConn As String

    sConn = "Provider=SQLOLEDB;Data Source=" & Server & ";Initial Catalog=" & Database & ";"
    If Len(UserName) = 0 Then
        sConn = sConn & "Integrated Security=SSPI;"
    Else
        sConn = sConn & "User ID=" & UserName & ";Password=" & Password & ";"
    End If
    SqlServerConnectionString = sConn & "Application Name=" & App.Title & ";"
End Function

'------------------------------------------------------------------
' Opens and returns an ADODB.Connection (client-side cursors).
'------------------------------------------------------------------
Public Function OpenAdoConnection(ByVal ConnectionString As String, Optional ByVal TimeoutSeconds As Long = 15) As Object
    Dim oConn As Object

    Set oConn = CreateObject("ADODB.Connection")
    oConn.ConnectionTimeout = TimeoutSeconds
    oConn.CursorLocation = adUseClient
    oConn.Open ConnectionString
    Set OpenAdoConnection = oConn
End Function

'------------------------------------------------------------------
' The ADO data type and size for a parameter value.
'------------------------------------------------------------------
Private Function AdoTypeOf(ByVal Value As Variant, ByRef Size As Long) As Long
    Size = 0
    Select Case VarType(Value)
        Case vbByte, vbInteger, vbLong
            AdoTypeOf = adInteger
        Case vbSingle, vbDouble, vbDecimal
            AdoTypeOf = adDouble
        Case vbCurrency
            AdoTypeOf = adCurrency
        Case vbDate
            AdoTypeOf = adDate
        Case vbBoolean
            AdoTypeOf = adBoolean
        Case Else
            ' text, Null and Empty; a text parameter needs a size of at least 1
            AdoTypeOf = adVarWChar
            If VarType(Value) = vbString Then Size = Len(Value)
            If Size > 4000 Then AdoTypeOf = adLongVarWChar
            If Size = 0 Then Size = 1
    End Select
End Function

'------------------------------------------------------------------
' An ADODB.Command for Sql with one input parameter per "?" in it,
' taken in order from the array Params (Empty for none).
'------------------------------------------------------------------
Public Function AdoCommand(ByVal Connection As Object, ByVal Sql As String, ByVal Params As Variant, Optional ByVal TimeoutSeconds As Long = 30) As Object
    Dim oCmd As Object
    Dim vValue As Variant
    Dim lType As Long
    Dim lSize As Long
    Dim i As Long

    Set oCmd = CreateObject("ADODB.Command")
    Set oCmd.ActiveConnection = Connection
    oCmd.CommandText = Sql
    oCmd.CommandType = adCmdText
    oCmd.CommandTimeout = TimeoutSeconds
    If IsArray(Params) Then
        For i = LBound(Params) To UBound(Params)
            vValue = Params(i)
            If IsEmpty(vValue) Then vValue = Null
            lType = AdoTypeOf(vValue, lSize)
            If lSize > 0 Then
                oCmd.Parameters.Append oCmd.CreateParameter("p" & i, lType, adParamInput, lSize, vValue)
            Else
                oCmd.Parameters.Append oCmd.CreateParameter("p" & i, lType, adParamInput, , vValue)
            End If
        Next i
    End If
    Set AdoCommand = oCmd
End Function

'------------------------------------------------------------------
' Runs an INSERT, UPDATE, DELETE or other statement with "?"
' parameters and returns the number of rows it affected.
'------------------------------------------------------------------
Public Function AdoExecute(ByVal Connection As Object, ByVal Sql As String, ParamArray Params() As Variant) As Long
    Dim vArgs As Variant
    Dim oCmd As Object
    Dim lAffected As Long

    vArgs = Params
    Set oCmd = AdoCommand(Connection, Sql, vArgs)
    oCmd.Execute lAffected, , adExecuteNoRecords
    AdoExecute = lAffected
End Function

'------------------------------------------------------------------
' Opens a read-only, client-side (static) recordset for a SELECT
' with "?" parameters. RecordCount works on it.
'------------------------------------------------------------------
Public Function AdoOpenRecordset(ByVal Connection As Object, ByVal Sql As String, ParamArray Params() As Variant) As Object
    Dim vArgs As Variant
    Dim oRs As Object

    vArgs = Params
    Set oRs = CreateObject("ADODB.Recordset")
    oRs.CursorLocation = adUseClient
    oRs.Open AdoCommand(Connection, Sql, vArgs), , adOpenStatic, adLockReadOnly
    Set AdoOpenRecordset = oRs
End Function

'------------------------------------------------------------------
' The first column of the first row of a query (a count, a sum, a
' name), or Null when the query returns no rows.
'------------------------------------------------------------------
Public Function AdoScalar(ByVal Connection As Object, ByVal Sql As String, ParamArray Params() As Variant) As Variant
    Dim vArgs As Variant
    Dim oCmd As Object
    Dim oRs As Object

    vArgs = Params
    Set oCmd = AdoCommand(Connection, Sql, vArgs)
    Set oRs = oCmd.Execute
    If oRs.EOF Then
        AdoScalar = Null
    Else
        AdoScalar = oRs.Fields(0).Value
    End If
    oRs.Close
End Function

'------------------------------------------------------------------
' Copies the rows of a recordset (from the current row on) into a
' two-dimensional array (row, column), optionally with the field
' names in row 0. Empty if there is nothing to copy.
'------------------------------------------------------------------
Public Function RecordsetToArray(ByVal Rs As Object, Optional ByVal IncludeHeader As Boolean = False) As Variant
    Dim vRows As Variant
    Dim aOut() As Variant
    Dim lRows As Long
    Dim lCols As Long
    Dim lFirst As Long
    Dim lRow As Long
    Dim lCol As Long

    lCols = Rs.Fields.Count
    If Not Rs.EOF Then
        ' GetRows returns (column, row): the wrong way round for most uses
        vRows = Rs.GetRows()
        lRows = UBound(vRows, 2) + 1
    End If
    If IncludeHeader Then lFirst = 1
    If lRows + lFirst = 0 Or lCols = 0 Then
        RecordsetToArray = Empty
        Exit Function
    End If

    ReDim aOut(0 To lRows + lFirst - 1, 0 To lCols - 1)
    If IncludeHeader Then
        For lCol = 0 To lCols - 1
            aOut(0, lCol) = Rs.Fields(lCol).Name
        Next lCol
    End If
    For lRow = 0 To lRows - 1
        For lCol = 0 To lCols - 1
            aOut(lRow + lFirst, lCol) = vRows(lCol, lRow)
        Next lCol
    Next lRow
    RecordsetToArray = aOut
End Function

'------------------------------------------------------------------
' One value as a CSV field: dates in ISO format, numbers with a
' full stop, text quoted when it holds the delimiter, a quote or a
' line break.
'------------------------------------------------------------------
Private Function CsvField(ByVal Value As Variant, ByVal Delimiter As String) As String
    Dim sText As String

    If IsNull(Value) Or IsEmpty(Value) Or IsArray(Value) Then Exit Function
    Select Case VarType(Value)
        Case vbDate
            If Value = Int(Value) Then
                sText = Format$(Value, "yyyy\-mm\-dd")
            Else
                sText = Format$(Value, "yyyy\-mm\-dd hh\:nn\:ss")
            End If
        Case vbByte, vbInteger, vbLong, vbSingle, vbDouble, vbCurrency, vbDecimal
            sText = Trim$(Str$(Value))
        Case Else
            sText = CStr(Value)
    End Select
    If InStr(sText, Delimiter) > 0 Or InStr(sText, """") > 0 Or InStr(sText, vbCr) > 0 Or InStr(sText, vbLf) > 0 Then
        sText = """" & Replace(sText, """", """""") & """"
    End If
    CsvField = sText
End Function

'------------------------------------------------------------------
' Writes a recordset (from the current row on) to a CSV file and
' returns the number of data rows written. The file is replaced
' only when it has been written completely.
'------------------------------------------------------------------
Public Function RecordsetToCsv(ByVal Rs As Object, ByVal FileName As String, Optional ByVal Delimiter As String = ",", Optional ByVal IncludeHeader As Boolean = True) As Long
    Dim iFile As Integer
    Dim sTemp As String
    Dim sLine As String
    Dim lRows As Long
    Dim lCol As Long

    sTemp = FileName & ".tmp"
    iFile = FreeFile
    Open sTemp For Output As #iFile
    If IncludeHeader Then
        sLine = ""
        For lCol = 0 To Rs.Fields.Count - 1
            If lCol > 0 Then sLine = sLine & Delimiter
            sLine = sLine & CsvField(Rs.Fields(lCol).Name, Delimiter)
        Next lCol
        Print #iFile, sLine
    End If
    Do Until Rs.EOF
        sLine = ""
        For lCol = 0 To Rs.Fields.Count - 1
            If lCol > 0 Then sLine = sLine & Delimiter
            sLine = sLine & CsvField(Rs.Fields(lCol).Value, Delimiter)
        Next lCol
        Print #iFile, sLine
        lRows = lRows + 1
        Rs.MoveNext
    Loop
    Close #iFile

    If Len(Dir$(FileName, vbHidden Or vbSystem)) > 0 Then Kill FileName
    Name sTemp As FileName
    RecordsetToCsv = lRows
End Function

'------------------------------------------------------------------
' A field value as display text: "" for Null, "(binary)" for
' pictures and other binary data.
'------------------------------------------------------------------
Private Function FieldText(ByVal Value As Variant) As String
    If IsNull(Value) Then
        FieldText = ""
    ElseIf IsArray(Value) Then
        FieldText = "(binary)"
    Else
        FieldText = CStr(Value)
    End If
End Function

'------------------------------------------------------------------
' Fills a ListView (report view) with a recordset: one column per
' field, one row per record. MaxRows: 0 for all. Returns the number
' of rows added.
'------------------------------------------------------------------
Public Function RecordsetToListView(ByVal Rs As Object, ByVal ListViewCtl As Object, Optional ByVal MaxRows As Long = 0) As Long
    Dim oItem As Object
    Dim lCols As Long
    Dim lCount As Long
    Dim lCol As Long

    ListViewCtl.ListItems.Clear
    ListViewCtl.ColumnHeaders.Clear
    ListViewCtl.View = LVW_REPORT
    lCols = Rs.Fields.Count
    For lCol = 0 To lCols - 1
        ListViewCtl.ColumnHeaders.Add , , Rs.Fields(lCol).Name
    Next lCol
    If lCols = 0 Then Exit Function

    Do Until Rs.EOF
        Set oItem = ListViewCtl.ListItems.Add(, , FieldText(Rs.Fields(0).Value))
        For lCol = 1 To lCols - 1
            oItem.SubItems(lCol) = FieldText(Rs.Fields(lCol).Value)
        Next lCol
        lCount = lCount + 1
        If MaxRows > 0 And lCount >= MaxRows Then Exit Do
        Rs.MoveNext
    Loop
    RecordsetToListView = lCount
End Function

'------------------------------------------------------------------
' Runs several statements as one transaction: all of them or none.
' Returns False, with the error in ErrorText, after rolling back.
'------------------------------------------------------------------
Public Function RunInTransaction(ByVal Connection As Object, ByRef ErrorText As String, ParamArray Statements() As Variant) As Boolean
    Dim vSql As Variant
    Dim bStarted As Boolean

    ErrorText = ""
    On Error GoTo Failed
    Connection.BeginTrans
    bStarted = True
    For Each vSql In Statements
        Connection.Execute CStr(vSql), , adCmdText Or adExecuteNoRecords
    Next vSql
    Connection.CommitTrans
    RunInTransaction = True
    Exit Function

Failed:
    ErrorText = Err.Description
    Resume RollBackNow
RollBackNow:
    On Error Resume Next
    If bStarted Then Connection.RollbackTrans
End Function

'------------------------------------------------------------------
' A date as an SQL literal: #yyyy-mm-dd hh:nn:ss# for Access, or
' 'yyyymmdd hh:nn:ss' for SQL Server. Neither depends on the
' regional settings.
'------------------------------------------------------------------
Public Function SqlDateLiteral(ByVal Value As Date, Optional ByVal ForAccess As Boolean = True) As String
    Dim sText As String

    If ForAccess Then
        If Value = Int(Value) Then
            sText = Format$(Value, "yyyy\-mm\-dd")
        Else
            sText = Format$(Value, "yyyy\-mm\-dd hh\:nn\:ss")
        End If
        SqlDateLiteral = "#" & sText & "#"
    Else
        If Value = Int(Value) Then
            sText = Format$(Value, "yyyymmdd")
        Else
            sText = Format$(Value, "yyyymmdd hh\:nn\:ss")
        End If
        SqlDateLiteral = "'" & sText & "'"
    End If
End Function

'------------------------------------------------------------------
' A number as an SQL literal, always with a full stop as decimal
' separator; NULL for Null or Empty.
'------------------------------------------------------------------
Public Function SqlNumberLiteral(ByVal Value As Variant) As String
    If IsNull(Value) Or IsEmpty(Value) Then
        SqlNumberLiteral = "NULL"
    ElseIf VarType(Value) = vbString Then
        ' text typed by the user: convert with the regional settings first
        SqlNumberLiteral = Trim$(Str$(CDbl(Value)))
    Else
        SqlNumberLiteral = Trim$(Str$(Value))
    End If
End Function

'------------------------------------------------------------------
' Text for a LIKE comparison, with the wildcard characters in it
' made literal and quotes doubled. MatchMode: 0 contains,
' 1 starts with, 2 ends with, 3 equals.
'------------------------------------------------------------------
Public Function SqlLikeLiteral(ByVal Text As String, Optional ByVal MatchMode As Long = 0) As String
    ' "[" first, or the brackets added for % and _ would be doubled
    Text = Replace(Text, "[", "[[]")
    Text = Replace(Text, "%", "[%]")
    Text = Replace(Text, "_", "[_]")
    Text = Replace(Text, "'", "''")
    Select Case MatchMode
        Case 1: Text = Text & "%"
        Case 2: Text = "%" & Text
        Case 3
        Case Else: Text = "%" & Text & "%"
    End Select
    SqlLikeLiteral = "'" & Text & "'"
End Function

'------------------------------------------------------------------
' Any value as an SQL literal: text quoted, dates and numbers as
' above, True/False for Access or 1/0 for SQL Server, NULL for Null.
'------------------------------------------------------------------
Public Function SqlValueLiteral(ByVal Value As Variant, Optional ByVal ForAccess As Boolean = True) As String
    Select Case VarType(Value)
        Case vbNull, vbEmpty
            SqlValueLiteral = "NULL"
        Case vbString
            SqlValueLiteral = SqlQuote(CStr(Value))
        Case vbDate
            SqlValueLiteral = SqlDateLiteral(CDate(Value), ForAccess)
        Case vbBoolean
            If ForAccess Then
                SqlValueLiteral = IIf(Value, "True", "False")
            Else
                SqlValueLiteral = IIf(Value, "1", "0")
            End If
        Case Else
            SqlValueLiteral = SqlNumberLiteral(Value)
    End Select
End Function

'------------------------------------------------------------------
' An array of values as the list of an SQL IN clause, e.g.
' "(3, 5, 8)" or "('A', 'B')"; "(NULL)" for an empty array, which
' matches nothing.
'------------------------------------------------------------------
Public Function SqlInList(ByVal Values As Variant, Optional ByVal ForAccess As Boolean = True) As String
    Dim sList As String
    Dim i As Long

    If Not IsArray(Values) Then
        SqlInList = "(" & SqlValueLiteral(Values, ForAccess) & ")"
        Exit Function
    End If
    For i = LBound(Values) To UBound(Values)
        If Len(sList) > 0 Then sList = sList & ", "
        sList = sList & SqlValueLiteral(Values(i), ForAccess)
    Next i
    If Len(sList) = 0 Then sList = "NULL"
    SqlInList = "(" & sList & ")"
End Function

'------------------------------------------------------------------
' A field value, or DefaultValue when it is Null (like Access's Nz).
'------------------------------------------------------------------
Public Function FieldOrDefault(ByVal Value As Variant, Optional ByVal DefaultValue As Variant = "") As Variant
    If IsNull(Value) Then
        FieldOrDefault = DefaultValue
    Else
        FieldOrDefault = Value
    End If
End Function

'------------------------------------------------------------------
' True if the database has a table (or view) of this name.
'------------------------------------------------------------------
Public Function AdoTableExists(ByVal Connection As Object, ByVal TableName As String) As Boolean
    Dim oRs As Object

    Set oRs = Connection.OpenSchema(adSchemaTables, Array(Empty, Empty, TableName))
    AdoTableExists = Not oRs.EOF
    oRs.Close
End Function

'------------------------------------------------------------------
' The field names of a recordset as a zero-based String array.
'------------------------------------------------------------------
Public Function AdoFieldNames(ByVal Rs As Object) As String()
    Dim aNames() As String
    Dim lCol As Long

    If Rs.Fields.Count = 0 Then
        AdoFieldNames = Split(vbNullString)
        Exit Function
    End If
    ReDim aNames(0 To Rs.Fields.Count - 1)
    For lCol = 0 To Rs.Fields.Count - 1
        aNames(lCol) = Rs.Fields(lCol).Name
    Next lCol
    AdoFieldNames = aNames
End Function

'------------------------------------------------------------------
' Every message in a connection's Errors collection, one per line,
' with the provider's own error number and SQL state.
'------------------------------------------------------------------
Public Function AdoErrorText(ByVal Connection As Object) As String
    Dim oErr As Object
    Dim sText As String

    For Each oErr In Connection.Errors
        sText = sText & oErr.Description & " (native " & oErr.NativeError & ", state " & oErr.SQLState & ")" & vbCrLf
    Next oErr
    AdoErrorText = sText
End Function
