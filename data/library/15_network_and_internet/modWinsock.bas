Attribute VB_Name = "modWinsock"
'==================================================================
' modWinsock
' Host names, IP addresses and a quick "can I reach that server?"
' test straight through Winsock 2, without the Winsock control.
' The reachability test opens a TCP connection (no ping), so it
' works where firewalls block ICMP.
' No other modules are needed.
'==================================================================
Option Explicit

Private Type WSADATA
    wVersion As Integer
    wHighVersion As Integer
    szDescription As String * 257
    szSystemStatus As String * 129
    iMaxSockets As Integer
    iMaxUdpDg As Integer
    lpVendorInfo As Long
End Type

Private Type HOSTENT
    hName As Long
    hAliases As Long
    hAddrType As Integer
    hLength As Integer
    hAddrList As Long
End Type

Private Type SOCKADDR_IN
    sin_family As Integer
    sin_port As Integer
    sin_addr As Long
    sin_zero(0 To 7) As Byte
End Type

Private Type FD_SET
    fd_count As Long
    fd_array(0 To 63) As Long
End Type

Private Type TIMEVAL
    tv_sec As Long
    tv_usec As Long
End Type

Private Declare Function WSAStartup Lib "ws2_32.dll" (ByVal wVersionRequested As Integer, lpWSAData As WSADATA) As Long
Private Declare Function WSACleanup Lib "ws2_32.dll" () As Long
Private Declare Function gethostname Lib "ws2_32.dll" (ByVal szHost As String, ByVal dwHostLen As Long) As Long
Private Declare Function gethostbyname Lib "ws2_32.dll" (ByVal szHost As String) As Long
Private Declare Function inet_addr Lib "ws2_32.dll" (ByVal cp As String) As Long
Private Declare Function htons Lib "ws2_32.dll" (ByVal hostshort As Integer) As Integer
Private Declare Function socket Lib "ws2_32.dll" (ByVal af As Long, ByVal s_type As Long, ByVal protocol As Long) As Long
Private Declare Function closesocket Lib "ws2_32.dll" (ByVal s As Long) As Long
Private Declare Function connect Lib "ws2_32.dll" (ByVal s As Long, addr As SOCKADDR_IN, ByVal namelen As Long) As Long
Private Declare Function ioctlsocket Lib "ws2_32.dll" (ByVal s As Long, ByVal cmd As Long, argp As Long) As Long
Private Declare Function wsselect Lib "ws2_32.dll" Alias "select" (ByVal nfds As Long, readfds As Any, writefds As Any, exceptfds As Any, timeout As TIMEVAL) As Long
Private Declare Sub CopyMemory Lib "kernel32" Alias "RtlMoveMemory" (Destination As Any, Source As Any, ByVal Length As Long)

Private Const AF_INET As Long = 2
Private Const SOCK_STREAM As Long = 1
Private Const IPPROTO_TCP As Long = 6
Private Const INVALID_SOCKET As Long = -1
Private Const INADDR_NONE As Long = -1
Private Const FIONBIO As Long = &H8004667E
Private Const WINSOCK_VERSION As Integer = &H202

'------------------------------------------------------------------
' Starts Winsock 2.2 for one call; every successful call must be
' matched by WSACleanup.
'------------------------------------------------------------------
Private Function StartWinsock() As Boolean
    Dim tData As WSADATA

    StartWinsock = (WSAStartup(WINSOCK_VERSION, tData) = 0)
End Function

'------------------------------------------------------------------
' An IPv4 address in network byte order as dotted text.
'------------------------------------------------------------------
Private Function AddressToText(ByVal Address As Long) As String
    Dim aBytes(0 To 3) As Byte

    CopyMemory aBytes(0), Address, 4
    AddressToText = aBytes(0) & "." & aBytes(1) & "." & aBytes(2) & "." & aBytes(3)
End Function

'------------------------------------------------------------------
' This computer's host name as other computers see it on the
' network (may differ from the NetBIOS computer name).
'------------------------------------------------------------------
Public Function LocalHostName() As String
    Dim sBuffer As String

    If Not StartWinsock() Then Exit Function
    sBuffer = String$(256, vbNullChar)
    If gethostname(sBuffer, 256) = 0 Then
        LocalHostName = Left$(sBuffer, InStr(sBuffer, vbNullChar) - 1)
    End If
    WSACleanup
End Function

'------------------------------------------------------------------
' All IPv4 addresses of a host name, e.g. "www.example.com" or
' "localhost", as dotted text. An empty array (UBound -1) if the
' name cannot be resolved.
'------------------------------------------------------------------
Public Function ResolveHostAddresses(ByVal HostName As String) As String()
    Dim tHost As HOSTENT
    Dim lHost As Long
    Dim lList As Long
    Dim lAddrPtr As Long
    Dim lAddress As Long
    Dim sFound As String

    If StartWinsock() Then
        lHost = gethostbyname(HostName)
        If lHost <> 0 Then
            CopyMemory tHost, ByVal lHost, LenB(tHost)
            lList = tHost.hAddrList
            ' a list of pointers to 4-byte addresses, ended by a null pointer
            Do
                CopyMemory lAddrPtr, ByVal lList, 4
                If lAddrPtr = 0 Then Exit Do
                CopyMemory lAddress, ByVal lAddrPtr, 4
                sFound = sFound & vbTab & AddressToText(lAddress)
                lList = lList + 4
            Loop
        End If
        WSACleanup
    End If
    If Len(sFound) = 0 Then
        ResolveHostAddresses = Split(vbNullString)
    Else
        ResolveHostAddresses = Split(Mid$(sFound, 2), vbTab)
    End If
End Function

'------------------------------------------------------------------
' This computer's own IPv4 addresses (one per network adapter).
'------------------------------------------------------------------
Public Function LocalIPAddresses() As String()
    LocalIPAddresses = ResolveHostAddresses(LocalHostName())
End Function

'------------------------------------------------------------------
' True if a TCP connection to Host:Port can be opened within
' TimeoutMs milliseconds; the connection is closed again at once.
' Host: a name or a dotted address.
'------------------------------------------------------------------
Public Function CanConnectToHost(ByVal Host As String, ByVal Port As Long, Optional ByVal TimeoutMs As Long = 3000) As Boolean
    Dim tAddr As SOCKADDR_IN
    Dim tHost As HOSTENT
    Dim tWrite As FD_SET
    Dim tError As FD_SET
    Dim tWait As TIMEVAL
    Dim lAddress As Long
    Dim lHost As Long
    Dim lAddrPtr As Long
    Dim lSocket As Long
    Dim lNonBlocking As Long
    Dim iPort As Integer

    If Not StartWinsock() Then Exit Function
    lSocket = INVALID_SOCKET

    lAddress = inet_addr(Host)
    If lAddress = INADDR_NONE Then
        lHost = gethostbyname(Host)
        If lHost = 0 Then GoTo Done
        CopyMemory tHost, ByVal lHost, LenB(tHost)
        CopyMemory lAddrPtr, ByVal tHost.hAddrList, 4
        If lAddrPtr = 0 Then GoTo Done
        CopyMemory lAddress, ByVal lAddrPtr, 4
    End If

    lSocket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)
    If lSocket = INVALID_SOCKET Then GoTo Done
    ' non-blocking, so that connect returns at once and select can time out
    lNonBlocking = 1
    ioctlsocket lSocket, FIONBIO, lNonBlocking

    If Port > 32767 Then iPort = CInt(Port - 65536) Else iPort = CInt(Port)
    tAddr.sin_family = AF_INET
    tAddr.sin_port = htons(iPort)
    tAddr.sin_addr = lAddress
    connect lSocket, tAddr, LenB(tAddr)

    tWrite.fd_count = 1
    tWrite.fd_array(0) = lSocket
    tError.fd_count = 1
    tError.fd_array(0) = lSocket
    tWait.tv_sec = TimeoutMs \ 1000
    tWait.tv_usec = (TimeoutMs Mod 1000) * 1000&
    ' writable means connected; a failed connect lands in the error set
    If wsselect(0&, ByVal 0&, tWrite, tError, tWait) > 0 Then
        CanConnectToHost = (tWrite.fd_count = 1 And tError.fd_count = 0)
    End If

Done:
    If lSocket <> INVALID_SOCKET Then closesocket lSocket
    WSACleanup
End Function
