Attribute VB_Name = "modCommandLine"
'==================================================================
' modCommandLine
' Splitting a command line (Command$) into arguments and building
' one safely: quotes, spaces and backslashes follow the rules that
' Windows programs use to read their own command line.
' No other modules are needed.
'==================================================================
Option Explicit

'------------------------------------------------------------------
' Splits a command line into its arguments. Quotes group words and
' are removed; \" is a literal quote; backslashes are literal except
' before a quote. Returns a zero-based array (UBound -1 if empty).
'------------------------------------------------------------------
Public Function SplitCommandLine(ByVal CommandLine As String) As String()
    Dim aArgs() As String
    Dim lCount As Long
    Dim lPos As Long
    Dim lLen As Long
    Dim lSlashes As Long
    Dim sCh As String
    Dim sCurrent As String
    Dim bInQuotes As Boolean
    Dim bHaveArg As Boolean

    lLen = Len(CommandLine)
    lPos = 1
    Do While lPos <= lLen
        sCh = Mid$(CommandLine, lPos, 1)
        If sCh = "\" Then
            lSlashes = 0
            Do While lPos <= lLen
                If Mid$(CommandLine, lPos, 1) <> "\" Then Exit Do
                lSlashes = lSlashes + 1
                lPos = lPos + 1
            Loop
            If Mid$(CommandLine, lPos, 1) = """" Then
                ' 2n backslashes + quote: n backslashes, the quote is special;
                ' 2n+1 backslashes + quote: n backslashes and a literal quote
                sCurrent = sCurrent & String$(lSlashes \ 2, "\")
                If lSlashes Mod 2 = 1 Then
                    sCurrent = sCurrent & """"
                    lPos = lPos + 1
                End If
            Else
                sCurrent = sCurrent & String$(lSlashes, "\")
            End If
            bHaveArg = True
        ElseIf sCh = """" Then
            If bInQuotes And Mid$(CommandLine, lPos + 1, 1) = """" Then
                ' "" inside quotes stands for one quote
                sCurrent = sCurrent & """"
                lPos = lPos + 2
            Else
                bInQuotes = Not bInQuotes
                lPos = lPos + 1
            End If
            bHaveArg = True
        ElseIf (sCh = " " Or sCh = vbTab) And Not bInQuotes Then
            If bHaveArg Then
                ReDim Preserve aArgs(lCount)
                aArgs(lCount) = sCurrent
                lCount = lCount + 1
                sCurrent = ""
                bHaveArg = False
            End If
            lPos = lPos + 1
        Else
            sCurrent = sCurrent & sCh
            bHaveArg = True
            lPos = lPos + 1
        End If
    Loop
    If bHaveArg Then
        ReDim Preserve aArgs(lCount)
        aArgs(lCount) = sCurrent
        lCount = lCount + 1
    End If

    If lCount = 0 Then
        SplitCommandLine = Split(vbNullString)
    Else
        SplitCommandLine = aArgs
    End If
End Function

'------------------------------------------------------------------
' Quotes one argument so that the program receiving it reads it
' back exactly: adds quotes when it holds spaces, tabs or quotes
' (or is empty), escaping quotes and the backslashes before them.
'------------------------------------------------------------------
Public Function QuoteArgument(ByVal Argument As String) As String
    Dim lPos As Long
    Dim lSlashes As Long
    Dim sCh As String
    Dim sOut As String

    If Len(Argument) > 0 And InStr(Argument, " ") = 0 And InStr(Argument, vbTab) = 0 And InStr(Argument, """") = 0 Then
        QuoteArgument = Argument
        Exit Function
    End If

    sOut = """"
    For lPos = 1 To Len(Argument)
        sCh = Mid$(Argument, lPos, 1)
        If sCh = "\" Then
            lSlashes = lSlashes + 1
        ElseIf sCh = """" Then
            sOut = sOut & String$(lSlashes * 2 + 1, "\") & """"
            lSlashes = 0
        Else
            sOut = sOut & String$(lSlashes, "\") & sCh
            lSlashes = 0
        End If
    Next lPos
    ' backslashes just before the closing quote are doubled as well
    QuoteArgument = sOut & String$(lSlashes * 2, "\") & """"
End Function

'------------------------------------------------------------------
' Builds a command line from separate arguments, quoting each one
' as needed: BuildCommandLine("notepad.exe", "C:\My Files\a.txt").
'------------------------------------------------------------------
Public Function BuildCommandLine(ParamArray Arguments() As Variant) As String
    Dim vArg As Variant
    Dim sLine As String

    For Each vArg In Arguments
        If Len(sLine) > 0 Then sLine = sLine & " "
        sLine = sLine & QuoteArgument(CStr(vArg))
    Next vArg
    BuildCommandLine = sLine
End Function
