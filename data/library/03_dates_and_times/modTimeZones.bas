Attribute VB_Name = "modTimeZones"
'==================================================================
' modTimeZones
' UTC and local time through the Windows API: the current UTC time,
' converting between UTC and local time with the right daylight
' saving rules for the date, the time zone's name and offset, Unix
' time stamps and the date formats of HTTP and ISO 8601.
'==================================================================
Option Explicit

Private Type SYSTEMTIME
    wYear As Integer
    wMonth As Integer
    wDayOfWeek As Integer
    wDay As Integer
    wHour As Integer
    wMinute As Integer
    wSecond As Integer
    wMilliseconds As Integer
End Type

Private Type TIME_ZONE_INFORMATION
    Bias As Long
    StandardName(0 To 31) As Integer
    StandardDate As SYSTEMTIME
    StandardBias As Long
    DaylightName(0 To 31) As Integer
    DaylightDate As SYSTEMTIME
    DaylightBias As Long
End Type

Private Declare Function GetTimeZoneInformation Lib "kernel32" (lpTimeZoneInformation As TIME_ZONE_INFORMATION) As Long
Private Declare Sub GetSystemTime Lib "kernel32" (lpSystemTime As SYSTEMTIME)
Private Declare Function SystemTimeToTzSpecificLocalTime Lib "kernel32" (lpTimeZone As Any, lpUniversalTime As SYSTEMTIME, lpLocalTime As SYSTEMTIME) As Long
Private Declare Function TzSpecificLocalTimeToSystemTime Lib "kernel32" (lpTimeZoneInformation As Any, lpLocalTime As SYSTEMTIME, lpUniversalTime As SYSTEMTIME) As Long

Private Const TIME_ZONE_ID_DAYLIGHT As Long = 2
Private Const UNIX_EPOCH_UTC As Date = #1/1/1970#

'------------------------------------------------------------------
' Converts a SYSTEMTIME to a VB Date (private).
'------------------------------------------------------------------
Private Function SystemTimeToVbDate(St As SYSTEMTIME) As Date
    SystemTimeToVbDate = DateSerial(St.wYear, St.wMonth, St.wDay) + TimeSerial(St.wHour, St.wMinute, St.wSecond)
End Function

'------------------------------------------------------------------
' Fills a SYSTEMTIME from a VB Date (private).
'------------------------------------------------------------------
Private Sub VbDateToSystemTime(ByVal AnyDate As Date, St As SYSTEMTIME)
    St.wYear = Year(AnyDate)
    St.wMonth = Month(AnyDate)
    St.wDay = Day(AnyDate)
    St.wDayOfWeek = Weekday(AnyDate) - 1
    St.wHour = Hour(AnyDate)
    St.wMinute = Minute(AnyDate)
    St.wSecond = Second(AnyDate)
    St.wMilliseconds = 0
End Sub

'------------------------------------------------------------------
' The current date and time in UTC (to the second).
'------------------------------------------------------------------
Public Function UtcNow() As Date
    Dim tNow As SYSTEMTIME

    GetSystemTime tNow
    UtcNow = SystemTimeToVbDate(tNow)
End Function

'------------------------------------------------------------------
' Converts a UTC date/time to local time, using the daylight saving
' rule in force on that date (not today's).
'------------------------------------------------------------------
Public Function UtcToLocal(ByVal UtcTime As Date) As Date
    Dim tUtc As SYSTEMTIME
    Dim tLocal As SYSTEMTIME

    VbDateToSystemTime UtcTime, tUtc
    If SystemTimeToTzSpecificLocalTime(ByVal 0&, tUtc, tLocal) = 0 Then
        Err.Raise 5, "modTimeZones.UtcToLocal", "Cannot convert " & UtcTime & " (error " & Err.LastDllError & ")"
    End If
    UtcToLocal = SystemTimeToVbDate(tLocal)
End Function

'------------------------------------------------------------------
' Converts a local date/time to UTC, using the daylight saving rule
' in force on that date. Needs Windows XP or later.
'------------------------------------------------------------------
Public Function LocalToUtc(ByVal LocalTime As Date) As Date
    Dim tLocal As SYSTEMTIME
    Dim tUtc As SYSTEMTIME

    VbDateToSystemTime LocalTime, tLocal
    If TzSpecificLocalTimeToSystemTime(ByVal 0&, tLocal, tUtc) = 0 Then
        Err.Raise 5, "modTimeZones.LocalToUtc", "Cannot convert " & LocalTime & " (error " & Err.LastDllError & ")"
    End If
    LocalToUtc = SystemTimeToVbDate(tUtc)
End Function

'------------------------------------------------------------------
' The current offset of local time from UTC in minutes, e.g. 60 for
' CET in winter, 120 in summer, -300 for New York in winter.
'------------------------------------------------------------------
Public Function UtcOffsetMinutes() As Long
    Dim tZone As TIME_ZONE_INFORMATION

    ' Windows' bias is UTC minus local time: the opposite sign
    If GetTimeZoneInformation(tZone) = TIME_ZONE_ID_DAYLIGHT Then
        UtcOffsetMinutes = -(tZone.Bias + tZone.DaylightBias)
    Else
        UtcOffsetMinutes = -(tZone.Bias + tZone.StandardBias)
    End If
End Function

'------------------------------------------------------------------
' Formats an offset in minutes as "+01:00", "-05:00" or "+05:45";
' the current offset if none is given.
'------------------------------------------------------------------
Public Function FormatUtcOffset(Optional ByVal OffsetMinutes As Variant) As String
    Dim lOffset As Long

    If IsMissing(OffsetMinutes) Then lOffset = UtcOffsetMinutes() Else lOffset = CLng(OffsetMinutes)
    FormatUtcOffset = IIf(lOffset < 0, "-", "+") & Format$(Abs(lOffset) \ 60, "00") & ":" & Format$(Abs(lOffset) Mod 60, "00")
End Function

'------------------------------------------------------------------
' True if daylight saving time is in effect now.
'------------------------------------------------------------------
Public Function IsDaylightSavingNow() As Boolean
    Dim tZone As TIME_ZONE_INFORMATION

    IsDaylightSavingNow = (GetTimeZoneInformation(tZone) = TIME_ZONE_ID_DAYLIGHT)
End Function

'------------------------------------------------------------------
' The name of the time zone as Windows shows it, e.g. "W. Europe
' Standard Time" (or the daylight name while summer time is on,
' unless Standard is True).
'------------------------------------------------------------------
Public Function TimeZoneName(Optional ByVal Standard As Boolean = False) As String
    Dim tZone As TIME_ZONE_INFORMATION
    Dim bDaylight As Boolean
    Dim sName As String
    Dim i As Long

    bDaylight = (GetTimeZoneInformation(tZone) = TIME_ZONE_ID_DAYLIGHT) And Not Standard
    For i = 0 To 31
        If bDaylight Then
            If tZone.DaylightName(i) = 0 Then Exit For
            sName = sName & ChrW$(tZone.DaylightName(i))
        Else
            If tZone.StandardName(i) = 0 Then Exit For
            sName = sName & ChrW$(tZone.StandardName(i))
        End If
    Next i
    TimeZoneName = sName
End Function

'------------------------------------------------------------------
' The current Unix time stamp: seconds since 1 Jan 1970 UTC, taken
' from the system's UTC clock, so it is right in every time zone.
'------------------------------------------------------------------
Public Function UnixTimeNow() As Double
    UnixTimeNow = DateDiff("s", UNIX_EPOCH_UTC, UtcNow())
End Function

'------------------------------------------------------------------
' Formats a local date/time as an HTTP date in UTC, e.g. "Wed, 01
' May 2024 12:30:00 GMT", with English names whatever the locale.
'------------------------------------------------------------------
Public Function FormatHttpDate(ByVal LocalTime As Date) As String
    Dim dUtc As Date

    dUtc = LocalToUtc(LocalTime)
    FormatHttpDate = Choose(Weekday(dUtc), "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat") & ", " & _
        Format$(Day(dUtc), "00") & " " & _
        Choose(Month(dUtc), "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec") & " " & _
        Year(dUtc) & " " & Format$(dUtc, "hh\:nn\:ss") & " GMT"
End Function

'------------------------------------------------------------------
' Formats a local date/time as ISO 8601 with its UTC offset for that
' date, e.g. "2024-07-01T14:30:00+02:00".
'------------------------------------------------------------------
Public Function FormatIsoWithOffset(ByVal LocalTime As Date) As String
    Dim lOffset As Long

    ' the offset that applied then, daylight saving included
    lOffset = DateDiff("n", LocalToUtc(LocalTime), LocalTime)
    FormatIsoWithOffset = Format$(LocalTime, "yyyy\-mm\-dd\Thh\:nn\:ss") & FormatUtcOffset(lOffset)
End Function
