Attribute VB_Name = "modEnvironment"
'==================================================================
' modEnvironment
' Reading and changing environment variables of the running
' program. Changes made here are seen by this program and by every
' program it starts afterwards (Shell, CreateProcess), never by
' other running programs or by the system settings.
' No other modules are needed.
'==================================================================
Option Explicit

Private Declare Function GetEnvironmentVariable Lib "kernel32" Alias "GetEnvironmentVariableA" (ByVal lpName As String, ByVal lpBuffer As String, ByVal nSize As Long) As Long
Private Declare Function SetEnvironmentVariable Lib "kernel32" Alias "SetEnvironmentVariableA" (ByVal lpName As String, ByVal lpValue As String) As Long
Private Declare Function GetEnvironmentStrings Lib "kernel32" Alias "GetEnvironmentStringsA" () As Long
Private Declare Function FreeEnvironmentStrings Lib "kernel32" Alias "FreeEnvironmentStringsA" (ByVal lpszEnvironmentBlock As Long) As Long
Private Declare Function lstrlen Lib "kernel32" Alias "lstrlenA" (ByVal lpString As Long) As Long
Private Declare Sub CopyMemory Lib "kernel32" Alias "RtlMoveMemory" (Destination As Any, Source As Any, ByVal Length As Long)

'------------------------------------------------------------------
' The current value of an environment variable, "" if it is not
' set. Unlike Environ$, it sees changes made with SetEnvValue.
'------------------------------------------------------------------
Public Function GetEnvValue(ByVal VariableName As String) As String
    Dim sBuffer As String
    Dim lLen As Long

    ' with no buffer the call returns the size needed, null included
    lLen = GetEnvironmentVariable(VariableName, vbNullString, 0&)
    If lLen = 0 Then Exit Function
    sBuffer = String$(lLen, vbNullChar)
    lLen = GetEnvironmentVariable(VariableName, sBuffer, lLen)
    GetEnvValue = Left$(sBuffer, lLen)
End Function

'------------------------------------------------------------------
' Sets an environment variable for this program and the programs
' it starts from now on. Returns True on success.
'------------------------------------------------------------------
Public Function SetEnvValue(ByVal VariableName As String, ByVal Value As String) As Boolean
    SetEnvValue = (SetEnvironmentVariable(VariableName, Value) <> 0)
End Function

'------------------------------------------------------------------
' Removes an environment variable from this program's environment.
'------------------------------------------------------------------
Public Function RemoveEnvValue(ByVal VariableName As String) As Boolean
    RemoveEnvValue = (SetEnvironmentVariable(VariableName, vbNullString) <> 0)
End Function

'------------------------------------------------------------------
' Every environment variable as a Collection of "NAME=value"
' strings, keyed by the variable name (not case-sensitive).
'------------------------------------------------------------------
Public Function EnvironmentList() As Collection
    Dim colVars As Collection
    Dim lBlock As Long
    Dim lPtr As Long
    Dim lLen As Long
    Dim lEquals As Long
    Dim sEntry As String

    Set colVars = New Collection
    lBlock = GetEnvironmentStrings()
    If lBlock <> 0 Then
        lPtr = lBlock
        ' the block is a list of null-terminated strings ended by an empty one
        Do
            lLen = lstrlen(lPtr)
            If lLen = 0 Then Exit Do
            sEntry = String$(lLen, vbNullChar)
            CopyMemory ByVal sEntry, ByVal lPtr, lLen
            lPtr = lPtr + lLen + 1
            ' entries such as "=C:=C:\" hold per-drive folders, not variables
            lEquals = InStr(2, sEntry, "=")
            If Left$(sEntry, 1) <> "=" And lEquals > 0 Then
                On Error Resume Next    ' a name listed twice keeps its first value
                colVars.Add sEntry, Left$(sEntry, lEquals - 1)
                On Error GoTo 0
            End If
        Loop
        FreeEnvironmentStrings lBlock
    End If
    Set EnvironmentList = colVars
End Function

'------------------------------------------------------------------
' Adds a folder to the PATH variable of this program (and the
' programs it starts), at the front or at the end. Does nothing if
' the folder is already listed. Returns True if PATH now holds it.
'------------------------------------------------------------------
Public Function AddToSearchPath(ByVal Folder As String, Optional ByVal AtFront As Boolean = False) As Boolean
    Dim sPath As String

    If Right$(Folder, 1) = "\" And Len(Folder) > 3 Then Folder = Left$(Folder, Len(Folder) - 1)
    sPath = GetEnvValue("PATH")
    If InStr(1, ";" & sPath & ";", ";" & Folder & ";", vbTextCompare) > 0 Or _
       InStr(1, ";" & sPath & ";", ";" & Folder & "\;", vbTextCompare) > 0 Then
        AddToSearchPath = True
        Exit Function
    End If
    If Len(sPath) = 0 Then
        sPath = Folder
    ElseIf AtFront Then
        sPath = Folder & ";" & sPath
    Else
        sPath = sPath & ";" & Folder
    End If
    AddToSearchPath = SetEnvValue("PATH", sPath)
End Function
