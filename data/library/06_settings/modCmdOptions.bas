Attribute VB_Name = "modCmdOptions"
'==================================================================
' modCmdOptions
' Reading switches from the program's command line: /debug, -log,
' --lang=de, /out:"C:\My Files" and the plain arguments (usually
' file names) between them.
' Needs modCommandLine (SplitCommandLine).
'==================================================================
Option Explicit

'------------------------------------------------------------------
' The program's own command line, split into arguments.
'------------------------------------------------------------------
Private Function CurrentArguments() As String()
    CurrentArguments = SplitCommandLine(Command$)
End Function

'------------------------------------------------------------------
' True if Arg is a switch: starts with "/" or "-" followed by a
' letter ("-5" and a lone "-" are plain arguments).
'------------------------------------------------------------------
Private Function IsSwitchArgument(ByVal Arg As String) As Boolean
    If Left$(Arg, 2) = "--" Then Arg = Mid$(Arg, 2)
    If Left$(Arg, 1) = "/" Or Left$(Arg, 1) = "-" Then
        IsSwitchArgument = (LCase$(Mid$(Arg, 2, 1)) Like "[a-z?]")
    End If
End Function

'------------------------------------------------------------------
' Looks for the switch SwitchName among Args. Returns its index, or
' -1; InlineValue receives a value written as /name:value or
' /name=value, and HasInline says whether there was one.
'------------------------------------------------------------------
Private Function FindSwitch(ByRef Args() As String, ByVal SwitchName As String, ByRef InlineValue As String, ByRef HasInline As Boolean) As Long
    Dim sArg As String
    Dim lColon As Long
    Dim lEquals As Long
    Dim lSep As Long
    Dim i As Long

    FindSwitch = -1
    InlineValue = ""
    HasInline = False
    For i = 0 To UBound(Args)
        If IsSwitchArgument(Args(i)) Then
            sArg = Args(i)
            If Left$(sArg, 2) = "--" Then sArg = Mid$(sArg, 3) Else sArg = Mid$(sArg, 2)
            ' the first ":" or "=" ends the name
            lColon = InStr(sArg, ":")
            lEquals = InStr(sArg, "=")
            lSep = lColon
            If lSep = 0 Or (lEquals > 0 And lEquals < lSep) Then lSep = lEquals
            If lSep > 0 Then
                If StrComp(Left$(sArg, lSep - 1), SwitchName, vbTextCompare) = 0 Then
                    InlineValue = Mid$(sArg, lSep + 1)
                    HasInline = True
                    FindSwitch = i
                    Exit Function
                End If
            ElseIf StrComp(sArg, SwitchName, vbTextCompare) = 0 Then
                FindSwitch = i
                Exit Function
            End If
        End If
    Next i
End Function

'------------------------------------------------------------------
' True if the command line holds the switch /Name, -Name or --Name
' (with or without a value). Not case-sensitive.
'------------------------------------------------------------------
Public Function HasSwitch(ByVal SwitchName As String) As Boolean
    Dim aArgs() As String
    Dim sValue As String
    Dim bInline As Boolean

    aArgs = CurrentArguments()
    HasSwitch = (FindSwitch(aArgs, SwitchName, sValue, bInline) >= 0)
End Function

'------------------------------------------------------------------
' The value of a switch: /name:value, /name=value, or /name value
' (the next argument, if it is not a switch itself). DefaultValue
' when the switch is missing or has no value.
'------------------------------------------------------------------
Public Function SwitchValue(ByVal SwitchName As String, Optional ByVal DefaultValue As String = "") As String
    Dim aArgs() As String
    Dim sValue As String
    Dim bInline As Boolean
    Dim lIndex As Long

    SwitchValue = DefaultValue
    aArgs = CurrentArguments()
    lIndex = FindSwitch(aArgs, SwitchName, sValue, bInline)
    If lIndex < 0 Then Exit Function
    If bInline Then
        SwitchValue = sValue
    ElseIf lIndex < UBound(aArgs) Then
        If Not IsSwitchArgument(aArgs(lIndex + 1)) Then SwitchValue = aArgs(lIndex + 1)
    End If
End Function

'------------------------------------------------------------------
' The arguments that are not switches, such as file names dropped
' on the program's icon, zero-based (UBound -1 if none).
'------------------------------------------------------------------
Public Function PlainArguments() As String()
    Dim aArgs() As String
    Dim aPlain() As String
    Dim lCount As Long
    Dim i As Long

    aArgs = CurrentArguments()
    If UBound(aArgs) < 0 Then
        PlainArguments = aArgs
        Exit Function
    End If
    ReDim aPlain(0 To UBound(aArgs))
    For i = 0 To UBound(aArgs)
        If Not IsSwitchArgument(aArgs(i)) Then
            aPlain(lCount) = aArgs(i)
            lCount = lCount + 1
        End If
    Next i
    If lCount = 0 Then
        PlainArguments = Split(vbNullString)
    Else
        ReDim Preserve aPlain(0 To lCount - 1)
        PlainArguments = aPlain
    End If
End Function
