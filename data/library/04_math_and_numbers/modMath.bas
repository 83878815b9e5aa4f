Attribute VB_Name = "modMath"
'==================================================================
' modMath
' Numeric helpers missing from VB: Min/Max of any number of values,
' proper (not banker's) rounding, primes, GCD/LCM, random integers
' in a range, factorials and the inverse trig functions.
'==================================================================
Option Explicit

Public Const PI As Double = 3.14159265358979

'------------------------------------------------------------------
' Smallest of the values passed. Works for numbers, dates and
' strings (but do not mix strings with numbers). Null values
' are skipped; returns Null if there is nothing else.
'------------------------------------------------------------------
Public Function MinOf(ParamArray Values() As Variant) As Variant
    Dim i As Long
    Dim vResult As Variant

    vResult = Null
    For i = LBound(Values) To UBound(Values)
        If Not IsNull(Values(i)) Then
            If IsNull(vResult) Then
                vResult = Values(i)
            ElseIf Values(i) < vResult Then
                vResult = Values(i)
            End If
        End If
    Next i
    MinOf = vResult
End Function

'------------------------------------------------------------------
' Largest of the values passed. Same rules as MinOf.
'------------------------------------------------------------------
Public Function MaxOf(ParamArray Values() As Variant) As Variant
    Dim i As Long
    Dim vResult As Variant

    vResult = Null
    For i = LBound(Values) To UBound(Values)
        If Not IsNull(Values(i)) Then
            If IsNull(vResult) Then
                vResult = Values(i)
            ElseIf Values(i) > vResult Then
                vResult = Values(i)
            End If
        End If
    Next i
    MaxOf = vResult
End Function

'------------------------------------------------------------------
' Keeps Value within Low..High.
'------------------------------------------------------------------
Public Function Clamp(ByVal Value As Double, ByVal Low As Double, ByVal High As Double) As Double
    If Value < Low Then
        Clamp = Low
    ElseIf Value > High Then
        Clamp = High
    Else
        Clamp = Value
    End If
End Function

'------------------------------------------------------------------
' Rounds half away from zero, the way people expect: 2.5 -> 3,
' -2.5 -> -3, 2.675 -> 2.68 at 2 decimals. VB's own Round() uses
' banker's rounding (2.5 -> 2, 3.5 -> 4). Negative Decimals rounds
' to tens, hundreds... The Decimal sub-type is used internally to
' avoid binary floating point surprises.
'------------------------------------------------------------------
Public Function RoundTo(ByVal Value As Double, Optional ByVal Decimals As Integer = 0) As Double
    Dim vFactor As Variant
    Dim vScaled As Variant

    vFactor = CDec(10 ^ Decimals)
    vScaled = CDec(Abs(Value)) * vFactor
    RoundTo = Sgn(Value) * Int(vScaled + CDec(0.5)) / vFactor
End Function

'------------------------------------------------------------------
' True if Number is a prime number. Uses trial division by 2, 3
' and then 6k +/- 1, which is quick for any Long.
'------------------------------------------------------------------
Public Function IsPrime(ByVal Number As Long) As Boolean
    Dim lDivisor As Long

    If Number < 2 Then Exit Function
    If Number < 4 Then
        IsPrime = True
        Exit Function
    End If
    If Number Mod 2 = 0 Or Number Mod 3 = 0 Then Exit Function

    lDivisor = 5
    Do While CDbl(lDivisor) * lDivisor <= Number
        If Number Mod lDivisor = 0 Then Exit Function
        If Number Mod (lDivisor + 2) = 0 Then Exit Function
        lDivisor = lDivisor + 6
    Loop
    IsPrime = True
End Function

'------------------------------------------------------------------
' Greatest common divisor (Euclid's algorithm). Always >= 0.
'------------------------------------------------------------------
Public Function GCD(ByVal A As Long, ByVal B As Long) As Long
    Dim lTemp As Long

    A = Abs(A)
    B = Abs(B)
    Do While B <> 0
        lTemp = A Mod B
        A = B
        B = lTemp
    Loop
    GCD = A
End Function

'------------------------------------------------------------------
' Least common multiple. Returns 0 if either number is 0.
' Raises error 6 (Overflow) if the result does not fit in a Long.
'------------------------------------------------------------------
Public Function LCM(ByVal A As Long, ByVal B As Long) As Long
    If A = 0 Or B = 0 Then Exit Function
    ' divide first to keep the intermediate value small
    LCM = Abs((A \ GCD(A, B)) * B)
End Function

'------------------------------------------------------------------
' Random whole number from Low to High inclusive. Calls Randomize
' once, the first time it is used.
'------------------------------------------------------------------
Public Function RandomInt(ByVal Low As Long, ByVal High As Long) As Long
    Static bSeeded As Boolean
    Dim lTemp As Long

    If Not bSeeded Then
        Randomize
        bSeeded = True
    End If
    If Low > High Then
        lTemp = Low
        Low = High
        High = lTemp
    End If
    RandomInt = Int((CDbl(High) - Low + 1) * Rnd) + Low
End Function

'------------------------------------------------------------------
' Divides without the risk of error 11 (Division by zero): returns
' IfZero when Denominator is 0.
'------------------------------------------------------------------
Public Function SafeDivide(ByVal Numerator As Double, ByVal Denominator As Double, Optional ByVal IfZero As Double = 0) As Double
    If Denominator = 0 Then
        SafeDivide = IfZero
    Else
        SafeDivide = Numerator / Denominator
    End If
End Function

'------------------------------------------------------------------
' N! as a Double (exact up to 18!, approximate above, overflow
' beyond 170!). Raises error 5 for negative N.
'------------------------------------------------------------------
Public Function Factorial(ByVal N As Long) As Double
    Dim i As Long
    Dim dResult As Double

    If N < 0 Then Err.Raise 5, "modMath.Factorial", "N must not be negative."
    dResult = 1
    For i = 2 To N
        dResult = dResult * i
    Next i
    Factorial = dResult
End Function

'------------------------------------------------------------------
' Converts degrees to radians (for Sin, Cos, Tan).
'------------------------------------------------------------------
Public Function DegToRad(ByVal Degrees As Double) As Double
    DegToRad = Degrees * PI / 180
End Function

'------------------------------------------------------------------
' Converts radians to degrees.
'------------------------------------------------------------------
Public Function RadToDeg(ByVal Radians As Double) As Double
    RadToDeg = Radians * 180 / PI
End Function

'------------------------------------------------------------------
' Inverse sine in radians; X must be in -1..1. VB only has Atn.
'------------------------------------------------------------------
Public Function ArcSin(ByVal X As Double) As Double
    If X < -1 Or X > 1 Then Err.Raise 5, "modMath.ArcSin", "X must be between -1 and 1."
    If Abs(X) = 1 Then
        ArcSin = Sgn(X) * PI / 2
    Else
        ArcSin = Atn(X / Sqr(1 - X * X))
    End If
End Function

'------------------------------------------------------------------
' Inverse cosine in radians (0..PI); X must be in -1..1.
'------------------------------------------------------------------
Public Function ArcCos(ByVal X As Double) As Double
    ArcCos = PI / 2 - ArcSin(X)
End Function

'------------------------------------------------------------------
' Base-10 logarithm. VB's Log is the natural logarithm.
'------------------------------------------------------------------
Public Function Log10(ByVal X As Double) As Double
    Log10 = Log(X) / Log(10#)
End Function
