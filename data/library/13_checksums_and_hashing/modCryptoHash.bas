Attribute VB_Name = "modCryptoHash"
'==================================================================
' modCryptoHash
' MD5, SHA-1 and SHA-256 hashes through the Windows CryptoAPI
' (advapi32), for byte arrays, strings and files. Results are hex
' strings as other tools show them.
' Needs modHexDump for the hex output and modUtf8 for UTF-8 text.
'==================================================================
Option Explicit

Private Declare Function CryptAcquireContext Lib "advapi32.dll" Alias "CryptAcquireContextA" (phProv As Long, ByVal pszContainer As String, ByVal pszProvider As String, ByVal dwProvType As Long, ByVal dwFlags As Long) As Long
Private Declare Function CryptReleaseContext Lib "advapi32.dll" (ByVal hProv As Long, ByVal dwFlags As Long) As Long
Private Declare Function CryptCreateHash Lib "advapi32.dll" (ByVal hProv As Long, ByVal Algid As Long, ByVal hKey As Long, ByVal dwFlags As Long, phHash As Long) As Long
Private Declare Function CryptHashData Lib "advapi32.dll" (ByVal hHash As Long, pbData As Any, ByVal dwDataLen As Long, ByVal dwFlags As Long) As Long
Private Declare Function CryptGetHashParam Lib "advapi32.dll" (ByVal hHash As Long, ByVal dwParam As Long, pbData As Any, pdwDataLen As Long, ByVal dwFlags As Long) As Long
Private Declare Function CryptDestroyHash Lib "advapi32.dll" (ByVal hHash As Long) As Long

Private Const PROV_RSA_AES As Long = 24
Private Const CRYPT_VERIFYCONTEXT As Long = &HF0000000
Private Const HP_HASHVAL As Long = 2
Private Const HP_HASHSIZE As Long = 4

Public Enum HashAlgorithm
    haMD5 = &H8003&
    haSHA1 = &H8004&
    haSHA256 = &H800C&
End Enum

' state of a hash that is fed in pieces (HashBegin / HashAddBytes / HashEnd)
Private m_hProv As Long
Private m_hHash As Long

'------------------------------------------------------------------
' Starts a hash: opens a provider that knows SHA-256 (Windows XP SP3
' and later) and creates the hash object. Raises an error naming
' the failing call (private).
'------------------------------------------------------------------
Private Sub HashBegin(ByVal Algorithm As HashAlgorithm)
    If m_hHash <> 0 Then HashCleanUp
    ' no key container is needed for hashing: CRYPT_VERIFYCONTEXT
    If CryptAcquireContext(m_hProv, vbNullString, vbNullString, PROV_RSA_AES, CRYPT_VERIFYCONTEXT) = 0 Then
        m_hProv = 0
        Err.Raise vbObjectError + 1, "modCryptoHash", "CryptAcquireContext failed (error " & Err.LastDllError & ")"
    End If
    If CryptCreateHash(m_hProv, Algorithm, 0, 0, m_hHash) = 0 Then
        m_hHash = 0
        HashCleanUp
        Err.Raise vbObjectError + 2, "modCryptoHash", "CryptCreateHash failed (error " & Err.LastDllError & ")"
    End If
End Sub

'------------------------------------------------------------------
' Adds Count bytes starting at Bytes(First) to the running hash
' (private).
'------------------------------------------------------------------
Private Sub HashAddBytes(Bytes() As Byte, ByVal First As Long, ByVal Count As Long)
    If Count <= 0 Then Exit Sub
    If CryptHashData(m_hHash, Bytes(First), Count, 0) = 0 Then
        HashCleanUp
        Err.Raise vbObjectError + 3, "modCryptoHash", "CryptHashData failed (error " & Err.LastDllError & ")"
    End If
End Sub

'------------------------------------------------------------------
' Finishes the running hash, frees the handles and returns the hash
' value as a Byte array (private).
'------------------------------------------------------------------
Private Function HashEnd() As Byte()
    Dim aHash() As Byte
    Dim lSize As Long
    Dim lLen As Long

    lLen = 4
    CryptGetHashParam m_hHash, HP_HASHSIZE, lSize, lLen, 0
    If lSize <= 0 Then
        HashCleanUp
        Err.Raise vbObjectError + 4, "modCryptoHash", "CryptGetHashParam failed (error " & Err.LastDllError & ")"
    End If
    ReDim aHash(0 To lSize - 1)
    CryptGetHashParam m_hHash, HP_HASHVAL, aHash(0), lSize, 0
    HashCleanUp
    HashEnd = aHash
End Function

'------------------------------------------------------------------
' Destroys the hash object and releases the provider (private).
'------------------------------------------------------------------
Private Sub HashCleanUp()
    If m_hHash <> 0 Then CryptDestroyHash m_hHash
    If m_hProv <> 0 Then CryptReleaseContext m_hProv, 0
    m_hHash = 0
    m_hProv = 0
End Sub

'------------------------------------------------------------------
' Hashes a Byte array and returns the hash as lower-case hex.
'------------------------------------------------------------------
Public Function HashOfBytes(Bytes() As Byte, Optional ByVal Algorithm As HashAlgorithm = haSHA256) As String
    Dim aHash() As Byte
    Dim lCount As Long

    On Error Resume Next
    lCount = UBound(Bytes) - LBound(Bytes) + 1
    If Err.Number <> 0 Then lCount = 0
    On Error GoTo 0

    HashBegin Algorithm
    If lCount > 0 Then HashAddBytes Bytes, LBound(Bytes), lCount
    aHash = HashEnd()
    HashOfBytes = BytesToHex(aHash, "", True)
End Function

'------------------------------------------------------------------
' Hashes a string's UTF-8 bytes (or ANSI bytes with Utf8 = False).
'------------------------------------------------------------------
Public Function HashOfString(ByVal Text As String, Optional ByVal Algorithm As HashAlgorithm = haSHA256, Optional ByVal Utf8 As Boolean = True) As String
    Dim aBytes() As Byte

    If Utf8 Then
        aBytes = StringToCodePage(Text)
    Else
        aBytes = StrConv(Text, vbFromUnicode)
    End If
    HashOfString = HashOfBytes(aBytes, Algorithm)
End Function

'------------------------------------------------------------------
' MD5 of a string as 32 hex digits (UTF-8 bytes).
'------------------------------------------------------------------
Public Function Md5OfString(ByVal Text As String) As String
    Md5OfString = HashOfString(Text, haMD5)
End Function

'------------------------------------------------------------------
' SHA-1 of a string as 40 hex digits (UTF-8 bytes).
'------------------------------------------------------------------
Public Function Sha1OfString(ByVal Text As String) As String
    Sha1OfString = HashOfString(Text, haSHA1)
End Function

'------------------------------------------------------------------
' Hashes a file of any size, reading it in 256 KB pieces.
'------------------------------------------------------------------
Public Function HashOfFile(ByVal FileName As String, Optional ByVal Algorithm As HashAlgorithm = haSHA256) As String
    Const CHUNK_SIZE As Long = 262144
    Dim iFile As Integer
    Dim aChunk() As Byte
    Dim lRemaining As Long
    Dim lCount As Long
    Dim aHash() As Byte
    Dim lErrNumber As Long
    Dim sErrText As String

    iFile = FreeFile
    Open FileName For Binary Access Read Shared As #iFile
    On Error GoTo Failed
    HashBegin Algorithm
    lRemaining = LOF(iFile)
    ReDim aChunk(0 To CHUNK_SIZE - 1)
    Do While lRemaining > 0
        lCount = CHUNK_SIZE
        If lRemaining < CHUNK_SIZE Then
            lCount = lRemaining
            ReDim aChunk(0 To lCount - 1)
        End If
        Get #iFile, , aChunk
        HashAddBytes aChunk, 0, lCount
        lRemaining = lRemaining - lCount
    Loop
    Close #iFile
    aHash = HashEnd()
    HashOfFile = BytesToHex(aHash, "", True)
    Exit Function

Failed:
    lErrNumber = Err.Number
    sErrText = Err.Description
    Close #iFile
    HashCleanUp
    Err.Raise lErrNumber, "modCryptoHash.HashOfFile", sErrText
End Function
