' An invoice: items from DATA, a quantity asked for each, and a report
' formatted with PRINT USING (totals, tax, a discount over a limit).
DEFDBL A-Z
CONST TAXRATE = .08, DISCOUNTLIMIT = 100, DISCOUNT = .05
DEF FNRound (X) = INT(X * 100 + .5) / 100

READ Count%
DIM Item$(1 TO Count%), Price(1 TO Count%), Qty%(1 TO Count%)
FOR I% = 1 TO Count%
  READ Item$(I%), Price(I%)
NEXT I%

PRINT "ORDER FORM"
FOR I% = 1 TO Count%
  PRINT Item$(I%); " AT"; Price(I%);
  INPUT " HOW MANY"; Qty%(I%)
  IF Qty%(I%) < 0 THEN PRINT "  NO RETURNS HERE: 0 TAKEN": Qty%(I%) = 0
NEXT I%

CLS
PRINT "INVOICE"
PRINT STRING$(42, "-")
Total = 0
FOR I% = 1 TO Count%
  IF Qty%(I%) > 0 THEN
    Amount = FNRound(Price(I%) * Qty%(I%))
    Total = Total + Amount
    PRINT USING "\            \ ### x $$##.## = $$#,###.##"; Item$(I%); Qty%(I%); Price(I%); Amount
  END IF
NEXT I%
PRINT STRING$(42, "-")
PRINT USING "SUBTOTAL                       $$#,###.##"; Total
IF Total > DISCOUNTLIMIT THEN
  Off = FNRound(Total * DISCOUNT)
  Total = Total - Off
  PRINT USING "DISCOUNT ##%                   $$#,###.##-"; DISCOUNT * 100; -Off
END IF
Tax = FNRound(Total * TAXRATE)
PRINT USING "TAX ##.#%                      $$#,###.##"; TAXRATE * 100; Tax
PRINT USING "TOTAL                          **$#,###.##"; Total + Tax
END

DATA 4
DATA "PENCILS", 0.35, "NOTEBOOK", 2.95, "LAMP", 34.5, "CHAIR", 89
