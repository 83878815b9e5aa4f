Attribute VB_Name = "modCheckDigits"
'==================================================================
' modCheckDigits
' Check digits that catch typing mistakes in numbers people enter:
' the Luhn digit of credit cards and many ID numbers, ISBN-10 and
' ISBN-13 (EAN-13) for books and products, and the IBAN of bank
' accounts. Validate before you save or send, not afterwards.
'==================================================================
Option Explicit

'------------------------------------------------------------------
' Keeps only the digits of a string (and X when AllowX is True);
' spaces and dashes in entered numbers are dropped (private).
'------------------------------------------------------------------
Private Function DigitsOnly(ByVal Text As String, Optional ByVal AllowX As Boolean = False) As String
    Dim i As Long
    Dim sChar As String
    Dim sResult As String

    For i = 1 To Len(Text)
        sChar = UCase$(Mid$(Text, i, 1))
        If sChar Like "#" Or (AllowX And sChar = "X") Then sResult = sResult & sChar
    Next i
    DigitsOnly = sResult
End Function

'------------------------------------------------------------------
' The Luhn check digit to append to a number (given without it).
'------------------------------------------------------------------
Public Function LuhnCheckDigit(ByVal Number As String) As Integer
    Dim i As Long
    Dim lSum As Long
    Dim lDigit As Long
    Dim bDouble As Boolean

    Number = DigitsOnly(Number)
    ' from the right, every second digit (starting with the last) is doubled
    bDouble = True
    For i = Len(Number) To 1 Step -1
        lDigit = CLng(Mid$(Number, i, 1))
        If bDouble Then
            lDigit = lDigit * 2
            If lDigit > 9 Then lDigit = lDigit - 9
        End If
        lSum = lSum + lDigit
        bDouble = Not bDouble
    Next i
    LuhnCheckDigit = (10 - (lSum Mod 10)) Mod 10
End Function

'------------------------------------------------------------------
' True if a number (credit card, IMEI...) passes the Luhn check.
' Spaces and dashes are ignored; anything else makes it invalid.
'------------------------------------------------------------------
Public Function LuhnIsValid(ByVal Number As String) As Boolean
    Dim sDigits As String

    sDigits = DigitsOnly(Number)
    If Len(sDigits) < 2 Then Exit Function
    If Len(Replace(Replace(Number, " ", ""), "-", "")) <> Len(sDigits) Then Exit Function
    LuhnIsValid = (LuhnCheckDigit(Left$(sDigits, Len(sDigits) - 1)) = CInt(Right$(sDigits, 1)))
End Function

'------------------------------------------------------------------
' The check character of an ISBN-10 given its first nine digits:
' "0" to "9" or "X" (for 10).
'------------------------------------------------------------------
Public Function Isbn10CheckDigit(ByVal FirstNine As String) As String
    Dim i As Long
    Dim lSum As Long
    Dim lCheck As Long

    FirstNine = DigitsOnly(FirstNine)
    If Len(FirstNine) <> 9 Then Err.Raise 5, "modCheckDigits.Isbn10CheckDigit", "An ISBN-10 needs nine digits before the check digit."
    For i = 1 To 9
        lSum = lSum + CLng(Mid$(FirstNine, i, 1)) * (11 - i)
    Next i
    lCheck = (11 - (lSum Mod 11)) Mod 11
    If lCheck = 10 Then Isbn10CheckDigit = "X" Else Isbn10CheckDigit = CStr(lCheck)
End Function

'------------------------------------------------------------------
' The check digit of an EAN-13 / ISBN-13 given its first twelve
' digits (weights 1 and 3 alternately).
'------------------------------------------------------------------
Public Function Ean13CheckDigit(ByVal FirstTwelve As String) As Integer
    Dim i As Long
    Dim lSum As Long

    FirstTwelve = DigitsOnly(FirstTwelve)
    If Len(FirstTwelve) <> 12 Then Err.Raise 5, "modCheckDigits.Ean13CheckDigit", "An EAN-13 needs twelve digits before the check digit."
    For i = 1 To 12
        lSum = lSum + CLng(Mid$(FirstTwelve, i, 1)) * IIf(i Mod 2 = 0, 3, 1)
    Next i
    Ean13CheckDigit = (10 - (lSum Mod 10)) Mod 10
End Function

'------------------------------------------------------------------
' True if an ISBN (10 or 13 digits, with or without dashes and
' spaces) has the right check digit.
'------------------------------------------------------------------
Public Function IsbnIsValid(ByVal Isbn As String) As Boolean
    Dim sDigits As String

    sDigits = DigitsOnly(Isbn, True)
    Select Case Len(sDigits)
    Case 10
        If InStr(Left$(sDigits, 9), "X") > 0 Then Exit Function
        IsbnIsValid = (Isbn10CheckDigit(Left$(sDigits, 9)) = Right$(sDigits, 1))
    Case 13
        If InStr(sDigits, "X") > 0 Then Exit Function
        If Left$(sDigits, 3) <> "978" And Left$(sDigits, 3) <> "979" Then Exit Function
        IsbnIsValid = (Ean13CheckDigit(Left$(sDigits, 12)) = CInt(Right$(sDigits, 1)))
    End Select
End Function

'------------------------------------------------------------------
' Converts an ISBN-10 into the equivalent ISBN-13 (978 prefix and a
' new check digit). Returns digits only.
'------------------------------------------------------------------
Public Function Isbn10To13(ByVal Isbn10 As String) As String
    Dim sBody As String

    If Not IsbnIsValid(Isbn10) Or Len(DigitsOnly(Isbn10, True)) <> 10 Then
        Err.Raise 5, "modCheckDigits.Isbn10To13", "Not a valid ISBN-10: " & Isbn10
    End If
    sBody = "978" & Left$(DigitsOnly(Isbn10, True), 9)
    Isbn10To13 = sBody & Ean13CheckDigit(sBody)
End Function

'------------------------------------------------------------------
' The remainder of a long digit string divided by 97, worked out a
' few digits at a time so that no overflow occurs (private).
'------------------------------------------------------------------
Private Function Mod97(ByVal Digits As String) As Long
    Dim lRest As Long
    Dim lPos As Long

    lPos = 1
    Do While lPos <= Len(Digits)
        ' at most 2 digits of remainder plus 7 new ones fit a Long
        lRest = CLng(CStr(lRest) & Mid$(Digits, lPos, 7)) Mod 97
        lPos = lPos + 7
    Loop
    Mod97 = lRest
End Function

'------------------------------------------------------------------
' Moves the first four characters of an IBAN to the end and turns
' letters into numbers (A = 10 ... Z = 35), as the check needs
' (private).
'------------------------------------------------------------------
Private Function IbanToDigits(ByVal Iban As String) As String
    Dim i As Long
    Dim sChar As String
    Dim sResult As String

    Iban = Mid$(Iban, 5) & Left$(Iban, 4)
    For i = 1 To Len(Iban)
        sChar = Mid$(Iban, i, 1)
        If sChar Like "#" Then
            sResult = sResult & sChar
        Else
            sResult = sResult & CStr(Asc(sChar) - 55)
        End If
    Next i
    IbanToDigits = sResult
End Function

'------------------------------------------------------------------
' True if an IBAN is well formed and its check digits are right.
' Spaces are ignored and letters may be in either case.
'------------------------------------------------------------------
Public Function IbanIsValid(ByVal Iban As String) As Boolean
    Iban = UCase$(Replace(Iban, " ", ""))
    If Len(Iban) < 15 Or Len(Iban) > 34 Then Exit Function
    If Not Iban Like "[A-Z][A-Z]##*" Then Exit Function
    If Mid$(Iban, 5) Like "*[!A-Z0-9]*" Then Exit Function
    IbanIsValid = (Mod97(IbanToDigits(Iban)) = 1)
End Function

'------------------------------------------------------------------
' Computes the two check digits of an IBAN from the country code
' and the national account number (BBAN), and returns the whole
' IBAN in groups of four for display.
'------------------------------------------------------------------
Public Function MakeIban(ByVal CountryCode As String, ByVal Bban As String) As String
    Dim lCheck As Long
    Dim sIban As String
    Dim sGrouped As String
    Dim i As Long

    CountryCode = UCase$(CountryCode)
    Bban = UCase$(Replace(Bban, " ", ""))
    If Not CountryCode Like "[A-Z][A-Z]" Then Err.Raise 5, "modCheckDigits.MakeIban", "The country code must be two letters."
    If Bban Like "*[!A-Z0-9]*" Or Len(Bban) = 0 Then Err.Raise 5, "modCheckDigits.MakeIban", "The account number may hold only letters and digits."

    ' with "00" as check digits the remainder tells what they must be
    lCheck = 98 - Mod97(IbanToDigits(CountryCode & "00" & Bban))
    sIban = CountryCode & Format$(lCheck, "00") & Bban
    For i = 1 To Len(sIban) Step 4
        If Len(sGrouped) > 0 Then sGrouped = sGrouped & " "
        sGrouped = sGrouped & Mid$(sIban, i, 4)
    Next i
    MakeIban = sGrouped
End Function
