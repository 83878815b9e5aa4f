Attribute VB_Name = "modStatistics"
'==================================================================
' modStatistics
' Descriptive statistics of a list of numbers: sum, mean, median,
' mode, variance, standard deviation, percentiles, range,
' weighted mean and correlation.
' Every routine takes an array (of any numeric or Variant type) or
' a Collection. Null, Empty, True/False and text that is not a
' number are skipped, as a spreadsheet skips blank cells.
'==================================================================
Option Explicit

Private Const ERR_NO_DATA As Long = vbObjectError + 1201

'------------------------------------------------------------------
' The numbers in Values (an array or a Collection) as a zero-based
' Double array, skipping anything that is not a number. Returns
' the count; raises vbObjectError + 1201 when there are none.
'------------------------------------------------------------------
Private Function CollectNumbers(Values As Variant, ByRef Numbers() As Double, ByVal Source As String) As Long
    Dim vItem As Variant
    Dim lCount As Long
    Dim lSize As Long
    Dim bUse As Boolean

    lSize = 16
    ReDim Numbers(0 To lSize - 1)
    For Each vItem In Values
        bUse = False
        If Not IsObject(vItem) Then
            Select Case VarType(vItem)
            Case vbInteger, vbLong, vbSingle, vbDouble, vbCurrency, vbDecimal, vbByte, vbDate
                bUse = True
            Case vbString
                bUse = IsNumeric(vItem)         ' "12.5" counts, "n/a" does not
            End Select
        End If
        If bUse Then
            If lCount = lSize Then
                lSize = lSize * 2
                ReDim Preserve Numbers(0 To lSize - 1)
            End If
            Numbers(lCount) = CDbl(vItem)
            lCount = lCount + 1
        End If
    Next vItem
    If lCount = 0 Then Err.Raise ERR_NO_DATA, Source, "There are no numbers to work with."
    ReDim Preserve Numbers(0 To lCount - 1)
    CollectNumbers = lCount
End Function

'------------------------------------------------------------------
' Sorts a Double array in place (Shell sort: no recursion, and fast
' enough for the sizes statistics are taken of).
'------------------------------------------------------------------
Private Sub SortNumbers(Numbers() As Double)
    Dim lGap As Long
    Dim i As Long
    Dim j As Long
    Dim dTemp As Double
    Dim lLast As Long

    lLast = UBound(Numbers)
    lGap = 1
    Do While lGap < (lLast + 1) \ 3
        lGap = lGap * 3 + 1
    Loop
    Do While lGap >= 1
        For i = lGap To lLast
            dTemp = Numbers(i)
            j = i
            Do While j >= lGap
                If Numbers(j - lGap) <= dTemp Then Exit Do
                Numbers(j) = Numbers(j - lGap)
                j = j - lGap
            Loop
            Numbers(j) = dTemp
        Next i
        lGap = lGap \ 3
    Loop
End Sub

'------------------------------------------------------------------
' Sum of the numbers.
'------------------------------------------------------------------
Public Function StatSum(Values As Variant) As Double
    Dim aNum() As Double
    Dim lCount As Long
    Dim i As Long
    Dim dSum As Double

    lCount = CollectNumbers(Values, aNum, "modStatistics.StatSum")
    For i = 0 To lCount - 1
        dSum = dSum + aNum(i)
    Next i
    StatSum = dSum
End Function

'------------------------------------------------------------------
' Arithmetic mean (average) of the numbers.
'------------------------------------------------------------------
Public Function StatMean(Values As Variant) As Double
    Dim aNum() As Double
    Dim lCount As Long
    Dim i As Long
    Dim dSum As Double

    lCount = CollectNumbers(Values, aNum, "modStatistics.StatMean")
    For i = 0 To lCount - 1
        dSum = dSum + aNum(i)
    Next i
    StatMean = dSum / lCount
End Function

'------------------------------------------------------------------
' The middle value once sorted; the mean of the two middle values
' when the count is even. The caller's array is not changed.
'------------------------------------------------------------------
Public Function StatMedian(Values As Variant) As Double
    Dim aNum() As Double
    Dim lCount As Long

    lCount = CollectNumbers(Values, aNum, "modStatistics.StatMedian")
    SortNumbers aNum
    If lCount Mod 2 = 1 Then
        StatMedian = aNum(lCount \ 2)
    Else
        StatMedian = (aNum(lCount \ 2 - 1) + aNum(lCount \ 2)) / 2
    End If
End Function

'------------------------------------------------------------------
' The most frequent value. With a tie, the smallest of the tied
' values; TieCount tells how many values share the top frequency.
'------------------------------------------------------------------
Public Function StatMode(Values As Variant, Optional ByRef TieCount As Long) As Double
    Dim aNum() As Double
    Dim lCount As Long
    Dim i As Long
    Dim lRun As Long
    Dim lBestRun As Long
    Dim dBest As Double

    lCount = CollectNumbers(Values, aNum, "modStatistics.StatMode")
    SortNumbers aNum
    ' equal values now sit together: find the longest run
    For i = 0 To lCount - 1
        If i > 0 Then
            If aNum(i) = aNum(i - 1) Then lRun = lRun + 1 Else lRun = 1
        Else
            lRun = 1
        End If
        If lRun > lBestRun Then
            lBestRun = lRun
            dBest = aNum(i)
            TieCount = 1
        ElseIf lRun = lBestRun Then
            TieCount = TieCount + 1
        End If
    Next i
    StatMode = dBest
End Function

'------------------------------------------------------------------
' Variance. Sample (divides by n - 1, the default, for data that is
' a sample of something larger) or population (divides by n).
'------------------------------------------------------------------
Public Function StatVariance(Values As Variant, Optional ByVal Population As Boolean = False) As Double
    Dim aNum() As Double
    Dim lCount As Long
    Dim i As Long
    Dim dMean As Double
    Dim dSumSq As Double

    lCount = CollectNumbers(Values, aNum, "modStatistics.StatVariance")
    If lCount < 2 And Not Population Then
        Err.Raise ERR_NO_DATA, "modStatistics.StatVariance", "A sample variance needs at least two numbers."
    End If
    For i = 0 To lCount - 1
        dMean = dMean + aNum(i)
    Next i
    dMean = dMean / lCount
    ' two passes: summing squares of differences avoids the
    ' cancellation of the sum-of-squares-minus-square-of-sum formula
    For i = 0 To lCount - 1
        dSumSq = dSumSq + (aNum(i) - dMean) ^ 2
    Next i
    If Population Then
        StatVariance = dSumSq / lCount
    Else
        StatVariance = dSumSq / (lCount - 1)
    End If
End Function

'------------------------------------------------------------------
' Standard deviation: the square root of StatVariance.
'------------------------------------------------------------------
Public Function StatStdDev(Values As Variant, Optional ByVal Population As Boolean = False) As Double
    StatStdDev = Sqr(StatVariance(Values, Population))
End Function

'------------------------------------------------------------------
' The value below which Percent per cent of the numbers fall, with
' linear interpolation between neighbours (as spreadsheets' PERCENTILE).
'------------------------------------------------------------------
Public Function StatPercentile(Values As Variant, ByVal Percent As Double) As Double
    Dim aNum() As Double
    Dim lCount As Long
    Dim dRank As Double
    Dim lLow As Long

    If Percent < 0 Or Percent > 100 Then
        Err.Raise 5, "modStatistics.StatPercentile", "Percent must be between 0 and 100."
    End If
    lCount = CollectNumbers(Values, aNum, "modStatistics.StatPercentile")
    SortNumbers aNum
    dRank = Percent / 100 * (lCount - 1)
    lLow = Int(dRank)
    If lLow >= lCount - 1 Then
        StatPercentile = aNum(lCount - 1)
    Else
        StatPercentile = aNum(lLow) + (dRank - lLow) * (aNum(lLow + 1) - aNum(lLow))
    End If
End Function

'------------------------------------------------------------------
' Difference between the largest and the smallest number; also
' returns both through Smallest and Largest.
'------------------------------------------------------------------
Public Function StatRange(Values As Variant, Optional ByRef Smallest As Double, Optional ByRef Largest As Double) As Double
    Dim aNum() As Double
    Dim lCount As Long
    Dim i As Long

    lCount = CollectNumbers(Values, aNum, "modStatistics.StatRange")
    Smallest = aNum(0)
    Largest = aNum(0)
    For i = 1 To lCount - 1
        If aNum(i) < Smallest Then Smallest = aNum(i)
        If aNum(i) > Largest Then Largest = aNum(i)
    Next i
    StatRange = Largest - Smallest
End Function

'------------------------------------------------------------------
' Mean of Values weighted by Weights (two arrays of the same
' length): grades by credit points, prices by quantities.
'------------------------------------------------------------------
Public Function StatWeightedMean(Values As Variant, Weights As Variant) As Double
    Dim i As Long
    Dim lOffset As Long
    Dim dSum As Double
    Dim dWeights As Double

    If UBound(Values) - LBound(Values) <> UBound(Weights) - LBound(Weights) Then
        Err.Raise 5, "modStatistics.StatWeightedMean", "Values and Weights must have the same number of elements."
    End If
    lOffset = LBound(Weights) - LBound(Values)
    For i = LBound(Values) To UBound(Values)
        dSum = dSum + CDbl(Values(i)) * CDbl(Weights(i + lOffset))
        dWeights = dWeights + CDbl(Weights(i + lOffset))
    Next i
    If dWeights = 0 Then Err.Raise 11, "modStatistics.StatWeightedMean", "The weights add up to 0."
    StatWeightedMean = dSum / dWeights
End Function

'------------------------------------------------------------------
' Pearson correlation of two equally long arrays, from -1 (exact
' opposite) through 0 (no linear relation) to 1 (in step).
'------------------------------------------------------------------
Public Function StatCorrelation(ValuesX As Variant, ValuesY As Variant) As Double
    Dim i As Long
    Dim lOffset As Long
    Dim lCount As Long
    Dim dMeanX As Double, dMeanY As Double
    Dim dX As Double, dY As Double
    Dim dSumXY As Double, dSumXX As Double, dSumYY As Double

    lCount = UBound(ValuesX) - LBound(ValuesX) + 1
    If lCount <> UBound(ValuesY) - LBound(ValuesY) + 1 Then
        Err.Raise 5, "modStatistics.StatCorrelation", "Both arrays must have the same number of elements."
    End If
    If lCount < 2 Then Err.Raise ERR_NO_DATA, "modStatistics.StatCorrelation", "At least two pairs are needed."
    lOffset = LBound(ValuesY) - LBound(ValuesX)
    For i = LBound(ValuesX) To UBound(ValuesX)
        dMeanX = dMeanX + CDbl(ValuesX(i))
        dMeanY = dMeanY + CDbl(ValuesY(i + lOffset))
    Next i
    dMeanX = dMeanX / lCount
    dMeanY = dMeanY / lCount
    For i = LBound(ValuesX) To UBound(ValuesX)
        dX = CDbl(ValuesX(i)) - dMeanX
        dY = CDbl(ValuesY(i + lOffset)) - dMeanY
        dSumXY = dSumXY + dX * dY
        dSumXX = dSumXX + dX * dX
        dSumYY = dSumYY + dY * dY
    Next i
    If dSumXX = 0 Or dSumYY = 0 Then
        Err.Raise 11, "modStatistics.StatCorrelation", "One of the series does not vary, so there is no correlation."
    End If
    StatCorrelation = dSumXY / Sqr(dSumXX * dSumYY)
End Function
