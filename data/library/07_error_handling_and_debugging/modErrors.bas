Attribute VB_Name = "modErrors"
'==================================================================
' modErrors
' Central error reporting: format the current error, append it to
' a log file, show it to the user, turn API error codes into text,
' and trace messages that can be watched even in a compiled EXE
' (with any debug output viewer). Needs modFiles and modPaths.
'
' Typical handler:
'     ErrHandler:
'         ShowError "frmMain.cmdSave_Click", Erl
'==================================================================
Option Explicit

Private Declare Function FormatMessage Lib "kernel32" Alias "FormatMessageA" (ByVal dwFlags As Long, ByVal lpSource As Long, ByVal dwMessageId As Long, ByVal dwLanguageId As Long, ByVal lpBuffer As String, ByVal nSize As Long, ByVal Arguments As Long) As Long
Private Declare Sub OutputDebugString Lib "kernel32" Alias "OutputDebugStringA" (ByVal lpOutputString As String)

Private Const FORMAT_MESSAGE_FROM_SYSTEM As Long = &H1000
Private Const FORMAT_MESSAGE_IGNORE_INSERTS As Long = &H200

' error number used by RaiseApiError: vbObjectError + 512 + code
Public Const ERR_API_BASE As Long = vbObjectError + 512

Private m_sLogFile As String

'------------------------------------------------------------------
' Full path of the error log. Defaults to <exe name>.log in the
' application's folder; set it at start-up to log elsewhere (the
' application folder may not be writable for normal users).
'------------------------------------------------------------------
Public Property Get LogFileName() As String
    If Len(m_sLogFile) = 0 Then
        m_sLogFile = AddBackslash(App.Path) & App.EXEName & ".log"
    End If
    LogFileName = m_sLogFile
End Property

Public Property Let LogFileName(ByVal Value As String)
    m_sLogFile = Value
End Property

'------------------------------------------------------------------
' Builds one readable description of an error:
' "Error 53 in modData.LoadFile (line 120): File not found"
'------------------------------------------------------------------
Public Function FormatError(ByVal Number As Long, ByVal Description As String, ByVal Source As String, Optional ByVal LineNumber As Long = 0) As String
    Dim sText As String

    If Number < 0 And Number >= vbObjectError And Number < vbObjectError + 65536 Then
        ' an application-defined error: show it the way it was raised
        sText = "Error vbObjectError + " & (Number - vbObjectError)
    Else
        sText = "Error " & Number
    End If
    If Len(Source) > 0 Then sText = sText & " in " & Source
    If LineNumber <> 0 Then sText = sText & " (line " & LineNumber & ")"
    FormatError = sText & ": " & Description
End Function

'------------------------------------------------------------------
' Appends the current error (the Err object) to the log file with a
' time stamp. Call it from an error handler; pass Erl as LineNumber
' if your code has line numbers. Extra is any additional text worth
' logging (a file name, a record ID...). Never raises an error
' itself, and leaves Err as it found it, so the handler can still
' use Err.Number afterwards.
'------------------------------------------------------------------
Public Sub LogError(ByVal Source As String, Optional ByVal LineNumber As Long = 0, Optional ByVal Extra As String = "")
    Dim lNumber As Long
    Dim sDescription As String
    Dim sErrSource As String
    Dim sLine As String

    ' copy Err first: the On Error statement in AppendToLog clears it
    lNumber = Err.Number
    sDescription = Err.Description
    sErrSource = Err.Source

    sLine = Format$(Now, "yyyy-mm-dd hh:nn:ss") & vbTab & FormatError(lNumber, sDescription, Source, LineNumber)
    If Len(sErrSource) > 0 And StrComp(sErrSource, App.EXEName, vbTextCompare) <> 0 Then
        sLine = sLine & " [raised by " & sErrSource & "]"
    End If
    If Len(Extra) > 0 Then sLine = sLine & vbTab & Extra

    AppendToLog sLine

    ' put the error back for the caller
    Err.Number = lNumber
    Err.Description = sDescription
    Err.Source = sErrSource
End Sub

'------------------------------------------------------------------
' Appends one line to the log file, swallowing any error (a log
' that cannot be written must not cause a second error). Kept
' separate so that LogError itself needs no On Error statement.
'------------------------------------------------------------------
Private Function AppendToLog(ByVal Text As String) As Boolean
    On Error GoTo Failed
    WriteTextFile LogFileName, Text & vbCrLf, True
    AppendToLog = True
    Exit Function

Failed:
    AppendToLog = False
End Function

'------------------------------------------------------------------
' Logs the current error and tells the user about it in a message
' box. Returns nothing; the caller decides whether to Resume.
'------------------------------------------------------------------
Public Sub ShowError(ByVal Source As String, Optional ByVal LineNumber As Long = 0, Optional ByVal Extra As String = "")
    Dim sMessage As String

    sMessage = FormatError(Err.Number, Err.Description, Source, LineNumber)
    LogError Source, LineNumber, Extra
    MsgBox sMessage & vbCrLf & vbCrLf & "The details have been written to:" & vbCrLf & LogFileName, vbExclamation, App.Title
End Sub

'------------------------------------------------------------------
' The system's message text for a Windows error code, such as the
' value of Err.LastDllError after an API call failed.
'------------------------------------------------------------------
Public Function ApiErrorText(ByVal ErrorCode As Long) As String
    Dim sBuffer As String
    Dim lLen As Long

    sBuffer = String$(1024, vbNullChar)
    lLen = FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM Or FORMAT_MESSAGE_IGNORE_INSERTS, 0&, ErrorCode, 0&, sBuffer, Len(sBuffer), 0&)
    If lLen = 0 Then
        ApiErrorText = "Unknown error " & ErrorCode
        Exit Function
    End If

    sBuffer = Left$(sBuffer, lLen)
    ' system messages end with a line break (and sometimes a space)
    Do While Len(sBuffer) > 0 And InStr(vbCr & vbLf & " .", Right$(sBuffer, 1)) > 0
        sBuffer = Left$(sBuffer, Len(sBuffer) - 1)
    Loop
    ApiErrorText = sBuffer
End Function

'------------------------------------------------------------------
' Text for the error of the most recent API call made through a
' Declare statement (Err.LastDllError). Call it straight after the
' failing call, before anything else can change LastDllError.
'------------------------------------------------------------------
Public Function LastApiError() As String
    LastApiError = ApiErrorText(Err.LastDllError)
End Function

'------------------------------------------------------------------
' Raises a VB error for a failed API call, so that it reaches your
' normal error handlers. The error number is ERR_API_BASE plus the
' Windows error code (Err.LastDllError if ErrorCode is omitted).
'------------------------------------------------------------------
Public Sub RaiseApiError(ByVal Source As String, Optional ByVal ErrorCode As Long = -1)
    If ErrorCode = -1 Then ErrorCode = Err.LastDllError
    Err.Raise ERR_API_BASE + ErrorCode, Source, ApiErrorText(ErrorCode)
End Sub

'------------------------------------------------------------------
' Checks an assumption that must hold. Unlike Debug.Assert it also
' works in the compiled program: if Condition is False the failure
' is logged and error 5 is raised with Message, so it ends up in
' the caller's error handler instead of going unnoticed.
'------------------------------------------------------------------
Public Sub AssertThat(ByVal Condition As Boolean, ByVal Message As String, Optional ByVal Source As String = "")
    If Condition Then Exit Sub

    TraceLine "ASSERTION FAILED: " & Message & IIf(Len(Source) > 0, " (" & Source & ")", "")
    Err.Raise 5, Source, "Assertion failed: " & Message
End Sub

'------------------------------------------------------------------
' Writes a time-stamped line to the Immediate window and to the
' system debug output, which a debug output viewer can show while
' the compiled program runs on a customer's machine.
'------------------------------------------------------------------
Public Sub TraceLine(ByVal Text As String)
    Dim sLine As String

    sLine = Format$(Now, "hh:nn:ss") & "  " & Text
    Debug.Print sLine
    OutputDebugString App.EXEName & ": " & sLine & vbCrLf
End Sub

'------------------------------------------------------------------
' True when running in the VB development environment, False in
' the compiled EXE. Debug.Print lines are left out of a compiled
' program, so the division by zero only happens in the IDE.
'------------------------------------------------------------------
Public Function InIDE() As Boolean
    On Error Resume Next
    Debug.Print 1 / 0
    InIDE = (Err.Number <> 0)
    Err.Clear
End Function
