Attribute VB_Name = "modRandomApi"
'==================================================================
' modRandomApi
' Random values good enough for passwords, tokens and keys, from
' the Windows cryptographic random generator (CryptGenRandom), and
' new GUIDs from CoCreateGuid. VB's Rnd is predictable and must not
' be used for anything secret.
' Needs modHexDump for the hex output.
'==================================================================
Option Explicit

Private Type GUID_T
    Data1 As Long
    Data2 As Integer
    Data3 As Integer
    Data4(0 To 7) As Byte
End Type

Private Declare Function CryptAcquireContext Lib "advapi32.dll" Alias "CryptAcquireContextA" (phProv As Long, ByVal pszContainer As String, ByVal pszProvider As String, ByVal dwProvType As Long, ByVal dwFlags As Long) As Long
Private Declare Function CryptReleaseContext Lib "advapi32.dll" (ByVal hProv As Long, ByVal dwFlags As Long) As Long
Private Declare Function CryptGenRandom Lib "advapi32.dll" (ByVal hProv As Long, ByVal dwLen As Long, pbBuffer As Any) As Long
Private Declare Function CoCreateGuid Lib "ole32.dll" (pguid As GUID_T) As Long
Private Declare Function StringFromGUID2 Lib "ole32.dll" (rguid As GUID_T, ByVal lpsz As Long, ByVal cchMax As Long) As Long

Private Const PROV_RSA_FULL As Long = 1
Private Const CRYPT_VERIFYCONTEXT As Long = &HF0000000

'------------------------------------------------------------------
' Returns Count cryptographically strong random bytes.
'------------------------------------------------------------------
Public Function RandomBytes(ByVal Count As Long) As Byte()
    Dim aBytes() As Byte
    Dim hProv As Long
    Dim bOk As Boolean

    If Count < 1 Then Err.Raise 5, "modRandomApi.RandomBytes", "Count must be at least 1."
    ReDim aBytes(0 To Count - 1)
    If CryptAcquireContext(hProv, vbNullString, vbNullString, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT) <> 0 Then
        bOk = (CryptGenRandom(hProv, Count, aBytes(0)) <> 0)
        CryptReleaseContext hProv, 0
    End If
    If Not bOk Then Err.Raise vbObjectError + 1, "modRandomApi.RandomBytes", "The random generator failed (error " & Err.LastDllError & ")"
    RandomBytes = aBytes
End Function

'------------------------------------------------------------------
' Returns a random string of Length characters taken from Alphabet
' (letters and digits by default). Every character is equally
' likely: bytes that would favour some characters are thrown away.
'------------------------------------------------------------------
Public Function RandomString(ByVal Length As Long, Optional ByVal Alphabet As String = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789") As String
    Dim aBytes() As Byte
    Dim sResult As String
    Dim lSize As Long
    Dim lLimit As Long
    Dim i As Long
    Dim j As Long

    lSize = Len(Alphabet)
    If lSize < 2 Or lSize > 256 Then Err.Raise 5, "modRandomApi.RandomString", "The alphabet must have 2 to 256 characters."
    If Length < 1 Then Exit Function
    ' the largest multiple of the alphabet size below 256: bytes above it are skipped
    lLimit = (256 \ lSize) * lSize

    sResult = Space$(Length)
    i = 0
    Do While i < Length
        aBytes = RandomBytes(Length - i + 16)
        For j = 0 To UBound(aBytes)
            If aBytes(j) < lLimit Then
                i = i + 1
                Mid$(sResult, i, 1) = Mid$(Alphabet, (aBytes(j) Mod lSize) + 1, 1)
                If i = Length Then Exit For
            End If
        Next j
    Loop
    RandomString = sResult
End Function

'------------------------------------------------------------------
' Makes a password of Length characters that holds at least one
' lower-case letter, one capital, one digit and one symbol, without
' look-alike characters (0/O, 1/l/I).
'------------------------------------------------------------------
Public Function RandomPassword(Optional ByVal Length As Long = 12) As String
    Const LOWER_CHARS As String = "abcdefghijkmnopqrstuvwxyz"
    Const UPPER_CHARS As String = "ABCDEFGHJKLMNPQRSTUVWXYZ"
    Const DIGIT_CHARS As String = "23456789"
    Const SYMBOL_CHARS As String = "!#$%&*+-=?@_"
    Dim sPassword As String
    Dim aOrder() As Byte
    Dim sChar As String
    Dim i As Long
    Dim j As Long

    If Length < 4 Then Err.Raise 5, "modRandomApi.RandomPassword", "A password needs at least 4 characters."
    sPassword = RandomString(1, LOWER_CHARS) & RandomString(1, UPPER_CHARS) & _
        RandomString(1, DIGIT_CHARS) & RandomString(1, SYMBOL_CHARS) & _
        RandomString(Length - 4, LOWER_CHARS & UPPER_CHARS & DIGIT_CHARS & SYMBOL_CHARS)

    ' shuffle so that the guaranteed characters are not always in front
    aOrder = RandomBytes(Length)
    For i = Length To 2 Step -1
        j = (aOrder(i - 1) Mod i) + 1
        sChar = Mid$(sPassword, i, 1)
        Mid$(sPassword, i, 1) = Mid$(sPassword, j, 1)
        Mid$(sPassword, j, 1) = sChar
    Next i
    RandomPassword = sPassword
End Function

'------------------------------------------------------------------
' Returns Count random bytes as hex (2 x Count characters), e.g. for
' session tokens and file names that must not be guessed.
'------------------------------------------------------------------
Public Function RandomHexToken(Optional ByVal Count As Long = 16) As String
    Dim aBytes() As Byte

    aBytes = RandomBytes(Count)
    RandomHexToken = BytesToHex(aBytes, "", True)
End Function

'------------------------------------------------------------------
' Creates a new GUID in the registry form
' {6B29FC40-CA47-1067-B31D-00DD010662DA}; without braces when
' WithBraces is False.
'------------------------------------------------------------------
Public Function NewGuidString(Optional ByVal WithBraces As Boolean = True) As String
    Dim tGuid As GUID_T
    Dim sBuffer As String
    Dim lLen As Long

    If CoCreateGuid(tGuid) <> 0 Then Err.Raise vbObjectError + 2, "modRandomApi.NewGuidString", "CoCreateGuid failed."
    sBuffer = String$(40, vbNullChar)
    lLen = StringFromGUID2(tGuid, StrPtr(sBuffer), 40)
    ' the length returned includes the terminating null
    NewGuidString = Left$(sBuffer, lLen - 1)
    If Not WithBraces Then NewGuidString = Mid$(NewGuidString, 2, 36)
End Function
