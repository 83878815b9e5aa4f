Attribute VB_Name = "modCalendar"
'==================================================================
' modCalendar
' Calendar calculations beyond modDates: working days that skip a
' list of public holidays, ISO week years and week dates, exact
' ages in years, months and days, quarters and fiscal years,
' Orthodox Easter, and ISO 8601 date text.
' Needs modDates.
'==================================================================
Option Explicit

'------------------------------------------------------------------
' True if AnyDate (time ignored) is one of the dates in Holidays, an
' array of dates or a Collection (private).
'------------------------------------------------------------------
Private Function IsInHolidayList(ByVal AnyDate As Date, Holidays As Variant) As Boolean
    Dim vDay As Variant

    If IsMissing(Holidays) Then Exit Function
    If IsEmpty(Holidays) Then Exit Function
    For Each vDay In Holidays
        If DateOnly(CDate(vDay)) = AnyDate Then
            IsInHolidayList = True
            Exit Function
        End If
    Next vDay
End Function

'------------------------------------------------------------------
' Counts the working days (Monday to Friday, not in Holidays)
' from FromDate to ToDate, both included.
'------------------------------------------------------------------
Public Function WorkingDaysExcluding(ByVal FromDate As Date, ByVal ToDate As Date, Optional Holidays As Variant) As Long
    Dim dDay As Date
    Dim lCount As Long
    Dim lSign As Long

    FromDate = DateOnly(FromDate)
    ToDate = DateOnly(ToDate)
    lSign = 1
    If ToDate < FromDate Then
        dDay = FromDate: FromDate = ToDate: ToDate = dDay
        lSign = -1
    End If
    dDay = FromDate
    Do While dDay <= ToDate
        If Not IsWeekend(dDay) Then
            If Not IsInHolidayList(dDay, Holidays) Then lCount = lCount + 1
        End If
        dDay = dDay + 1
    Loop
    WorkingDaysExcluding = lCount * lSign
End Function

'------------------------------------------------------------------
' Adds Days working days to StartDate, skipping weekends and the
' dates in Holidays. Negative Days count backwards.
'------------------------------------------------------------------
Public Function AddWorkingDaysExcluding(ByVal StartDate As Date, ByVal Days As Long, Optional Holidays As Variant) As Date
    Dim dDay As Date
    Dim lStep As Long
    Dim lLeft As Long

    dDay = DateOnly(StartDate)
    lStep = IIf(Days < 0, -1, 1)
    lLeft = Abs(Days)
    Do While lLeft > 0
        dDay = dDay + lStep
        If Not IsWeekend(dDay) Then
            If Not IsInHolidayList(dDay, Holidays) Then lLeft = lLeft - 1
        End If
    Loop
    AddWorkingDaysExcluding = dDay
End Function

'------------------------------------------------------------------
' The ISO 8601 week-numbering year of a date: around New Year it can
' differ from the calendar year (31 Dec 2024 is in 2025-W01).
'------------------------------------------------------------------
Public Function IsoWeekYear(ByVal AnyDate As Date) As Integer
    ' the Thursday of the date's Monday-to-Sunday week decides
    IsoWeekYear = Year(DateOnly(AnyDate) - Weekday(AnyDate, vbMonday) + 4)
End Function

'------------------------------------------------------------------
' The Monday that starts ISO week Week of ISO year ForYear.
'------------------------------------------------------------------
Public Function IsoWeekStart(ByVal ForYear As Integer, ByVal Week As Integer) As Date
    Dim dJan4 As Date

    If Week < 1 Or Week > IsoWeeksInYear(ForYear) Then
        Err.Raise 5, "modCalendar.IsoWeekStart", "Year " & ForYear & " has no ISO week " & Week & "."
    End If
    ' 4 January is always in week 1
    dJan4 = DateSerial(ForYear, 1, 4)
    IsoWeekStart = dJan4 - Weekday(dJan4, vbMonday) + 1 + (Week - 1) * 7
End Function

'------------------------------------------------------------------
' The number of ISO weeks in a year: 53 in "long" years, else 52.
'------------------------------------------------------------------
Public Function IsoWeeksInYear(ByVal ForYear As Integer) As Integer
    ' 28 December is always in the last week of its year
    IsoWeeksInYear = IsoWeekNumber(DateSerial(ForYear, 12, 28))
End Function

'------------------------------------------------------------------
' Formats a date as an ISO week date: "2025-W01-2" (year, week,
' weekday 1 = Monday), or "2025-W01" when WithDay is False.
'------------------------------------------------------------------
Public Function FormatIsoWeekDate(ByVal AnyDate As Date, Optional ByVal WithDay As Boolean = True) As String
    FormatIsoWeekDate = IsoWeekYear(AnyDate) & "-W" & Format$(IsoWeekNumber(AnyDate), "00")
    If WithDay Then FormatIsoWeekDate = FormatIsoWeekDate & "-" & Weekday(AnyDate, vbMonday)
End Function

'------------------------------------------------------------------
' Works out an age or period as whole years, months and days (set
' in Years, Months, Days), the way people count birthdays.
'------------------------------------------------------------------
Public Sub DateDifferenceYMD(ByVal FromDate As Date, ByVal ToDate As Date, Years As Long, Months As Long, Days As Long)
    Dim dAnchor As Date
    Dim lTotalMonths As Long

    FromDate = DateOnly(FromDate)
    ToDate = DateOnly(ToDate)
    If ToDate < FromDate Then Err.Raise 5, "modCalendar.DateDifferenceYMD", "ToDate must not be before FromDate."

    lTotalMonths = (Year(ToDate) - Year(FromDate)) * 12 + Month(ToDate) - Month(FromDate)
    ' DateAdd clips to the month end (31 Jan + 1 month = 28/29 Feb)
    If DateAdd("m", lTotalMonths, FromDate) > ToDate Then lTotalMonths = lTotalMonths - 1
    dAnchor = DateAdd("m", lTotalMonths, FromDate)
    Years = lTotalMonths \ 12
    Months = lTotalMonths Mod 12
    Days = ToDate - dAnchor
End Sub

'------------------------------------------------------------------
' An age or period in words, e.g. "34 years, 2 months, 5 days"
' (parts that are zero are left out).
'------------------------------------------------------------------
Public Function AgeText(ByVal BirthDate As Date, Optional ByVal AsOf As Variant) As String
    Dim lYears As Long
    Dim lMonths As Long
    Dim lDays As Long
    Dim sResult As String

    If IsMissing(AsOf) Then AsOf = Date
    DateDifferenceYMD BirthDate, CDate(AsOf), lYears, lMonths, lDays
    If lYears > 0 Then sResult = lYears & IIf(lYears = 1, " year", " years")
    If lMonths > 0 Then sResult = sResult & IIf(Len(sResult) > 0, ", ", "") & lMonths & IIf(lMonths = 1, " month", " months")
    If lDays > 0 Or Len(sResult) = 0 Then sResult = sResult & IIf(Len(sResult) > 0, ", ", "") & lDays & IIf(lDays = 1, " day", " days")
    AgeText = sResult
End Function

'------------------------------------------------------------------
' The first day of the quarter that AnyDate falls in.
'------------------------------------------------------------------
Public Function QuarterStart(ByVal AnyDate As Date) As Date
    QuarterStart = DateSerial(Year(AnyDate), ((Month(AnyDate) - 1) \ 3) * 3 + 1, 1)
End Function

'------------------------------------------------------------------
' The last day of the quarter that AnyDate falls in (no time part).
'------------------------------------------------------------------
Public Function QuarterEnd(ByVal AnyDate As Date) As Date
    ' day 0 of the month after the quarter is its last day
    QuarterEnd = DateSerial(Year(AnyDate), ((Month(AnyDate) - 1) \ 3) * 3 + 4, 0)
End Function

'------------------------------------------------------------------
' The fiscal year and quarter of a date for a fiscal year starting
' in FirstMonth. The fiscal year is named after the calendar year
' in which it ends (FY2025 = Jul 2024 - Jun 2025 for FirstMonth 7).
'------------------------------------------------------------------
Public Function FiscalYearOf(ByVal AnyDate As Date, Optional ByVal FirstMonth As Integer = 1, Optional FiscalQuarter As Variant) As Integer
    Dim lMonthsIn As Long

    If FirstMonth < 1 Or FirstMonth > 12 Then Err.Raise 5, "modCalendar.FiscalYearOf", "FirstMonth must be 1 to 12."
    lMonthsIn = (Month(AnyDate) - FirstMonth + 12) Mod 12
    If FirstMonth = 1 Or Month(AnyDate) < FirstMonth Then
        FiscalYearOf = Year(AnyDate)
    Else
        FiscalYearOf = Year(AnyDate) + 1
    End If
    If Not IsMissing(FiscalQuarter) Then FiscalQuarter = lMonthsIn \ 3 + 1
End Function

'------------------------------------------------------------------
' Orthodox Easter Sunday of a year (1900 to 2099), as a Gregorian
' calendar date.
'------------------------------------------------------------------
Public Function OrthodoxEaster(ByVal ForYear As Integer) As Date
    Dim lA As Long
    Dim lB As Long
    Dim lC As Long
    Dim lD As Long
    Dim lE As Long

    If ForYear < 1900 Or ForYear > 2099 Then Err.Raise 5, "modCalendar.OrthodoxEaster", "Supported for 1900 to 2099."
    ' Meeus' Julian algorithm; the Julian date is 13 days behind in this range
    lA = ForYear Mod 4
    lB = ForYear Mod 7
    lC = ForYear Mod 19
    lD = (19 * lC + 15) Mod 30
    lE = (2 * lA + 4 * lB - lD + 34) Mod 7
    OrthodoxEaster = DateSerial(ForYear, 3, 22 + lD + lE + 13)
End Function

'------------------------------------------------------------------
' Reads an ISO 8601 date or date-time ("2024-05-01", "2024-05-01
' 14:30", "2024-05-01T14:30:15Z") without depending on the user's
' regional settings. Any time zone suffix is ignored.
'------------------------------------------------------------------
Public Function ParseIsoDate(ByVal Text As String) As Date
    Dim sDate As String
    Dim sTime As String
    Dim aTime() As String
    Dim lSecond As Long

    Text = Trim$(Text)
    sDate = Left$(Text, 10)
    If Not sDate Like "####-##-##" Then Err.Raise 13, "modCalendar.ParseIsoDate", "Not an ISO date: " & Text
    ParseIsoDate = DateSerial(CInt(Left$(sDate, 4)), CInt(Mid$(sDate, 6, 2)), CInt(Mid$(sDate, 9, 2)))
    If Month(ParseIsoDate) <> CInt(Mid$(sDate, 6, 2)) Or Day(ParseIsoDate) <> CInt(Mid$(sDate, 9, 2)) Then
        Err.Raise 13, "modCalendar.ParseIsoDate", "No such date: " & sDate
    End If

    sTime = Mid$(Text, 12)
    If Len(sTime) = 0 Then Exit Function
    ' cut off fractions and the zone: Z, +hh:mm or -hh:mm
    sTime = Left$(sTime, 8)
    If InStr(sTime, "Z") > 0 Then sTime = Left$(sTime, InStr(sTime, "Z") - 1)
    If InStr(sTime, "+") > 0 Then sTime = Left$(sTime, InStr(sTime, "+") - 1)
    If InStr(sTime, "-") > 0 Then sTime = Left$(sTime, InStr(sTime, "-") - 1)
    If InStr(sTime, ".") > 0 Then sTime = Left$(sTime, InStr(sTime, ".") - 1)
    aTime = Split(sTime, ":")
    If UBound(aTime) < 1 Then Err.Raise 13, "modCalendar.ParseIsoDate", "Not an ISO time: " & Mid$(Text, 12)
    If UBound(aTime) >= 2 Then lSecond = CLng(aTime(2))
    ParseIsoDate = ParseIsoDate + TimeSerial(CInt(aTime(0)), CInt(aTime(1)), lSecond)
End Function

'------------------------------------------------------------------
' Formats a date as ISO 8601 text: "2024-05-01" or, with the time,
' "2024-05-01T14:30:15". Sorts correctly as text and reads back in
' every locale.
'------------------------------------------------------------------
Public Function FormatIsoDate(ByVal AnyDate As Date, Optional ByVal WithTime As Boolean = False) As String
    ' the backslashes keep "-" and ":" from being replaced by regional separators
    If WithTime Then
        FormatIsoDate = Format$(AnyDate, "yyyy\-mm\-dd\Thh\:nn\:ss")
    Else
        FormatIsoDate = Format$(AnyDate, "yyyy\-mm\-dd")
    End If
End Function
