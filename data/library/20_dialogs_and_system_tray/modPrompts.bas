Attribute VB_Name = "modPrompts"
'==================================================================
' modPrompts
' Better versions of MsgBox and InputBox: a message box that closes
' itself after a number of seconds, and an input box that checks
' what the user typed (whole number, number, date, e-mail address,
' within limits) and asks again until it is right, telling Cancel
' apart from an empty answer.
'==================================================================
Option Explicit

Public Enum InputValueKind
    ivkText = 0             ' anything that is not empty
    ivkWholeNumber = 1
    ivkNumber = 2
    ivkDate = 3
    ivkEmail = 4
End Enum

' exported by user32 since Windows XP, though never documented
Private Declare Function MessageBoxTimeout Lib "user32" Alias "MessageBoxTimeoutA" (ByVal hWnd As Long, ByVal lpText As String, ByVal lpCaption As String, ByVal uType As Long, ByVal wLanguageId As Integer, ByVal dwMilliseconds As Long) As Long

Private Const MB_TIMEDOUT As Long = 32000

'------------------------------------------------------------------
' The answer a message box gives when its default button is
' pressed, from the button set and default-button bits of Buttons.
'------------------------------------------------------------------
Private Function DefaultButtonResult(ByVal Buttons As VbMsgBoxStyle) As VbMsgBoxResult
    Dim vSet As Variant
    Dim lDefault As Long

    Select Case Buttons And 7
    Case vbOKCancel:          vSet = Array(vbOK, vbCancel)
    Case vbAbortRetryIgnore:  vSet = Array(vbAbort, vbRetry, vbIgnore)
    Case vbYesNoCancel:       vSet = Array(vbYes, vbNo, vbCancel)
    Case vbYesNo:             vSet = Array(vbYes, vbNo)
    Case vbRetryCancel:       vSet = Array(vbRetry, vbCancel)
    Case Else:                vSet = Array(vbOK)
    End Select
    lDefault = (Buttons And &H300&) \ &H100&         ' vbDefaultButton1 to 4 as 0 to 3
    If lDefault > UBound(vSet) Then lDefault = 0
    DefaultButtonResult = vSet(lDefault)
End Function

'------------------------------------------------------------------
' Like MsgBox, but the box closes by itself after Seconds. Returns
' the button clicked or, on time-out, TimedOutResult (by default
' the answer of the box's default button).
'------------------------------------------------------------------
Public Function MsgBoxTimed(ByVal Prompt As String, Optional ByVal Buttons As VbMsgBoxStyle = vbOKOnly, Optional ByVal Title As String = "", Optional ByVal Seconds As Long = 10, Optional ByVal TimedOutResult As VbMsgBoxResult = 0, Optional ByVal OwnerHwnd As Long = 0) As VbMsgBoxResult
    Dim lResult As Long

    If Len(Title) = 0 Then Title = App.Title
    lResult = MessageBoxTimeout(OwnerHwnd, Prompt, Title, Buttons, 0, Seconds * 1000)
    If lResult = MB_TIMEDOUT Then
        If TimedOutResult = 0 Then
            MsgBoxTimed = DefaultButtonResult(Buttons)
        Else
            MsgBoxTimed = TimedOutResult
        End If
    Else
        MsgBoxTimed = lResult
    End If
End Function

'------------------------------------------------------------------
' True if Answer came from an InputBox whose Cancel button was
' pressed: InputBox then returns a null string (StrPtr 0), whereas
' OK with an empty box returns an empty but real string.
'------------------------------------------------------------------
Public Function WasInputCancelled(ByRef Answer As String) As Boolean
    WasInputCancelled = (StrPtr(Answer) = 0)
End Function

'------------------------------------------------------------------
' What is wrong with Answer for the given kind and limits, or ""
' when it is acceptable.
'------------------------------------------------------------------
Private Function InputProblem(ByVal Answer As String, ByVal Kind As InputValueKind, Optional ByVal MinValue As Variant, Optional ByVal MaxValue As Variant) As String
    Dim sDigits As String
    Dim vValue As Variant

    If Len(Answer) = 0 Then
        InputProblem = "Please enter a value."
        Exit Function
    End If
    Select Case Kind
    Case ivkWholeNumber
        sDigits = Answer
        If Left$(sDigits, 1) = "-" Or Left$(sDigits, 1) = "+" Then sDigits = Mid$(sDigits, 2)
        If Len(sDigits) = 0 Or sDigits Like "*[!0-9]*" Or Len(sDigits) > 15 Then
            InputProblem = "Please enter a whole number, such as 42."
            Exit Function
        End If
        vValue = CDbl(Answer)
    Case ivkNumber
        If Not IsNumeric(Answer) Then
            InputProblem = "Please enter a number, such as " & Format$(1234.5, "0.0") & "."
            Exit Function
        End If
        vValue = CDbl(Answer)
    Case ivkDate
        If Not IsDate(Answer) Then
            InputProblem = "Please enter a date, such as " & Format$(Date, "Short Date") & "."
            Exit Function
        End If
        vValue = CDate(Answer)
    Case ivkEmail
        If InStr(Answer, " ") > 0 Or Not (Answer Like "?*@?*.?*") Or InStr(InStr(Answer, "@") + 1, Answer, "@") > 0 Then
            InputProblem = "Please enter an e-mail address, such as name@example.com."
        End If
        Exit Function
    Case Else
        Exit Function
    End Select

    If Not IsMissing(MinValue) Then
        If vValue < MinValue Then
            InputProblem = "The value must not be less than " & MinValue & "."
            Exit Function
        End If
    End If
    If Not IsMissing(MaxValue) Then
        If vValue > MaxValue Then InputProblem = "The value must not be more than " & MaxValue & "."
    End If
End Function

'------------------------------------------------------------------
' Asks for a value with InputBox until the answer is valid for
' Kind (and between MinValue and MaxValue, when given), explaining
' what is wrong each time. Returns True with the trimmed answer in
' Result, or False if the user pressed Cancel.
'------------------------------------------------------------------
Public Function InputBoxValidated(ByVal Prompt As String, ByRef Result As String, Optional ByVal Kind As InputValueKind = ivkText, Optional ByVal Title As String = "", Optional ByVal Default As String = "", Optional ByVal MinValue As Variant, Optional ByVal MaxValue As Variant) As Boolean
    Dim sAnswer As String
    Dim sProblem As String

    If Len(Title) = 0 Then Title = App.Title
    sAnswer = Default
    Do
        sAnswer = InputBox(Prompt, Title, sAnswer)
        If WasInputCancelled(sAnswer) Then Exit Function
        sAnswer = Trim$(sAnswer)
        sProblem = InputProblem(sAnswer, Kind, MinValue, MaxValue)
        If Len(sProblem) = 0 Then
            Result = sAnswer
            InputBoxValidated = True
            Exit Function
        End If
        MsgBox sProblem, vbExclamation, Title
    Loop
End Function
