Attribute VB_Name = "modDiagnostics"
'==================================================================
' modDiagnostics
' Assertions that say what went wrong (expected this, got that),
' a readable description of any Variant for logs and messages,
' and message texts for error codes the plain system table does
' not know: WinINet and other modules' own codes, and the HRESULT
' values COM objects raise as "Automation error".
'==================================================================
Option Explicit

Private Declare Function FormatMessage Lib "kernel32" Alias "FormatMessageA" (ByVal dwFlags As Long, ByVal lpSource As Long, ByVal dwMessageId As Long, ByVal dwLanguageId As Long, ByVal lpBuffer As String, ByVal nSize As Long, ByVal Arguments As Long) As Long
Private Declare Function LoadLibraryEx Lib "kernel32" Alias "LoadLibraryExA" (ByVal lpLibFileName As String, ByVal hFile As Long, ByVal dwFlags As Long) As Long
Private Declare Function FreeLibrary Lib "kernel32" (ByVal hLibModule As Long) As Long

Private Const FORMAT_MESSAGE_IGNORE_INSERTS As Long = &H200
Private Const FORMAT_MESSAGE_FROM_HMODULE As Long = &H800
Private Const FORMAT_MESSAGE_FROM_SYSTEM As Long = &H1000
Private Const LOAD_LIBRARY_AS_DATAFILE As Long = &H2
Private Const FACILITY_WIN32_MASK As Long = &H80070000

Public Const ERR_ASSERTION As Long = vbObjectError + 1301

'------------------------------------------------------------------
' A short, unambiguous description of any value: strings quoted,
' the type shown for dates, Empty, Null, Nothing, objects and
' arrays. For logs and assertion messages.
'------------------------------------------------------------------
Public Function DescribeValue(Value As Variant) As String
    If IsArray(Value) Then
        On Error Resume Next            ' an undimensioned array has no bounds
        DescribeValue = TypeName(Value) & "(" & LBound(Value) & " To " & UBound(Value) & ")"
        If Err.Number <> 0 Then DescribeValue = TypeName(Value) & " (not dimensioned)"
        On Error GoTo 0
        Exit Function
    End If
    If IsObject(Value) Then
        If Value Is Nothing Then DescribeValue = "Nothing" Else DescribeValue = "<" & TypeName(Value) & ">"
        Exit Function
    End If
    Select Case VarType(Value)
    Case vbEmpty:  DescribeValue = "Empty"
    Case vbNull:   DescribeValue = "Null"
    Case vbString: DescribeValue = """" & Value & """"
    Case vbDate:   DescribeValue = "#" & Format$(Value, "yyyy-mm-dd hh:nn:ss") & "#"
    Case vbError:  DescribeValue = CStr(Value)        ' CVErr values read "Error 5"
    Case Else:     DescribeValue = CStr(Value) & " (" & TypeName(Value) & ")"
    End Select
End Function

'------------------------------------------------------------------
' Raises ERR_ASSERTION saying what was expected and what was found
' when Actual differs from Expected. Strings compare case-sensitively;
' Null and Empty only equal themselves.
'------------------------------------------------------------------
Public Sub AssertEqual(Expected As Variant, Actual As Variant, ByVal What As String, Optional ByVal Source As String = "")
    Dim bSame As Boolean

    If IsObject(Expected) Or IsObject(Actual) Then
        If IsObject(Expected) And IsObject(Actual) Then bSame = (Expected Is Actual)
    ElseIf IsNull(Expected) Or IsNull(Actual) Then
        bSame = IsNull(Expected) And IsNull(Actual)
    ElseIf IsEmpty(Expected) Or IsEmpty(Actual) Then
        bSame = IsEmpty(Expected) And IsEmpty(Actual)
    ElseIf IsArray(Expected) Or IsArray(Actual) Then
        bSame = False                   ' compare the elements one by one instead
    ElseIf VarType(Expected) = vbString Or VarType(Actual) = vbString Then
        bSame = (StrComp(CStr(Expected), CStr(Actual), vbBinaryCompare) = 0)
    Else
        bSame = (Expected = Actual)
    End If
    If bSame Then Exit Sub
    Err.Raise ERR_ASSERTION, Source, What & ": expected " & DescribeValue(Expected) & _
                                     " but got " & DescribeValue(Actual)
End Sub

'------------------------------------------------------------------
' Raises ERR_ASSERTION unless Low <= Value <= High.
'------------------------------------------------------------------
Public Sub AssertInRange(Value As Variant, Low As Variant, High As Variant, ByVal What As String, Optional ByVal Source As String = "")
    Dim bInside As Boolean

    If Not IsNull(Value) And Not IsEmpty(Value) And Not IsObject(Value) And Not IsArray(Value) Then
        bInside = (Value >= Low And Value <= High)
    End If
    If bInside Then Exit Sub
    Err.Raise ERR_ASSERTION, Source, What & ": expected " & DescribeValue(Low) & " to " & DescribeValue(High) & _
                                     " but got " & DescribeValue(Value)
End Sub

'------------------------------------------------------------------
' Raises ERR_ASSERTION if Value is empty in any sense: Empty, Null,
' "", Nothing, or an array without elements.
'------------------------------------------------------------------
Public Sub AssertNotEmpty(Value As Variant, ByVal What As String, Optional ByVal Source As String = "")
    Dim bEmpty As Boolean
    Dim lUpper As Long

    If IsObject(Value) Then
        bEmpty = (Value Is Nothing)
    ElseIf IsArray(Value) Then
        On Error Resume Next
        lUpper = UBound(Value)
        bEmpty = (Err.Number <> 0)
        If Not bEmpty Then bEmpty = (lUpper < LBound(Value))
        On Error GoTo 0
    ElseIf IsNull(Value) Or IsEmpty(Value) Then
        bEmpty = True
    ElseIf VarType(Value) = vbString Then
        bEmpty = (Len(Value) = 0)
    End If
    If Not bEmpty Then Exit Sub
    Err.Raise ERR_ASSERTION, Source, What & " must not be empty (got " & DescribeValue(Value) & ")"
End Sub

'------------------------------------------------------------------
' Cuts a FormatMessage result to its length and strips the line
' break and full stop at the end.
'------------------------------------------------------------------
Private Function CleanMessage(ByVal Buffer As String, ByVal Length As Long) As String
    Buffer = Left$(Buffer, Length)
    Do While Len(Buffer) > 0 And InStr(vbCr & vbLf & " .", Right$(Buffer, 1)) > 0
        Buffer = Left$(Buffer, Len(Buffer) - 1)
    Loop
    CleanMessage = Buffer
End Function

'------------------------------------------------------------------
' The message text a DLL holds for one of its own error codes, e.g.
' ModuleErrorText(12007, "wininet.dll") for an Internet error. Falls
' back to the system table; "" when neither knows the code.
'------------------------------------------------------------------
Public Function ModuleErrorText(ByVal ErrorCode As Long, ByVal ModuleName As String) As String
    Dim hModule As Long
    Dim sBuffer As String
    Dim lLen As Long

    sBuffer = String$(1024, vbNullChar)
    ' loaded as a data file: only its message table is read, no code runs
    hModule = LoadLibraryEx(ModuleName, 0&, LOAD_LIBRARY_AS_DATAFILE)
    If hModule <> 0 Then
        lLen = FormatMessage(FORMAT_MESSAGE_FROM_HMODULE Or FORMAT_MESSAGE_FROM_SYSTEM Or FORMAT_MESSAGE_IGNORE_INSERTS, _
                             hModule, ErrorCode, 0&, sBuffer, Len(sBuffer), 0&)
        FreeLibrary hModule
    Else
        lLen = FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM Or FORMAT_MESSAGE_IGNORE_INSERTS, 0&, ErrorCode, 0&, _
                             sBuffer, Len(sBuffer), 0&)
    End If
    If lLen > 0 Then ModuleErrorText = CleanMessage(sBuffer, lLen)
End Function

'------------------------------------------------------------------
' Text for an HRESULT, the kind of number COM objects raise
' ("Automation error" -2147024891 = &H80070005). Windows errors
' wrapped in an HRESULT are unwrapped first.
'------------------------------------------------------------------
Public Function HResultText(ByVal HResult As Long) As String
    Dim sBuffer As String
    Dim lLen As Long
    Dim lCode As Long

    If (HResult And &HFFFF0000) = FACILITY_WIN32_MASK Then
        lCode = HResult And &HFFFF&     ' HRESULT_FROM_WIN32: the low word is the Windows error
    Else
        lCode = HResult
    End If
    sBuffer = String$(1024, vbNullChar)
    lLen = FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM Or FORMAT_MESSAGE_IGNORE_INSERTS, 0&, lCode, 0&, _
                         sBuffer, Len(sBuffer), 0&)
    If lLen > 0 Then
        HResultText = CleanMessage(sBuffer, lLen)
    Else
        HResultText = "Unknown error &H" & Right$("0000000" & Hex$(HResult), 8)
    End If
End Function
