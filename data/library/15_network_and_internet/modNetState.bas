Attribute VB_Name = "modNetState"
'==================================================================
' modNetState
' Is there an Internet connection, and of what kind? Asks WinInet,
' so the answer matches what Internet Explorer believes.
' No other modules are needed.
'==================================================================
Option Explicit

Private Declare Function InternetGetConnectedState Lib "wininet.dll" (ByRef lpdwFlags As Long, ByVal dwReserved As Long) As Long
Private Declare Function InternetAttemptConnect Lib "wininet.dll" (ByVal dwReserved As Long) As Long

Private Const INTERNET_CONNECTION_MODEM As Long = &H1
Private Const INTERNET_CONNECTION_LAN As Long = &H2
Private Const INTERNET_CONNECTION_PROXY As Long = &H4
Private Const INTERNET_CONNECTION_OFFLINE As Long = &H20
Private Const ERROR_SUCCESS As Long = 0

'------------------------------------------------------------------
' True if Windows has a network connection it can use for the
' Internet (LAN, modem or proxy) and is not in offline mode.
'------------------------------------------------------------------
Public Function IsInternetConnected() As Boolean
    Dim lFlags As Long

    If InternetGetConnectedState(lFlags, 0&) = 0 Then Exit Function
    IsInternetConnected = ((lFlags And INTERNET_CONNECTION_OFFLINE) = 0)
End Function

'------------------------------------------------------------------
' How the computer is connected: "LAN", "Modem", "LAN via proxy",
' "Offline" or "None".
'------------------------------------------------------------------
Public Function ConnectionDescription() As String
    Dim lFlags As Long
    Dim lConnected As Long

    lConnected = InternetGetConnectedState(lFlags, 0&)
    If (lFlags And INTERNET_CONNECTION_OFFLINE) <> 0 Then
        ConnectionDescription = "Offline"
    ElseIf lConnected = 0 Then
        ConnectionDescription = "None"
    ElseIf (lFlags And INTERNET_CONNECTION_MODEM) <> 0 Then
        ConnectionDescription = "Modem"
    ElseIf (lFlags And INTERNET_CONNECTION_PROXY) <> 0 Then
        ConnectionDescription = "LAN via proxy"
    ElseIf (lFlags And INTERNET_CONNECTION_LAN) <> 0 Then
        ConnectionDescription = "LAN"
    Else
        ConnectionDescription = "None"
    End If
End Function

'------------------------------------------------------------------
' Asks Windows to go online: on a dial-up computer this shows the
' dial dialog. Returns True if a connection is (now) available.
'------------------------------------------------------------------
Public Function TryToGoOnline() As Boolean
    TryToGoOnline = (InternetAttemptConnect(0&) = ERROR_SUCCESS)
End Function
