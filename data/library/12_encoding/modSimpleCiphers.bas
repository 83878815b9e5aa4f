Attribute VB_Name = "modSimpleCiphers"
'==================================================================
' modSimpleCiphers
' ROT13, ROT47 and the Caesar shift: reversible scrambling for
' spoilers, puzzle answers and keeping text from being read at a
' glance. They are NOT encryption; anyone can undo them.
'==================================================================
Option Explicit

'------------------------------------------------------------------
' Shifts the letters A-Z and a-z by Shift places round the alphabet,
' keeping case. Other characters are left alone. A negative Shift
' undoes a positive one.
'------------------------------------------------------------------
Public Function CaesarShift(ByVal Text As String, ByVal Shift As Long) As String
    Dim aChars() As Byte
    Dim i As Long
    Dim lCode As Long

    Shift = ((Shift Mod 26) + 26) Mod 26
    If Shift = 0 Or Len(Text) = 0 Then
        CaesarShift = Text
        Exit Function
    End If
    ' a String assigned to a Byte array gives two bytes per character (low byte first)
    aChars = Text
    For i = 0 To UBound(aChars) Step 2
        If aChars(i + 1) = 0 Then
            lCode = aChars(i)
            If lCode >= 65 And lCode <= 90 Then
                aChars(i) = 65 + (lCode - 65 + Shift) Mod 26
            ElseIf lCode >= 97 And lCode <= 122 Then
                aChars(i) = 97 + (lCode - 97 + Shift) Mod 26
            End If
        End If
    Next i
    CaesarShift = aChars
End Function

'------------------------------------------------------------------
' ROT13: shifts letters by 13 places. Applying it twice gives the
' original text back.
'------------------------------------------------------------------
Public Function Rot13(ByVal Text As String) As String
    Rot13 = CaesarShift(Text, 13)
End Function

'------------------------------------------------------------------
' ROT47: rotates every visible ASCII character (! to ~) by 47
' places, so digits and punctuation are scrambled too. Its own
' inverse, like ROT13.
'------------------------------------------------------------------
Public Function Rot47(ByVal Text As String) As String
    Dim aChars() As Byte
    Dim i As Long

    If Len(Text) = 0 Then Exit Function
    aChars = Text
    For i = 0 To UBound(aChars) Step 2
        If aChars(i + 1) = 0 And aChars(i) >= 33 And aChars(i) <= 126 Then
            aChars(i) = 33 + (aChars(i) - 33 + 47) Mod 94
        End If
    Next i
    Rot47 = aChars
End Function
