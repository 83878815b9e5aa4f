Attribute VB_Name = "modTemplates"
'==================================================================
' modTemplates
' Filling text templates: placeholders such as {Name} or {Total}
' are replaced by values, for form letters, e-mails, reports and
' SQL or HTML snippets kept outside the code.
'==================================================================
Option Explicit

'------------------------------------------------------------------
' Replaces every {Name} in Template with the value of the same name.
' Names and Values are parallel lists (arrays, e.g. from Array()).
' Names are matched without regard to case; {{ and }} give literal
' braces. Unknown placeholders are left as they are, or raise error
' 5 if Strict is True.
'------------------------------------------------------------------
Public Function FillTemplate(ByVal Template As String, Names As Variant, Values As Variant, Optional ByVal Strict As Boolean = False) As String
    Dim sResult As String
    Dim lPos As Long
    Dim lOpen As Long
    Dim lClose As Long
    Dim sName As String
    Dim i As Long
    Dim bFound As Boolean

    lPos = 1
    Do
        lOpen = InStr(lPos, Template, "{")
        lClose = InStr(lPos, Template, "}")
        If lOpen = 0 And lClose = 0 Then Exit Do
        If lClose > 0 And (lOpen = 0 Or lClose < lOpen) Then
            ' a lone or doubled closing brace
            sResult = sResult & Mid$(Template, lPos, lClose - lPos + 1)
            If Mid$(Template, lClose + 1, 1) = "}" Then lClose = lClose + 1
            lPos = lClose + 1
        ElseIf Mid$(Template, lOpen + 1, 1) = "{" Then
            sResult = sResult & Mid$(Template, lPos, lOpen - lPos + 1)
            lPos = lOpen + 2
        ElseIf lClose = 0 Then
            Exit Do
        Else
            sResult = sResult & Mid$(Template, lPos, lOpen - lPos)
            sName = Mid$(Template, lOpen + 1, lClose - lOpen - 1)
            bFound = False
            For i = LBound(Names) To UBound(Names)
                If StrComp(Trim$(Names(i)), Trim$(sName), vbTextCompare) = 0 Then
                    If Not IsNull(Values(i - LBound(Names) + LBound(Values))) Then
                        sResult = sResult & CStr(Values(i - LBound(Names) + LBound(Values)))
                    End If
                    bFound = True
                    Exit For
                End If
            Next i
            If Not bFound Then
                If Strict Then Err.Raise 5, "modTemplates.FillTemplate", "No value for {" & sName & "}"
                sResult = sResult & "{" & sName & "}"
            End If
            lPos = lClose + 1
        End If
    Loop
    FillTemplate = sResult & Mid$(Template, lPos)
End Function

'------------------------------------------------------------------
' Fills a template from the current record of an ADO or DAO
' Recordset: {FieldName} is replaced by that field's value, and
' {FieldName:format} by Format$(value, format).
'------------------------------------------------------------------
Public Function FillTemplateFromRecord(ByVal Template As String, ByVal Record As Object) As String
    Dim aNames() As String
    Dim aValues() As Variant
    Dim aPlaceholders() As String
    Dim vValue As Variant
    Dim sField As String
    Dim sFormat As String
    Dim lColon As Long
    Dim i As Long

    aPlaceholders = ListPlaceholders(Template)
    If UBound(aPlaceholders) < 0 Then
        FillTemplateFromRecord = FillTemplate(Template, Array(), Array())
        Exit Function
    End If
    ReDim aNames(0 To UBound(aPlaceholders))
    ReDim aValues(0 To UBound(aPlaceholders))
    For i = 0 To UBound(aPlaceholders)
        aNames(i) = aPlaceholders(i)
        lColon = InStr(aPlaceholders(i), ":")
        If lColon > 0 Then
            sField = Trim$(Left$(aPlaceholders(i), lColon - 1))
            sFormat = Mid$(aPlaceholders(i), lColon + 1)
        Else
            sField = Trim$(aPlaceholders(i))
            sFormat = ""
        End If
        vValue = Record.Fields(sField).Value
        If IsNull(vValue) Then
            aValues(i) = ""
        ElseIf Len(sFormat) > 0 Then
            aValues(i) = Format$(vValue, sFormat)
        Else
            aValues(i) = vValue
        End If
    Next i
    FillTemplateFromRecord = FillTemplate(Template, aNames, aValues, True)
End Function

'------------------------------------------------------------------
' Returns the distinct placeholder names of a template (the text
' between { and }), in order of first use, zero-based.
'------------------------------------------------------------------
Public Function ListPlaceholders(ByVal Template As String) As String()
    Dim aNames() As String
    Dim lCount As Long
    Dim lPos As Long
    Dim lOpen As Long
    Dim lClose As Long
    Dim sName As String
    Dim i As Long
    Dim bKnown As Boolean

    aNames = Split(vbNullString)
    ' doubled braces are literal text, not placeholders
    Template = Replace(Replace(Template, "{{", vbNullChar & vbNullChar), "}}", vbNullChar & vbNullChar)
    lPos = 1
    Do
        lOpen = InStr(lPos, Template, "{")
        If lOpen = 0 Then Exit Do
        lClose = InStr(lOpen + 1, Template, "}")
        If lClose = 0 Then Exit Do
        sName = Mid$(Template, lOpen + 1, lClose - lOpen - 1)
        bKnown = False
        For i = 0 To lCount - 1
            If StrComp(aNames(i), sName, vbTextCompare) = 0 Then bKnown = True: Exit For
        Next i
        If Not bKnown Then
            ReDim Preserve aNames(0 To lCount)
            aNames(lCount) = sName
            lCount = lCount + 1
        End If
        lPos = lClose + 1
    Loop
    ListPlaceholders = aNames
End Function
