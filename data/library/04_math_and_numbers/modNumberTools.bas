Attribute VB_Name = "modNumberTools"
'==================================================================
' modNumberTools
' More number handling: the rounding modes VB lacks (banker's with
' exact decimals, to a multiple, up, down, significant digits),
' conversion between bases 2 to 36, GCD and LCM of whole lists,
' prime sieves and factors, random picks, wrapping and rescaling
' values, and checking Roman numerals.
' Needs modMath and modConvert.
'==================================================================
Option Explicit

Private Const BASE_DIGITS As String = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"

'------------------------------------------------------------------
' Banker's rounding (halves go to the even neighbour) done in the
' Decimal type, so that values such as 2.665 round as written.
'------------------------------------------------------------------
Public Function RoundBankers(ByVal Value As Variant, Optional ByVal Decimals As Long = 0) As Variant
    Dim vScaled As Variant
    Dim vWhole As Variant
    Dim vFraction As Variant

    vScaled = CDec(Value) * CDec(10 ^ Decimals)
    vWhole = Int(vScaled)
    vFraction = vScaled - vWhole
    If vFraction > CDec(0.5) Then
        vWhole = vWhole + 1
    ElseIf vFraction = CDec(0.5) Then
        If vWhole - Int(vWhole / 2) * 2 <> 0 Then vWhole = vWhole + 1   ' odd: go up to the even one
    End If
    RoundBankers = vWhole / CDec(10 ^ Decimals)
End Function

'------------------------------------------------------------------
' Rounds to the nearest multiple of Multiple (halves away from
' zero): to the nearest 5 cents, quarter hour, 50 units.
'------------------------------------------------------------------
Public Function RoundToMultiple(ByVal Value As Double, ByVal Multiple As Double) As Double
    Dim vSteps As Variant

    If Multiple = 0 Then Err.Raise 5, "modNumberTools.RoundToMultiple", "Multiple cannot be 0."
    Multiple = Abs(Multiple)
    vSteps = CDec(Abs(Value)) / CDec(Multiple)
    vSteps = Int(vSteps + CDec(0.5))
    RoundToMultiple = Sgn(Value) * CDbl(vSteps * CDec(Multiple))
End Function

'------------------------------------------------------------------
' The smallest multiple of Multiple that is not below Value
' (rounding up, towards plus infinity).
'------------------------------------------------------------------
Public Function CeilingTo(ByVal Value As Double, Optional ByVal Multiple As Double = 1) As Double
    Dim vSteps As Variant

    If Multiple <= 0 Then Err.Raise 5, "modNumberTools.CeilingTo", "Multiple must be greater than 0."
    vSteps = CDec(Value) / CDec(Multiple)
    If vSteps <> Int(vSteps) Then vSteps = Int(vSteps) + 1
    CeilingTo = CDbl(vSteps * CDec(Multiple))
End Function

'------------------------------------------------------------------
' The largest multiple of Multiple that is not above Value
' (rounding down, towards minus infinity).
'------------------------------------------------------------------
Public Function FloorTo(ByVal Value As Double, Optional ByVal Multiple As Double = 1) As Double
    If Multiple <= 0 Then Err.Raise 5, "modNumberTools.FloorTo", "Multiple must be greater than 0."
    FloorTo = CDbl(Int(CDec(Value) / CDec(Multiple)) * CDec(Multiple))
End Function

'------------------------------------------------------------------
' Cuts off decimals without rounding (towards zero).
'------------------------------------------------------------------
Public Function TruncateTo(ByVal Value As Double, Optional ByVal Decimals As Long = 0) As Double
    TruncateTo = CDbl(Fix(CDec(Value) * CDec(10 ^ Decimals)) / CDec(10 ^ Decimals))
End Function

'------------------------------------------------------------------
' Rounds to a number of significant digits (halves away from zero):
' 123456 to 2 digits is 120000, 0.0012345 to 3 is 0.00123.
'------------------------------------------------------------------
Public Function RoundSignificant(ByVal Value As Double, ByVal Digits As Long) As Double
    Dim lMagnitude As Long
    Dim dFactor As Double

    If Value = 0 Then Exit Function
    If Digits < 1 Then Err.Raise 5, "modNumberTools.RoundSignificant", "Digits must be at least 1."
    lMagnitude = Int(Log(Abs(Value)) / Log(10#)) + 1
    ' Log can land a hair below an exact power of ten (1000 gives 2.9999...)
    If 10 ^ lMagnitude <= Abs(Value) Then lMagnitude = lMagnitude + 1
    If 10 ^ (lMagnitude - 1) > Abs(Value) Then lMagnitude = lMagnitude - 1
    dFactor = 10 ^ (Digits - lMagnitude)
    RoundSignificant = Sgn(Value) * Int(Abs(Value) * dFactor + 0.5) / dFactor
End Function

'------------------------------------------------------------------
' Writes a whole number in any base from 2 to 36 (digits 0-9 then
' A-Z). Negative numbers get a leading minus sign.
'------------------------------------------------------------------
Public Function ToBase(ByVal Value As Double, ByVal Base As Long) As String
    Dim sDigits As String
    Dim bNegative As Boolean
    Dim dDigit As Double
    Dim dQuotient As Double

    If Base < 2 Or Base > 36 Then Err.Raise 5, "modNumberTools.ToBase", "Base must be between 2 and 36."
    If Value <> Int(Value) Then Err.Raise 5, "modNumberTools.ToBase", "Only whole numbers can be converted."
    If Abs(Value) > 9007199254740992# Then Err.Raise 6, "modNumberTools.ToBase", "The value is too large to convert exactly."
    If Value = 0 Then
        ToBase = "0"
        Exit Function
    End If
    bNegative = (Value < 0)
    Value = Abs(Value)
    Do While Value > 0
        ' Mod works on Longs only, so divide with Doubles; near 2^53 the
        ' quotient can round up by one, which the remainder then shows
        dQuotient = Int(Value / Base)
        dDigit = Value - dQuotient * Base
        If dDigit < 0 Then
            dDigit = dDigit + Base
            dQuotient = dQuotient - 1
        End If
        sDigits = Mid$(BASE_DIGITS, CLng(dDigit) + 1, 1) & sDigits
        Value = dQuotient
    Loop
    If bNegative Then sDigits = "-" & sDigits
    ToBase = sDigits
End Function

'------------------------------------------------------------------
' Reads a whole number written in any base from 2 to 36. Letters
' may be upper or lower case; a leading minus sign is allowed.
'------------------------------------------------------------------
Public Function FromBase(ByVal Text As String, ByVal Base As Long) As Double
    Dim dValue As Double
    Dim lDigit As Long
    Dim bNegative As Boolean
    Dim i As Long

    If Base < 2 Or Base > 36 Then Err.Raise 5, "modNumberTools.FromBase", "Base must be between 2 and 36."
    Text = UCase$(Trim$(Text))
    If Left$(Text, 1) = "-" Then
        bNegative = True
        Text = Mid$(Text, 2)
    End If
    If Len(Text) = 0 Then Err.Raise 13, "modNumberTools.FromBase", "There is no number to read."
    For i = 1 To Len(Text)
        lDigit = InStr(BASE_DIGITS, Mid$(Text, i, 1)) - 1
        If lDigit < 0 Or lDigit >= Base Then
            Err.Raise 13, "modNumberTools.FromBase", """" & Mid$(Text, i, 1) & """ is not a digit in base " & Base & "."
        End If
        dValue = dValue * Base + lDigit
    Next i
    If dValue > 9007199254740992# Then Err.Raise 6, "modNumberTools.FromBase", "The value is too large to read exactly."
    FromBase = IIf(bNegative, -dValue, dValue)
End Function

'------------------------------------------------------------------
' Greatest common divisor of any number of whole numbers.
'------------------------------------------------------------------
Public Function GCDOfList(ParamArray Values() As Variant) As Long
    Dim lResult As Long
    Dim i As Long

    For i = LBound(Values) To UBound(Values)
        lResult = GCD(lResult, CLng(Values(i)))
        If lResult = 1 Then Exit For            ' it cannot get any smaller
    Next i
    GCDOfList = lResult
End Function

'------------------------------------------------------------------
' Least common multiple of any number of whole numbers.
'------------------------------------------------------------------
Public Function LCMOfList(ParamArray Values() As Variant) As Long
    Dim lResult As Long
    Dim i As Long

    If UBound(Values) < LBound(Values) Then Exit Function
    lResult = 1
    For i = LBound(Values) To UBound(Values)
        lResult = LCM(lResult, CLng(Values(i)))
        If lResult = 0 Then Exit For
    Next i
    LCMOfList = lResult
End Function

'------------------------------------------------------------------
' All primes up to Limit (at least 2), by the sieve of
' Eratosthenes, as a zero-based Long array.
'------------------------------------------------------------------
Public Function PrimesUpTo(ByVal Limit As Long) As Long()
    Dim aComposite() As Boolean
    Dim aPrimes() As Long
    Dim lCount As Long
    Dim i As Long
    Dim j As Long

    If Limit < 2 Then Err.Raise 5, "modNumberTools.PrimesUpTo", "Limit must be at least 2."
    If Limit > 50000000 Then Err.Raise 5, "modNumberTools.PrimesUpTo", "Limit is too large for a sieve in memory."

    ReDim aComposite(2 To Limit)
    For i = 2 To Int(Sqr(Limit))
        If Not aComposite(i) Then
            For j = i * i To Limit Step i
                aComposite(j) = True
            Next j
        End If
    Next i

    ReDim aPrimes(0 To Limit \ 2)
    For i = 2 To Limit
        If Not aComposite(i) Then
            aPrimes(lCount) = i
            lCount = lCount + 1
        End If
    Next i
    ReDim Preserve aPrimes(0 To lCount - 1)
    PrimesUpTo = aPrimes
End Function

'------------------------------------------------------------------
' The smallest prime greater than Value.
'------------------------------------------------------------------
Public Function NextPrime(ByVal Value As Long) As Long
    If Value < 2 Then
        NextPrime = 2
        Exit Function
    End If
    Value = Value + 1
    If Value Mod 2 = 0 Then Value = Value + 1
    Do Until IsPrime(Value)
        Value = Value + 2
    Loop
    NextPrime = Value
End Function

'------------------------------------------------------------------
' The prime factors of Value in ascending order, repeated as often
' as they divide it, as a zero-based Long array: 360 gives
' 2, 2, 2, 3, 3, 5.
'------------------------------------------------------------------
Public Function PrimeFactors(ByVal Value As Long) As Long()
    Dim aFactors() As Long
    Dim lCount As Long
    Dim lDivisor As Long

    If Value < 2 Then Err.Raise 5, "modNumberTools.PrimeFactors", "Only numbers from 2 up have prime factors."
    ReDim aFactors(0 To 31)                     ' a Long has at most 30 prime factors
    lDivisor = 2
    Do While CDbl(lDivisor) * lDivisor <= Value
        If Value Mod lDivisor = 0 Then
            aFactors(lCount) = lDivisor
            lCount = lCount + 1
            Value = Value \ lDivisor
        Else
            lDivisor = lDivisor + IIf(lDivisor = 2, 1, 2)
        End If
    Loop
    aFactors(lCount) = Value                    ' what is left is prime
    ReDim Preserve aFactors(0 To lCount)
    PrimeFactors = aFactors
End Function

'------------------------------------------------------------------
' A random Double from Low (included) to High (excluded).
'------------------------------------------------------------------
Public Function RandomDouble(ByVal Low As Double, ByVal High As Double) As Double
    Static bSeeded As Boolean

    If Not bSeeded Then
        Randomize
        bSeeded = True
    End If
    RandomDouble = Low + (High - Low) * Rnd
End Function

'------------------------------------------------------------------
' Count different whole numbers picked at random from Low to High,
' as a zero-based Long array in the order drawn (a lottery draw).
'------------------------------------------------------------------
Public Function RandomSample(ByVal Count As Long, ByVal Low As Long, ByVal High As Long) As Long()
    Dim aPool() As Long
    Dim aResult() As Long
    Dim lSize As Long
    Dim lPick As Long
    Dim lTemp As Long
    Dim i As Long

    lSize = High - Low + 1
    If Count < 1 Or Count > lSize Then
        Err.Raise 5, "modNumberTools.RandomSample", "Count must be between 1 and the size of the range."
    End If
    ReDim aPool(0 To lSize - 1)
    For i = 0 To lSize - 1
        aPool(i) = Low + i
    Next i
    ' the first Count steps of a Fisher-Yates shuffle
    ReDim aResult(0 To Count - 1)
    For i = 0 To Count - 1
        lPick = RandomInt(i, lSize - 1)
        lTemp = aPool(i)
        aPool(i) = aPool(lPick)
        aPool(lPick) = lTemp
        aResult(i) = aPool(i)
    Next i
    RandomSample = aResult
End Function

'------------------------------------------------------------------
' Wraps Value into the range Low (included) to High (excluded), as
' for angles (370 degrees is 10) or positions on a circular list.
'------------------------------------------------------------------
Public Function WrapValue(ByVal Value As Double, ByVal Low As Double, ByVal High As Double) As Double
    Dim dSpan As Double

    dSpan = High - Low
    If dSpan <= 0 Then Err.Raise 5, "modNumberTools.WrapValue", "High must be greater than Low."
    WrapValue = Value - dSpan * Int((Value - Low) / dSpan)
End Function

'------------------------------------------------------------------
' Maps Value from one range onto another proportionally: 50 in
' 0-100 becomes 16 in 0-32. Not clamped: values outside the first
' range land outside the second.
'------------------------------------------------------------------
Public Function MapRange(ByVal Value As Double, ByVal FromLow As Double, ByVal FromHigh As Double, ByVal ToLow As Double, ByVal ToHigh As Double) As Double
    If FromHigh = FromLow Then Err.Raise 5, "modNumberTools.MapRange", "The first range is empty."
    MapRange = ToLow + (Value - FromLow) * (ToHigh - ToLow) / (FromHigh - FromLow)
End Function

'------------------------------------------------------------------
' True if Text is a Roman numeral in its standard form (1 to 3999):
' "XIV" yes, "IIII" or "IC" no.
'------------------------------------------------------------------
Public Function IsRomanNumeral(ByVal Text As String) As Boolean
    Dim lValue As Long

    Text = UCase$(Trim$(Text))
    If Len(Text) = 0 Then Exit Function
    On Error GoTo NotRoman
    lValue = FromRoman(Text)
    If lValue < 1 Or lValue > 3999 Then Exit Function
    IsRomanNumeral = (ToRoman(lValue) = Text)
    Exit Function
NotRoman:
    IsRomanNumeral = False
End Function
