Attribute VB_Name = "modIni"
'==================================================================
' modIni
' Reading and writing INI files through the Windows profile API
' (GetPrivateProfileString and friends). Always pass a full path:
' a bare file name is looked for in the Windows folder.
' Sections and keys are not case-sensitive.
'==================================================================
Option Explicit

Private Declare Function GetPrivateProfileString Lib "kernel32" Alias "GetPrivateProfileStringA" (ByVal lpApplicationName As String, ByVal lpKeyName As String, ByVal lpDefault As String, ByVal lpReturnedString As String, ByVal nSize As Long, ByVal lpFileName As String) As Long
Private Declare Function WritePrivateProfileString Lib "kernel32" Alias "WritePrivateProfileStringA" (ByVal lpApplicationName As String, ByVal lpKeyName As String, ByVal lpString As String, ByVal lpFileName As String) As Long
Private Declare Function GetPrivateProfileSectionNames Lib "kernel32" Alias "GetPrivateProfileSectionNamesA" (ByVal lpszReturnBuffer As String, ByVal nSize As Long, ByVal lpFileName As String) As Long

Private Const INITIAL_BUFFER As Long = 256

'------------------------------------------------------------------
' Reads a value from an INI file. Returns DefaultValue if the file,
' section or key does not exist. Values of any length are read in
' full (the buffer grows as needed). Surrounding quotes are removed
' by Windows itself.
'------------------------------------------------------------------
Public Function ReadIni(ByVal FileName As String, ByVal Section As String, ByVal Key As String, Optional ByVal DefaultValue As String = "") As String
    Dim sBuffer As String
    Dim lSize As Long
    Dim lLen As Long

    lSize = INITIAL_BUFFER
    Do
        sBuffer = String$(lSize, vbNullChar)
        lLen = GetPrivateProfileString(Section, Key, DefaultValue, sBuffer, lSize, FileName)
        ' a result of lSize - 1 characters means it may have been cut off
        If lLen < lSize - 1 Then Exit Do
        lSize = lSize * 2
    Loop
    ReadIni = Left$(sBuffer, lLen)
End Function

'------------------------------------------------------------------
' Writes a value to an INI file, creating the file, the section
' and the key as needed. Returns True on success.
'------------------------------------------------------------------
Public Function WriteIni(ByVal FileName As String, ByVal Section As String, ByVal Key As String, ByVal Value As String) As Boolean
    WriteIni = (WritePrivateProfileString(Section, Key, Value, FileName) <> 0)
End Function

'------------------------------------------------------------------
' Reads a whole number. Returns DefaultValue if the key is missing
' or does not hold a number.
'------------------------------------------------------------------
Public Function ReadIniLong(ByVal FileName As String, ByVal Section As String, ByVal Key As String, Optional ByVal DefaultValue As Long = 0) As Long
    Dim sValue As String

    sValue = Trim$(ReadIni(FileName, Section, Key, ""))
    If Len(sValue) > 0 And IsNumeric(sValue) Then
        On Error GoTo BadValue
        ReadIniLong = CLng(sValue)
        Exit Function
    End If

BadValue:
    ReadIniLong = DefaultValue
End Function

'------------------------------------------------------------------
' Reads a Yes/No value. 1, -1, True, Yes and On (any case) count as
' True; 0, False, No and Off as False; anything else, or a missing
' key, gives DefaultValue.
'------------------------------------------------------------------
Public Function ReadIniBool(ByVal FileName As String, ByVal Section As String, ByVal Key As String, Optional ByVal DefaultValue As Boolean = False) As Boolean
    Select Case LCase$(Trim$(ReadIni(FileName, Section, Key, "")))
        Case "1", "-1", "true", "yes", "on"
            ReadIniBool = True
        Case "0", "false", "no", "off"
            ReadIniBool = False
        Case Else
            ReadIniBool = DefaultValue
    End Select
End Function

'------------------------------------------------------------------
' Removes one key (and its value) from a section.
'------------------------------------------------------------------
Public Function DeleteIniKey(ByVal FileName As String, ByVal Section As String, ByVal Key As String) As Boolean
    ' a null value string deletes the key
    DeleteIniKey = (WritePrivateProfileString(Section, Key, vbNullString, FileName) <> 0)
End Function

'------------------------------------------------------------------
' Removes a whole section with all its keys.
'------------------------------------------------------------------
Public Function DeleteIniSection(ByVal FileName As String, ByVal Section As String) As Boolean
    ' a null key name deletes the section
    DeleteIniSection = (WritePrivateProfileString(Section, vbNullString, vbNullString, FileName) <> 0)
End Function

'------------------------------------------------------------------
' Returns the names of all sections in the file as a zero-based
' String array (UBound = -1 if there are none).
'------------------------------------------------------------------
Public Function GetIniSections(ByVal FileName As String) As String()
    Dim sBuffer As String
    Dim lSize As Long
    Dim lLen As Long

    lSize = INITIAL_BUFFER * 4
    Do
        sBuffer = String$(lSize, vbNullChar)
        lLen = GetPrivateProfileSectionNames(sBuffer, lSize, FileName)
        ' lSize - 2 is returned when the list did not fit
        If lLen < lSize - 2 Then Exit Do
        lSize = lSize * 2
    Loop
    GetIniSections = SplitNullList(sBuffer, lLen)
End Function

'------------------------------------------------------------------
' Returns the names of all keys in a section as a zero-based
' String array (UBound = -1 if there are none).
'------------------------------------------------------------------
Public Function GetIniKeys(ByVal FileName As String, ByVal Section As String) As String()
    Dim sBuffer As String
    Dim lSize As Long
    Dim lLen As Long

    lSize = INITIAL_BUFFER * 4
    Do
        sBuffer = String$(lSize, vbNullChar)
        ' a null key name asks for the list of keys
        lLen = GetPrivateProfileString(Section, vbNullString, "", sBuffer, lSize, FileName)
        If lLen < lSize - 2 Then Exit Do
        lSize = lSize * 2
    Loop
    GetIniKeys = SplitNullList(sBuffer, lLen)
End Function

'------------------------------------------------------------------
' Turns a list of null-separated names, as returned by the profile
' API, into a String array.
'------------------------------------------------------------------
Private Function SplitNullList(ByVal Buffer As String, ByVal Length As Long) As String()
    Dim sList As String

    sList = Left$(Buffer, Length)
    Do While Right$(sList, 1) = vbNullChar
        sList = Left$(sList, Len(sList) - 1)
    Loop

    If Len(sList) = 0 Then
        SplitNullList = Split(vbNullString)
    Else
        SplitNullList = Split(sList, vbNullChar)
    End If
End Function
