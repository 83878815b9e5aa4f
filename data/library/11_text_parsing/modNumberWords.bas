Attribute VB_Name = "modNumberWords"
'==================================================================
' modNumberWords
' Numbers written out in English words, for cheques, contracts and
' invoices ("one thousand two hundred and five"), amounts with
' currency names, and ordinals (1st, twenty-first).
'==================================================================
Option Explicit

'------------------------------------------------------------------
' Words for 0 to 999 (private helper). UseAnd puts "and" between
' hundreds and the rest, as British English does.
'------------------------------------------------------------------
Private Function HundredsToWords(ByVal Value As Long, ByVal UseAnd As Boolean) As String
    Dim aSmall As Variant
    Dim aTens As Variant
    Dim sResult As String

    aSmall = Array("zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten", _
        "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen")
    aTens = Array("", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety")

    If Value >= 100 Then
        sResult = aSmall(Value \ 100) & " hundred"
        Value = Value Mod 100
        If Value > 0 Then
            If UseAnd Then sResult = sResult & " and " Else sResult = sResult & " "
        End If
    End If
    If Value >= 20 Then
        sResult = sResult & aTens(Value \ 10)
        If Value Mod 10 > 0 Then sResult = sResult & "-" & aSmall(Value Mod 10)
    ElseIf Value > 0 Or Len(sResult) = 0 Then
        sResult = sResult & aSmall(Value)
    End If
    HundredsToWords = sResult
End Function

'------------------------------------------------------------------
' Writes a whole number in English words, e.g. 1205 -> "one thousand
' two hundred and five". Handles negatives and values up to
' 999,999,999,999,999. Fractions are dropped (rounded towards zero).
'------------------------------------------------------------------
Public Function NumberToWords(ByVal Value As Double, Optional ByVal UseAnd As Boolean = True) As String
    Dim aScales As Variant
    Dim sResult As String
    Dim dRest As Double
    Dim lGroup As Long
    Dim i As Long
    Dim dDivisor As Double

    Value = Fix(Value)
    If Abs(Value) >= 1E+15 Then Err.Raise 6, "modNumberWords.NumberToWords", "Number too large to write out."
    If Value = 0 Then
        NumberToWords = "zero"
        Exit Function
    End If

    aScales = Array("trillion", "billion", "million", "thousand", "")
    dRest = Abs(Value)
    dDivisor = 1000000000000#
    For i = 0 To 4
        ' Int of the division is exact for whole numbers this size
        lGroup = CLng(Int(dRest / dDivisor))
        dRest = dRest - CDbl(lGroup) * dDivisor
        If lGroup > 0 Then
            If Len(sResult) > 0 Then
                ' "one thousand and five": the last group under 100 takes "and"
                If i = 4 And lGroup < 100 And UseAnd Then sResult = sResult & " and"
                sResult = sResult & " "
            End If
            sResult = sResult & HundredsToWords(lGroup, UseAnd)
            If Len(aScales(i)) > 0 Then sResult = sResult & " " & aScales(i)
        End If
        dDivisor = dDivisor / 1000
    Next i
    If Value < 0 Then sResult = "minus " & sResult
    NumberToWords = sResult
End Function

'------------------------------------------------------------------
' Writes an amount of money in words with its currency names, e.g.
' 1234.5 -> "One thousand two hundred and thirty-four dollars and
' fifty cents". ChequeStyle writes the cents as "and 50/100".
'------------------------------------------------------------------
Public Function AmountToWords(ByVal Amount As Currency, Optional ByVal MajorName As String = "dollars", Optional ByVal MinorName As String = "cents", Optional ByVal ChequeStyle As Boolean = False) As String
    Dim cWhole As Currency
    Dim lCents As Long
    Dim sResult As String

    If Amount < 0 Then Err.Raise 5, "modNumberWords.AmountToWords", "Amounts in words must not be negative."
    cWhole = Int(Amount)
    lCents = CLng((Amount - cWhole) * 100)

    sResult = NumberToWords(CDbl(cWhole)) & " " & MajorName
    If ChequeStyle Then
        sResult = sResult & " and " & Format$(lCents, "00") & "/100"
    ElseIf lCents > 0 Then
        sResult = sResult & " and " & NumberToWords(lCents) & " " & MinorName
    End If
    AmountToWords = UCase$(Left$(sResult, 1)) & Mid$(sResult, 2)
End Function

'------------------------------------------------------------------
' Returns a number with its English ordinal suffix: 1st, 2nd, 3rd,
' 4th, 11th, 12th, 13th, 21st, 102nd...
'------------------------------------------------------------------
Public Function OrdinalSuffix(ByVal Value As Long) As String
    Dim lLastTwo As Long

    lLastTwo = Abs(Value) Mod 100
    If lLastTwo >= 11 And lLastTwo <= 13 Then
        OrdinalSuffix = Value & "th"
    Else
        Select Case lLastTwo Mod 10
        Case 1: OrdinalSuffix = Value & "st"
        Case 2: OrdinalSuffix = Value & "nd"
        Case 3: OrdinalSuffix = Value & "rd"
        Case Else: OrdinalSuffix = Value & "th"
        End Select
    End If
End Function

'------------------------------------------------------------------
' Writes an ordinal number in words: 1 -> "first", 21 -> "twenty-
' first", 100 -> "one hundredth".
'------------------------------------------------------------------
Public Function OrdinalWords(ByVal Value As Long) As String
    Dim sWords As String
    Dim lCut As Long
    Dim sLast As String
    Dim sHead As String

    sWords = NumberToWords(Value)
    ' only the last word changes: find where it starts (after a space or hyphen)
    lCut = InStrRev(sWords, " ")
    If InStrRev(sWords, "-") > lCut Then lCut = InStrRev(sWords, "-")
    sHead = Left$(sWords, lCut)
    sLast = Mid$(sWords, lCut + 1)

    Select Case sLast
    Case "one": sLast = "first"
    Case "two": sLast = "second"
    Case "three": sLast = "third"
    Case "five": sLast = "fifth"
    Case "eight": sLast = "eighth"
    Case "nine": sLast = "ninth"
    Case "twelve": sLast = "twelfth"
    Case Else
        If Right$(sLast, 1) = "y" Then
            sLast = Left$(sLast, Len(sLast) - 1) & "ieth"   ' twenty -> twentieth
        Else
            sLast = sLast & "th"
        End If
    End Select
    OrdinalWords = sHead & sLast
End Function
