Attribute VB_Name = "modDates"
'==================================================================
' modDates
' Date arithmetic that VB's DateAdd/DateDiff/DatePart do not cover
' directly: month ends, business days, ISO week numbers, ages,
' Easter, "the 4th Thursday of November", Unix time stamps and
' friendly elapsed-time strings. Built-in functions only.
'==================================================================
Option Explicit

' Day 0 of Unix time stamps (UTC)
Private Const UNIX_EPOCH As Date = #1/1/1970#

'------------------------------------------------------------------
' Returns the date part of AnyDate with the time set to midnight.
'------------------------------------------------------------------
Public Function DateOnly(ByVal AnyDate As Date) As Date
    DateOnly = DateSerial(Year(AnyDate), Month(AnyDate), Day(AnyDate))
End Function

'------------------------------------------------------------------
' True if ForYear is a leap year in the Gregorian calendar.
'------------------------------------------------------------------
Public Function IsLeapYear(ByVal ForYear As Integer) As Boolean
    If ForYear Mod 400 = 0 Then
        IsLeapYear = True
    ElseIf ForYear Mod 100 = 0 Then
        IsLeapYear = False
    Else
        IsLeapYear = (ForYear Mod 4 = 0)
    End If
End Function

'------------------------------------------------------------------
' Number of days (28 to 31) in the given month.
'------------------------------------------------------------------
Public Function DaysInMonth(ByVal ForYear As Integer, ByVal ForMonth As Integer) As Integer
    ' day 0 of the next month is the last day of this one
    DaysInMonth = Day(DateSerial(ForYear, ForMonth + 1, 0))
End Function

'------------------------------------------------------------------
' First day of the month that AnyDate falls in.
'------------------------------------------------------------------
Public Function FirstOfMonth(ByVal AnyDate As Date) As Date
    FirstOfMonth = DateSerial(Year(AnyDate), Month(AnyDate), 1)
End Function

'------------------------------------------------------------------
' Last day of the month that AnyDate falls in.
'------------------------------------------------------------------
Public Function LastOfMonth(ByVal AnyDate As Date) As Date
    LastOfMonth = DateSerial(Year(AnyDate), Month(AnyDate) + 1, 0)
End Function

'------------------------------------------------------------------
' True if AnyDate is a Saturday or a Sunday.
'------------------------------------------------------------------
Public Function IsWeekend(ByVal AnyDate As Date) As Boolean
    Select Case Weekday(AnyDate)
        Case vbSaturday, vbSunday
            IsWeekend = True
    End Select
End Function

'------------------------------------------------------------------
' Adds a number of working days (Monday to Friday) to StartDate.
' Negative Days counts backwards. Holidays are not known about.
'------------------------------------------------------------------
Public Function AddBusinessDays(ByVal StartDate As Date, ByVal Days As Long) As Date
    Dim lStep As Long
    Dim dResult As Date

    dResult = StartDate
    lStep = Sgn(Days)
    Do While Days <> 0
        dResult = dResult + lStep
        If Not IsWeekend(dResult) Then Days = Days - lStep
    Loop
    AddBusinessDays = dResult
End Function

'------------------------------------------------------------------
' Counts the working days (Monday to Friday) from FromDate up to
' and including ToDate. The result is negative if ToDate comes
' before FromDate. The time of day is ignored.
'------------------------------------------------------------------
Public Function BusinessDaysBetween(ByVal FromDate As Date, ByVal ToDate As Date) As Long
    Dim dDay As Date
    Dim dLast As Date
    Dim lCount As Long
    Dim lSign As Long

    FromDate = DateOnly(FromDate)
    ToDate = DateOnly(ToDate)
    lSign = 1
    If ToDate < FromDate Then
        dDay = ToDate
        ToDate = FromDate
        FromDate = dDay
        lSign = -1
    End If

    ' whole weeks first, then the odd days one by one
    lCount = ((ToDate - FromDate + 1) \ 7) * 5
    dDay = FromDate + ((ToDate - FromDate + 1) \ 7) * 7
    dLast = ToDate
    Do While dDay <= dLast
        If Not IsWeekend(dDay) Then lCount = lCount + 1
        dDay = dDay + 1
    Loop
    BusinessDaysBetween = lCount * lSign
End Function

'------------------------------------------------------------------
' ISO 8601 week number (1 to 53). Weeks start on Monday and week 1
' is the week that contains the first Thursday of the year, so the
' first days of January can belong to week 52 or 53, and the last
' days of December to week 1. DatePart("ww", ...) gets this wrong
' for some years; this does not.
'------------------------------------------------------------------
Public Function IsoWeekNumber(ByVal AnyDate As Date) As Integer
    Dim dThursday As Date

    ' the Thursday of the same Monday-to-Sunday week decides the year
    dThursday = DateOnly(AnyDate) - Weekday(AnyDate, vbMonday) + 4
    IsoWeekNumber = Int((dThursday - DateSerial(Year(dThursday), 1, 1)) / 7) + 1
End Function

'------------------------------------------------------------------
' Age in whole years on AsOf (today if omitted). Someone born on
' 29 February has their birthday on 1 March in other years.
'------------------------------------------------------------------
Public Function AgeInYears(ByVal BirthDate As Date, Optional ByVal AsOf As Variant) As Integer
    Dim dAsOf As Date
    Dim iAge As Integer

    If IsMissing(AsOf) Then
        dAsOf = Date
    Else
        dAsOf = CDate(AsOf)
    End If

    iAge = Year(dAsOf) - Year(BirthDate)
    If DateSerial(Year(dAsOf), Month(BirthDate), Day(BirthDate)) > dAsOf Then
        iAge = iAge - 1     ' birthday not reached yet this year
    End If
    AgeInYears = iAge
End Function

'------------------------------------------------------------------
' Formats a number of seconds as "hh:mm:ss", with a day count in
' front when it is a day or more ("2d 03:04:05"). Handy for the
' difference between two Timer or GetTickCount readings.
'------------------------------------------------------------------
Public Function FormatElapsed(ByVal Seconds As Double) As String
    Dim lTotal As Long
    Dim lDays As Long
    Dim sResult As String
    Dim sSign As String

    If Seconds < 0 Then
        sSign = "-"
        Seconds = -Seconds
    End If

    lTotal = Int(Seconds)
    lDays = lTotal \ 86400
    sResult = Format$((lTotal Mod 86400) \ 3600, "00") & ":" & _
              Format$((lTotal Mod 3600) \ 60, "00") & ":" & _
              Format$(lTotal Mod 60, "00")
    If lDays > 0 Then sResult = lDays & "d " & sResult
    FormatElapsed = sSign & sResult
End Function

'------------------------------------------------------------------
' Date of Easter Sunday (Western churches) for any year from 1583,
' using the anonymous Gregorian algorithm.
'------------------------------------------------------------------
Public Function EasterSunday(ByVal ForYear As Integer) As Date
    Dim a As Long, b As Long, c As Long, d As Long, e As Long
    Dim f As Long, g As Long, h As Long, i As Long, k As Long
    Dim l As Long, m As Long, n As Long

    a = ForYear Mod 19
    b = ForYear \ 100
    c = ForYear Mod 100
    d = b \ 4
    e = b Mod 4
    f = (b + 8) \ 25
    g = (b - f + 1) \ 3
    h = (19 * a + b - d - g + 15) Mod 30
    i = c \ 4
    k = c Mod 4
    l = (32 + 2 * e + 2 * i - h - k) Mod 7
    m = (a + 11 * h + 22 * l) \ 451
    n = h + l - 7 * m + 114

    EasterSunday = DateSerial(ForYear, n \ 31, (n Mod 31) + 1)
End Function

'------------------------------------------------------------------
' Returns the Nth given weekday of a month, e.g. the 4th Thursday
' of November: NthWeekdayOfMonth(2024, 11, vbThursday, 4).
' N = 0 or less returns the LAST such weekday of the month.
' Raises error 5 if the month has no Nth such day (e.g. a 5th).
'------------------------------------------------------------------
Public Function NthWeekdayOfMonth(ByVal ForYear As Integer, ByVal ForMonth As Integer, ByVal DayOfWeek As VbDayOfWeek, ByVal N As Integer) As Date
    Dim dFirst As Date
    Dim dLast As Date
    Dim dResult As Date

    dFirst = DateSerial(ForYear, ForMonth, 1)
    If N > 0 Then
        dResult = dFirst + ((DayOfWeek - Weekday(dFirst) + 7) Mod 7) + (N - 1) * 7
        If Month(dResult) <> Month(dFirst) Then
            Err.Raise 5, "modDates.NthWeekdayOfMonth", "There is no such day in that month."
        End If
    Else
        dLast = LastOfMonth(dFirst)
        dResult = dLast - ((Weekday(dLast) - DayOfWeek + 7) Mod 7)
    End If
    NthWeekdayOfMonth = dResult
End Function

'------------------------------------------------------------------
' Converts a date/time to a Unix time stamp (seconds since
' 1 January 1970). No time zone conversion is done: pass a UTC
' time to get a true Unix time. Works until January 2038.
'------------------------------------------------------------------
Public Function ToUnixTime(ByVal AnyDate As Date) As Long
    ToUnixTime = DateDiff("s", UNIX_EPOCH, AnyDate)
End Function

'------------------------------------------------------------------
' Converts a Unix time stamp (seconds since 1 January 1970) to a
' VB Date. The result is in UTC, like the time stamp itself.
'------------------------------------------------------------------
Public Function FromUnixTime(ByVal UnixTime As Long) As Date
    FromUnixTime = DateAdd("s", UnixTime, UNIX_EPOCH)
End Function
