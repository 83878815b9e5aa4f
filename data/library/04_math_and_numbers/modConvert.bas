Attribute VB_Name = "modConvert"
'==================================================================
' modConvert
' Number conversions: hexadecimal, binary and Roman numerals,
' unsigned 32-bit values for API work, and splitting/joining the
' high and low words of a Long (window messages, lParam values).
'==================================================================
Option Explicit

Private Const TWO_TO_32 As Double = 4294967296#

'------------------------------------------------------------------
' Converts a hexadecimal string ("1F", "&H1F", "0x1F") to a Long.
' Unlike CLng("&HFFFF"), which gives -1, "FFFF" gives 65535.
' Eight digits are read as a signed 32-bit value ("FFFFFFFF" = -1).
' Raises error 13 for bad characters, error 6 for over 8 digits.
'------------------------------------------------------------------
Public Function HexToLong(ByVal HexText As String) As Long
    HexText = UCase$(Trim$(HexText))
    If Left$(HexText, 2) = "&H" Or Left$(HexText, 2) = "0X" Then HexText = Mid$(HexText, 3)
    If Right$(HexText, 1) = "&" Then HexText = Left$(HexText, Len(HexText) - 1)

    If Len(HexText) = 0 Or HexText Like "*[!0-9A-F]*" Then
        Err.Raise 13, "modConvert.HexToLong", "Not a hexadecimal number: " & HexText
    End If
    If Len(HexText) > 8 Then
        Err.Raise 6, "modConvert.HexToLong", "Too many digits for a Long: " & HexText
    End If

    ' the trailing & makes VB read the literal as a Long, not an Integer
    HexToLong = CLng(Val("&H" & HexText & "&"))
End Function

'------------------------------------------------------------------
' Hex$() with leading zeros: LongToHex(255, 4) gives "00FF".
'------------------------------------------------------------------
Public Function LongToHex(ByVal Value As Long, Optional ByVal Digits As Integer = 8) As String
    LongToHex = PadLeft(Hex$(Value), Digits, "0")
End Function

'------------------------------------------------------------------
' Converts a Long to a string of 0s and 1s, padded with leading
' zeros to Digits characters. Negative numbers come out as their
' 32-bit two's complement ("11111111111111111111111111111111"
' for -1).
'------------------------------------------------------------------
Public Function LongToBinary(ByVal Value As Long, Optional ByVal Digits As Integer = 1) As String
    Dim sResult As String
    Dim lPos As Long
    Dim i As Integer

    ' bit 31 is the sign bit; 2 ^ 31 does not fit in a Long
    If Value < 0 Then sResult = "1" Else sResult = "0"
    For i = 30 To 0 Step -1
        If (Value And CLng(2 ^ i)) <> 0 Then
            sResult = sResult & "1"
        Else
            sResult = sResult & "0"
        End If
    Next i

    lPos = InStr(sResult, "1")
    If lPos = 0 Then
        sResult = "0"
    Else
        sResult = Mid$(sResult, lPos)
    End If
    LongToBinary = PadLeft(sResult, Digits, "0")
End Function

'------------------------------------------------------------------
' Converts a string of up to 32 binary digits to a Long. With all
' 32 digits the first one is the sign bit, as in LongToBinary.
' Raises error 13 for characters other than 0 and 1.
'------------------------------------------------------------------
Public Function BinaryToLong(ByVal Bits As String) As Long
    Dim dResult As Double
    Dim i As Long

    Bits = Trim$(Bits)
    If Len(Bits) = 0 Or Bits Like "*[!01]*" Then
        Err.Raise 13, "modConvert.BinaryToLong", "Not a binary number: " & Bits
    End If
    If Len(Bits) > 32 Then
        Err.Raise 6, "modConvert.BinaryToLong", "Too many digits for a Long."
    End If

    For i = 1 To Len(Bits)
        dResult = dResult * 2
        If Mid$(Bits, i, 1) = "1" Then dResult = dResult + 1
    Next i
    BinaryToLong = UnsignedToLong(dResult)
End Function

'------------------------------------------------------------------
' Reads a Long as an unsigned 32-bit value (0 to 4294967295).
' Many API functions return unsigned DWORDs (sizes, tick counts,
' colours) that VB shows as negative numbers.
'------------------------------------------------------------------
Public Function LongToUnsigned(ByVal Value As Long) As Double
    If Value < 0 Then
        LongToUnsigned = Value + TWO_TO_32
    Else
        LongToUnsigned = Value
    End If
End Function

'------------------------------------------------------------------
' Packs an unsigned value (0 to 4294967295) into a Long with the
' same bit pattern, for passing to API functions that want a DWORD.
'------------------------------------------------------------------
Public Function UnsignedToLong(ByVal Value As Double) As Long
    If Value < 0 Or Value >= TWO_TO_32 Then
        Err.Raise 6, "modConvert.UnsignedToLong", "Value out of range for an unsigned 32-bit number."
    End If
    If Value > 2147483647# Then
        UnsignedToLong = CLng(Value - TWO_TO_32)
    Else
        UnsignedToLong = CLng(Value)
    End If
End Function

'------------------------------------------------------------------
' Low 16 bits of a Long, as a signed Integer (LOWORD).
'------------------------------------------------------------------
Public Function LoWord(ByVal Value As Long) As Integer
    If (Value And &H8000&) <> 0 Then
        LoWord = CInt((Value And &HFFFF&) - &H10000)
    Else
        LoWord = CInt(Value And &HFFFF&)
    End If
End Function

'------------------------------------------------------------------
' High 16 bits of a Long, as a signed Integer (HIWORD).
'------------------------------------------------------------------
Public Function HiWord(ByVal Value As Long) As Integer
    HiWord = CInt((Value And &HFFFF0000) \ &H10000)
End Function

'------------------------------------------------------------------
' Builds a Long from two 16-bit words (MAKELONG / MAKELPARAM).
'------------------------------------------------------------------
Public Function MakeLong(ByVal LowWord As Integer, ByVal HighWord As Integer) As Long
    MakeLong = (CLng(HighWord) * &H10000) Or (LowWord And &HFFFF&)
End Function

'------------------------------------------------------------------
' Converts 1 to 3999 to Roman numerals: 1999 gives "MCMXCIX".
'------------------------------------------------------------------
Public Function ToRoman(ByVal Value As Long) As String
    Dim aValues As Variant
    Dim aSymbols As Variant
    Dim sResult As String
    Dim i As Long

    If Value < 1 Or Value > 3999 Then
        Err.Raise 5, "modConvert.ToRoman", "Value must be between 1 and 3999."
    End If

    aValues = Array(1000, 900, 500, 400, 100, 90, 50, 40, 10, 9, 5, 4, 1)
    aSymbols = Array("M", "CM", "D", "CD", "C", "XC", "L", "XL", "X", "IX", "V", "IV", "I")
    For i = LBound(aValues) To UBound(aValues)
        Do While Value >= aValues(i)
            sResult = sResult & aSymbols(i)
            Value = Value - aValues(i)
        Loop
    Next i
    ToRoman = sResult
End Function

'------------------------------------------------------------------
' Value of a single Roman digit (I, V, X, L, C, D, M).
' Raises error 13 for anything else.
'------------------------------------------------------------------
Private Function RomanDigit(ByVal Digit As String) As Long
    Select Case UCase$(Digit)
        Case "I": RomanDigit = 1
        Case "V": RomanDigit = 5
        Case "X": RomanDigit = 10
        Case "L": RomanDigit = 50
        Case "C": RomanDigit = 100
        Case "D": RomanDigit = 500
        Case "M": RomanDigit = 1000
        Case Else
            Err.Raise 13, "modConvert.FromRoman", "Not a Roman numeral: " & Digit
    End Select
End Function

'------------------------------------------------------------------
' Converts Roman numerals back to a number: "MCMXCIX" gives 1999.
' Upper or lower case. A smaller digit before a larger one is
' subtracted (IV = 4); the input is not checked for strict form.
'------------------------------------------------------------------
Public Function FromRoman(ByVal Roman As String) As Long
    Dim lTotal As Long
    Dim lCurrent As Long
    Dim lNext As Long
    Dim i As Long

    Roman = Trim$(Roman)
    If Len(Roman) = 0 Then Err.Raise 13, "modConvert.FromRoman", "No Roman numeral given."

    For i = 1 To Len(Roman)
        lCurrent = RomanDigit(Mid$(Roman, i, 1))
        If i < Len(Roman) Then
            lNext = RomanDigit(Mid$(Roman, i + 1, 1))
        Else
            lNext = 0
        End If
        If lCurrent < lNext Then
            lTotal = lTotal - lCurrent
        Else
            lTotal = lTotal + lCurrent
        End If
    Next i
    FromRoman = lTotal
End Function
