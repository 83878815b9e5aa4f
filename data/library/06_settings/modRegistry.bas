Attribute VB_Name = "modRegistry"
'==================================================================
' modRegistry
' Reading and writing anywhere in the registry with the advapi32
' functions. VB's own GetSetting/SaveSetting only reach
' HKEY_CURRENT_USER\Software\VB and VBA Program Settings; these
' reach any key you have rights to. Strings (REG_SZ and
' REG_EXPAND_SZ) and DWORDs are supported.
' Sub keys are written without a leading backslash, e.g.
' "Software\Adlar\Quarry".
'==================================================================
Option Explicit

' root keys, for the Root argument of every procedure
Public Const HKEY_CLASSES_ROOT As Long = &H80000000
Public Const HKEY_CURRENT_USER As Long = &H80000001
Public Const HKEY_LOCAL_MACHINE As Long = &H80000002
Public Const HKEY_USERS As Long = &H80000003

Private Const ERROR_SUCCESS As Long = 0

Private Const KEY_QUERY_VALUE As Long = &H1
Private Const KEY_SET_VALUE As Long = &H2
Private Const KEY_READ As Long = &H20019
Private Const KEY_WRITE As Long = &H20006
Private Const REG_OPTION_NON_VOLATILE As Long = 0

Private Const REG_SZ As Long = 1
Private Const REG_EXPAND_SZ As Long = 2
Private Const REG_DWORD As Long = 4

Private Const MAX_NAME As Long = 256

Private Declare Function RegOpenKeyEx Lib "advapi32.dll" Alias "RegOpenKeyExA" (ByVal hKey As Long, ByVal lpSubKey As String, ByVal ulOptions As Long, ByVal samDesired As Long, phkResult As Long) As Long
Private Declare Function RegCreateKeyEx Lib "advapi32.dll" Alias "RegCreateKeyExA" (ByVal hKey As Long, ByVal lpSubKey As String, ByVal Reserved As Long, ByVal lpClass As String, ByVal dwOptions As Long, ByVal samDesired As Long, ByVal lpSecurityAttributes As Long, phkResult As Long, lpdwDisposition As Long) As Long
Private Declare Function RegCloseKey Lib "advapi32.dll" (ByVal hKey As Long) As Long
Private Declare Function RegQueryValueEx Lib "advapi32.dll" Alias "RegQueryValueExA" (ByVal hKey As Long, ByVal lpValueName As String, ByVal lpReserved As Long, lpType As Long, lpData As Any, lpcbData As Long) As Long
Private Declare Function RegSetValueEx Lib "advapi32.dll" Alias "RegSetValueExA" (ByVal hKey As Long, ByVal lpValueName As String, ByVal Reserved As Long, ByVal dwType As Long, lpData As Any, ByVal cbData As Long) As Long
Private Declare Function RegDeleteValue Lib "advapi32.dll" Alias "RegDeleteValueA" (ByVal hKey As Long, ByVal lpValueName As String) As Long
Private Declare Function RegDeleteKey Lib "advapi32.dll" Alias "RegDeleteKeyA" (ByVal hKey As Long, ByVal lpSubKey As String) As Long
Private Declare Function RegEnumKeyEx Lib "advapi32.dll" Alias "RegEnumKeyExA" (ByVal hKey As Long, ByVal dwIndex As Long, ByVal lpName As String, lpcbName As Long, ByVal lpReserved As Long, ByVal lpClass As Long, ByVal lpcbClass As Long, ByVal lpftLastWriteTime As Long) As Long
Private Declare Function RegEnumValue Lib "advapi32.dll" Alias "RegEnumValueA" (ByVal hKey As Long, ByVal dwIndex As Long, ByVal lpValueName As String, lpcbValueName As Long, ByVal lpReserved As Long, ByVal lpType As Long, ByVal lpData As Long, ByVal lpcbData As Long) As Long

'------------------------------------------------------------------
' True if the key exists and can be opened for reading.
'------------------------------------------------------------------
Public Function RegKeyExists(ByVal Root As Long, ByVal SubKey As String) As Boolean
    Dim hKey As Long

    If RegOpenKeyEx(Root, SubKey, 0&, KEY_READ, hKey) = ERROR_SUCCESS Then
        RegKeyExists = True
        RegCloseKey hKey
    End If
End Function

'------------------------------------------------------------------
' Opens a key for writing, creating it (and any missing parent
' keys) if needed. Returns the open key handle, or 0 on failure.
' The caller must close the handle with RegCloseKey.
'------------------------------------------------------------------
Private Function OpenKeyForWrite(ByVal Root As Long, ByVal SubKey As String) As Long
    Dim hKey As Long
    Dim lDisposition As Long

    If RegCreateKeyEx(Root, SubKey, 0&, vbNullString, REG_OPTION_NON_VOLATILE, KEY_WRITE, 0&, hKey, lDisposition) = ERROR_SUCCESS Then
        OpenKeyForWrite = hKey
    End If
End Function

'------------------------------------------------------------------
' Reads a value as a string. REG_SZ and REG_EXPAND_SZ values are
' returned as text (environment variables such as %SystemRoot% in
' REG_EXPAND_SZ values are expanded); REG_DWORD values as their
' decimal number. Pass "" as ValueName for the key's default value.
' Returns DefaultValue if the key or value does not exist.
'------------------------------------------------------------------
Public Function RegReadString(ByVal Root As Long, ByVal SubKey As String, ByVal ValueName As String, Optional ByVal DefaultValue As String = "") As String
    Dim hKey As Long
    Dim lType As Long
    Dim lSize As Long
    Dim lValue As Long
    Dim sBuffer As String

    RegReadString = DefaultValue
    If RegOpenKeyEx(Root, SubKey, 0&, KEY_QUERY_VALUE, hKey) <> ERROR_SUCCESS Then Exit Function

    ' first ask for the type and the size of the data
    If RegQueryValueEx(hKey, ValueName, 0&, lType, ByVal 0&, lSize) = ERROR_SUCCESS Then
        Select Case lType
            Case REG_SZ, REG_EXPAND_SZ
                If lSize <= 1 Then
                    RegReadString = ""
                Else
                    sBuffer = String$(lSize, vbNullChar)
                    If RegQueryValueEx(hKey, ValueName, 0&, lType, ByVal sBuffer, lSize) = ERROR_SUCCESS Then
                        sBuffer = TrimNulls(sBuffer)
                        If lType = REG_EXPAND_SZ Then sBuffer = ExpandEnvStrings(sBuffer)
                        RegReadString = sBuffer
                    End If
                End If
            Case REG_DWORD
                lSize = 4
                If RegQueryValueEx(hKey, ValueName, 0&, lType, lValue, lSize) = ERROR_SUCCESS Then
                    RegReadString = CStr(lValue)
                End If
        End Select
    End If
    RegCloseKey hKey
End Function

'------------------------------------------------------------------
' Reads a DWORD value. Returns DefaultValue if the key or value is
' missing. A string value holding a number is converted.
'------------------------------------------------------------------
Public Function RegReadLong(ByVal Root As Long, ByVal SubKey As String, ByVal ValueName As String, Optional ByVal DefaultValue As Long = 0) As Long
    Dim sValue As String

    ' an impossible default tells us "not found"
    sValue = RegReadString(Root, SubKey, ValueName, vbNullChar)
    If sValue <> vbNullChar And IsNumeric(sValue) Then
        On Error GoTo BadValue
        RegReadLong = CLng(sValue)
        Exit Function
    End If

BadValue:
    RegReadLong = DefaultValue
End Function

'------------------------------------------------------------------
' Writes a REG_SZ string value, creating the key if needed.
' Returns True on success.
'------------------------------------------------------------------
Public Function RegWriteString(ByVal Root As Long, ByVal SubKey As String, ByVal ValueName As String, ByVal Value As String) As Boolean
    Dim hKey As Long
    Dim lBytes As Long

    hKey = OpenKeyForWrite(Root, SubKey)
    If hKey = 0 Then Exit Function

    ' size in bytes of the ANSI string plus its terminating null
    lBytes = LenB(StrConv(Value, vbFromUnicode)) + 1
    RegWriteString = (RegSetValueEx(hKey, ValueName, 0&, REG_SZ, ByVal Value, lBytes) = ERROR_SUCCESS)
    RegCloseKey hKey
End Function

'------------------------------------------------------------------
' Writes a REG_DWORD value, creating the key if needed.
' Returns True on success.
'------------------------------------------------------------------
Public Function RegWriteLong(ByVal Root As Long, ByVal SubKey As String, ByVal ValueName As String, ByVal Value As Long) As Boolean
    Dim hKey As Long

    hKey = OpenKeyForWrite(Root, SubKey)
    If hKey = 0 Then Exit Function

    RegWriteLong = (RegSetValueEx(hKey, ValueName, 0&, REG_DWORD, Value, 4&) = ERROR_SUCCESS)
    RegCloseKey hKey
End Function

'------------------------------------------------------------------
' Deletes one value from a key. Returns True if it was deleted.
'------------------------------------------------------------------
Public Function RegRemoveValue(ByVal Root As Long, ByVal SubKey As String, ByVal ValueName As String) As Boolean
    Dim hKey As Long

    If RegOpenKeyEx(Root, SubKey, 0&, KEY_SET_VALUE, hKey) <> ERROR_SUCCESS Then Exit Function
    RegRemoveValue = (RegDeleteValue(hKey, ValueName) = ERROR_SUCCESS)
    RegCloseKey hKey
End Function

'------------------------------------------------------------------
' Deletes a key together with all of its sub keys and values.
' Returns True if the key was deleted. Be careful with this one.
'------------------------------------------------------------------
Public Function RegRemoveKey(ByVal Root As Long, ByVal SubKey As String) As Boolean
    Dim colChildren As Collection
    Dim vChild As Variant

    If Len(SubKey) = 0 Then Exit Function      ' never delete a whole root

    ' Windows NT and later only delete keys that have no sub keys
    Set colChildren = RegEnumSubKeys(Root, SubKey)
    For Each vChild In colChildren
        RegRemoveKey Root, SubKey & "\" & vChild
    Next vChild

    RegRemoveKey = (RegDeleteKey(Root, SubKey) = ERROR_SUCCESS)
End Function

'------------------------------------------------------------------
' Returns the names of the sub keys of a key as a Collection of
' strings (empty if the key does not exist).
'------------------------------------------------------------------
Public Function RegEnumSubKeys(ByVal Root As Long, ByVal SubKey As String) As Collection
    Dim colResult As Collection
    Dim hKey As Long
    Dim lIndex As Long
    Dim sName As String
    Dim lLen As Long

    Set colResult = New Collection
    Set RegEnumSubKeys = colResult
    If RegOpenKeyEx(Root, SubKey, 0&, KEY_READ, hKey) <> ERROR_SUCCESS Then Exit Function

    Do
        sName = String$(MAX_NAME, vbNullChar)
        lLen = MAX_NAME
        If RegEnumKeyEx(hKey, lIndex, sName, lLen, 0&, 0&, 0&, 0&) <> ERROR_SUCCESS Then Exit Do
        colResult.Add Left$(sName, lLen)
        lIndex = lIndex + 1
    Loop
    RegCloseKey hKey
End Function

'------------------------------------------------------------------
' Returns the names of the values held by a key as a Collection of
' strings. The default (unnamed) value, if set, shows up as "".
'------------------------------------------------------------------
Public Function RegEnumValueNames(ByVal Root As Long, ByVal SubKey As String) As Collection
    Dim colResult As Collection
    Dim hKey As Long
    Dim lIndex As Long
    Dim sName As String
    Dim lLen As Long
    Dim lResult As Long

    Set colResult = New Collection
    Set RegEnumValueNames = colResult
    If RegOpenKeyEx(Root, SubKey, 0&, KEY_READ, hKey) <> ERROR_SUCCESS Then Exit Function

    Do
        ' value names can be up to 16383 characters
        sName = String$(16384, vbNullChar)
        lLen = 16384
        lResult = RegEnumValue(hKey, lIndex, sName, lLen, 0&, 0&, 0&, 0&)
        If lResult <> ERROR_SUCCESS Then Exit Do     ' ERROR_NO_MORE_ITEMS ends the list
        colResult.Add Left$(sName, lLen)
        lIndex = lIndex + 1
    Loop
    RegCloseKey hKey
End Function
