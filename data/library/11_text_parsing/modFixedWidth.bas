Attribute VB_Name = "modFixedWidth"
'==================================================================
' modFixedWidth
' Fixed-width records, as mainframes, banks and older accounting
' programs exchange them: every field has a set position and width,
' numbers are right-aligned and padded with zeros or spaces.
'==================================================================
Option Explicit

'------------------------------------------------------------------
' Returns the field of Width characters starting at Start (1-based),
' with the padding spaces removed. A short line gives "" or a
' partial field, never an error.
'------------------------------------------------------------------
Public Function FixedField(ByVal Line As String, ByVal Start As Long, ByVal Width As Long) As String
    If Start < 1 Or Width < 1 Then Exit Function
    FixedField = Trim$(Mid$(Line, Start, Width))
End Function

'------------------------------------------------------------------
' Splits a fixed-width line into fields by a list of widths, e.g.
' Array(10, 25, 8). Returns a zero-based String array, trimmed
' unless KeepSpaces is True.
'------------------------------------------------------------------
Public Function ParseFixedWidth(ByVal Line As String, Widths As Variant, Optional ByVal KeepSpaces As Boolean = False) As String()
    Dim aFields() As String
    Dim lPos As Long
    Dim i As Long
    Dim lFirst As Long

    lFirst = LBound(Widths)
    ReDim aFields(0 To UBound(Widths) - lFirst)
    lPos = 1
    For i = lFirst To UBound(Widths)
        aFields(i - lFirst) = Mid$(Line, lPos, CLng(Widths(i)))
        If Not KeepSpaces Then aFields(i - lFirst) = Trim$(aFields(i - lFirst))
        lPos = lPos + CLng(Widths(i))
    Next i
    ParseFixedWidth = aFields
End Function

'------------------------------------------------------------------
' Builds a fixed-width line from values and widths. Aligns holds
' "L" or "R" per field (or one letter for all; default "L"). Values
' that are too long are cut to the width (text keeps its left end,
' numbers right-aligned keep their right end).
'------------------------------------------------------------------
Public Function FormatFixedWidth(Values As Variant, Widths As Variant, Optional ByVal Aligns As String = "L") As String
    Dim sLine As String
    Dim sValue As String
    Dim sAlign As String
    Dim lWidth As Long
    Dim i As Long
    Dim n As Long

    For i = LBound(Values) To UBound(Values)
        n = i - LBound(Values)
        lWidth = CLng(Widths(LBound(Widths) + n))
        If IsNull(Values(i)) Then sValue = "" Else sValue = CStr(Values(i))
        If Len(Aligns) > n Then sAlign = UCase$(Mid$(Aligns, n + 1, 1)) Else sAlign = UCase$(Left$(Aligns, 1))
        If sAlign = "R" Then
            sValue = Right$(Space$(lWidth) & sValue, lWidth)
        Else
            sValue = Left$(sValue & Space$(lWidth), lWidth)
        End If
        sLine = sLine & sValue
    Next i
    FormatFixedWidth = sLine
End Function

'------------------------------------------------------------------
' Reads a numeric fixed-width field with implied decimals, e.g.
' "0001234567" with 2 decimals = 12345.67. A trailing or leading
' "-" (or "CR"/"DB" marker) makes it negative. Blank gives 0.
'------------------------------------------------------------------
Public Function FixedFieldAmount(ByVal Line As String, ByVal Start As Long, ByVal Width As Long, Optional ByVal Decimals As Long = 2) As Currency
    Dim sField As String
    Dim bNegative As Boolean

    sField = UCase$(Trim$(Mid$(Line, Start, Width)))
    If Right$(sField, 2) = "CR" Or Right$(sField, 2) = "DB" Then
        bNegative = (Right$(sField, 2) = "CR")
        sField = Trim$(Left$(sField, Len(sField) - 2))
    End If
    If Right$(sField, 1) = "-" Then
        bNegative = True
        sField = Left$(sField, Len(sField) - 1)
    ElseIf Left$(sField, 1) = "-" Then
        bNegative = True
        sField = Mid$(sField, 2)
    ElseIf Left$(sField, 1) = "+" Or Right$(sField, 1) = "+" Then
        sField = Replace(sField, "+", "")
    End If
    sField = Trim$(sField)
    If Len(sField) = 0 Then Exit Function
    If Not (sField Like String$(Len(sField), "#")) Then
        Err.Raise 13, "modFixedWidth.FixedFieldAmount", "Not a number: """ & sField & """"
    End If

    ' CCur of a digit string is exact; scale afterwards
    FixedFieldAmount = CCur(sField) / CCur(10 ^ Decimals)
    If bNegative Then FixedFieldAmount = -FixedFieldAmount
End Function
