Attribute VB_Name = "modAppSettings"
'==================================================================
' modAppSettings
' Typed wrappers round VB's SaveSetting and GetSetting: numbers,
' Yes/No values and dates are stored in one fixed format, so they
' read back correctly whatever the regional settings, and bad or
' missing values fall back to a default instead of raising errors.
' No other modules are needed.
'==================================================================
Option Explicit

' the application name settings are kept under; App.Title by default
Private m_sSettingsApp As String

'------------------------------------------------------------------
' The application name used for every setting of this module.
'------------------------------------------------------------------
Private Function SettingsAppName() As String
    If Len(m_sSettingsApp) = 0 Then m_sSettingsApp = App.Title
    SettingsAppName = m_sSettingsApp
End Function

'------------------------------------------------------------------
' Keeps this module's settings under AppName instead of App.Title.
'------------------------------------------------------------------
Public Sub UseSettingsAppName(ByVal AppName As String)
    m_sSettingsApp = AppName
End Sub

'------------------------------------------------------------------
' Saves a value of any simple type: numbers with a full stop,
' dates as yyyy-mm-dd hh:nn:ss, Booleans as 1/0, Null as "".
'------------------------------------------------------------------
Public Sub SaveSettingValue(ByVal Section As String, ByVal Key As String, ByVal Value As Variant)
    Dim sText As String

    Select Case VarType(Value)
        Case vbDate
            sText = Format$(Value, "yyyy\-mm\-dd hh\:nn\:ss")
        Case vbBoolean
            If Value Then sText = "1" Else sText = "0"
        Case vbByte, vbInteger, vbLong, vbSingle, vbDouble, vbCurrency, vbDecimal
            sText = Trim$(Str$(Value))
        Case vbNull, vbEmpty
            sText = ""
        Case Else
            sText = CStr(Value)
    End Select
    SaveSetting SettingsAppName(), Section, Key, sText
End Sub

'------------------------------------------------------------------
' Reads a whole number; DefaultValue if missing, not a whole number
' or out of the range of a Long.
'------------------------------------------------------------------
Public Function GetSettingLong(ByVal Section As String, ByVal Key As String, Optional ByVal DefaultValue As Long = 0) As Long
    Dim sText As String
    Dim dValue As Double

    GetSettingLong = DefaultValue
    sText = Trim$(GetSetting(SettingsAppName(), Section, Key, ""))
    If Len(sText) = 0 Or sText Like "*[!0-9-]*" Or InStr(2, sText, "-") > 0 Then Exit Function
    If sText = "-" Then Exit Function
    dValue = Val(sText)
    If dValue < -2147483648# Or dValue > 2147483647# Then Exit Function
    GetSettingLong = CLng(dValue)
End Function

'------------------------------------------------------------------
' Reads a number with decimals, stored with a full stop whatever
' the regional settings; DefaultValue if missing or not a number.
'------------------------------------------------------------------
Public Function GetSettingDouble(ByVal Section As String, ByVal Key As String, Optional ByVal DefaultValue As Double = 0) As Double
    Dim sText As String

    sText = Trim$(GetSetting(SettingsAppName(), Section, Key, ""))
    If Len(sText) = 0 Or sText Like "*[!0-9.Ee+-]*" Or Not sText Like "*[0-9]*" Then
        GetSettingDouble = DefaultValue
    Else
        ' Val always reads a full stop as the decimal point
        GetSettingDouble = Val(sText)
    End If
End Function

'------------------------------------------------------------------
' Reads a Yes/No setting. Accepts 1/0, -1, True/False, Yes/No and
' On/Off in any case; anything else gives DefaultValue.
'------------------------------------------------------------------
Public Function GetSettingBool(ByVal Section As String, ByVal Key As String, Optional ByVal DefaultValue As Boolean = False) As Boolean
    Select Case LCase$(Trim$(GetSetting(SettingsAppName(), Section, Key, "")))
        Case "1", "-1", "true", "yes", "on"
            GetSettingBool = True
        Case "0", "false", "no", "off"
            GetSettingBool = False
        Case Else
            GetSettingBool = DefaultValue
    End Select
End Function

'------------------------------------------------------------------
' Reads a date saved by SaveSettingValue (yyyy-mm-dd, with or
' without a time); dates in the local format are accepted too.
'------------------------------------------------------------------
Public Function GetSettingDate(ByVal Section As String, ByVal Key As String, Optional ByVal DefaultValue As Date = 0) As Date
    Dim sText As String

    GetSettingDate = DefaultValue
    sText = Trim$(GetSetting(SettingsAppName(), Section, Key, ""))
    On Error GoTo BadDate
    If sText Like "####-##-## ##:##:##" Then
        GetSettingDate = DateSerial(Val(Left$(sText, 4)), Val(Mid$(sText, 6, 2)), Val(Mid$(sText, 9, 2))) + _
                         TimeSerial(Val(Mid$(sText, 12, 2)), Val(Mid$(sText, 15, 2)), Val(Mid$(sText, 18, 2)))
    ElseIf sText Like "####-##-##" Then
        GetSettingDate = DateSerial(Val(Left$(sText, 4)), Val(Mid$(sText, 6, 2)), Val(Mid$(sText, 9, 2)))
    ElseIf IsDate(sText) Then
        GetSettingDate = CDate(sText)
    End If
    Exit Function

BadDate:
    GetSettingDate = DefaultValue
End Function

'------------------------------------------------------------------
' True if the setting has been saved (even with an empty value).
'------------------------------------------------------------------
Public Function SettingExists(ByVal Section As String, ByVal Key As String) As Boolean
    Const MISSING As String = vbNullChar & "missing" & vbNullChar

    SettingExists = (GetSetting(SettingsAppName(), Section, Key, MISSING) <> MISSING)
End Function

'------------------------------------------------------------------
' Deletes one setting, or a whole section when Key is omitted.
' Unlike DeleteSetting, it is no error if nothing is there.
'------------------------------------------------------------------
Public Sub RemoveSetting(ByVal Section As String, Optional ByVal Key As String = "")
    On Error Resume Next
    If Len(Key) = 0 Then
        DeleteSetting SettingsAppName(), Section
    Else
        DeleteSetting SettingsAppName(), Section, Key
    End If
End Sub

'------------------------------------------------------------------
' The key names saved in a section, zero-based (UBound -1 if none).
'------------------------------------------------------------------
Public Function SettingKeys(ByVal Section As String) As String()
    Dim vAll As Variant
    Dim aKeys() As String
    Dim i As Long

    vAll = GetAllSettings(SettingsAppName(), Section)
    ' GetAllSettings returns Empty, not an empty array, for an empty section
    If IsEmpty(vAll) Then
        SettingKeys = Split(vbNullString)
        Exit Function
    End If
    ReDim aKeys(0 To UBound(vAll, 1) - LBound(vAll, 1))
    For i = LBound(vAll, 1) To UBound(vAll, 1)
        aKeys(i - LBound(vAll, 1)) = vAll(i, 0)
    Next i
    SettingKeys = aKeys
End Function
