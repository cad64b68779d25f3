/*
 * Describes each printed report as a ReportDefinition: the ledger file and key it reads, the
 * postings it selects, the amount it adds up and the rows of its page parts. ByAccount and
 * InAccountDateOrder complete partly filled definitions with the reading order their reports
 * share. Reports() lists the reports for the menus, and each entry's Run instance builds its
 * definition on the first run, keeps it, and hands it to RunDefinition with the ledger, the inputs
 * and the target. Because a definition is kept between runs, the report date and the user's
 * answers must come from ReportInputs during the run and never be fixed while the definition is
 * built.
 */
#include "print/reports.h"

#include <cstdint>

#include "data/layouts.h"
#include "data/money.h"

namespace qp::print {

namespace {

using data::Ledger;
using PO = data::PostitRecord;
using SO = data::SorceRecord;
using EX = data::ExitemsRecord;
using CT = data::InexcatsRecord;
using BA = data::BalRecord;

// Handed to Rows with every page footer below, so that the next page begins on a new sheet.
constexpr std::string_view kFormFeed = "\f";
// Used both by InWindow and by StartOfWindow, which must agree on the first day.
constexpr int kWindowDays = 60;

// --- shared parts ------------------------------------------------------------------

// The standard header: a double rule, the family name, the title and the report date,
// then rows 4 to 8 as the report gives them (row 8 its heading underline).
template <class Rec>
Part<Rec> StandardHeader(std::string_view title, int title_column,
                         std::initializer_list<std::pair<int, Line<Rec>>> rows,
                         size_t rule_width = 80) {
  // Rows takes the number of rows, then pairs of a row and its cells, each cell being a column and
  // what is printed there. Rows and columns count from 0, so 9 rows are rows 0 to 8.
  Part<Rec> p = Rows<Rec>(9, {{0, {{0, Rule(kDoubleRule, rule_width)}}},
                              {1, {{30, FamilyName()}}},
                              {2, {{title_column, title}}},
                              {3, {{36, ReportDate()}}}});
  // A given row replaces the whole line, so a report that passed row 0 to 3 would lose that
  // standard heading. at() throws for a row outside the part instead of writing past its end.
  for (const auto& [row, line] : rows) p.lines.at(static_cast<size_t>(row)) = line;
  return p;
}

// The standard footer: a double rule and the page number.
template <class Rec>
Part<Rec> StandardFooter() {
  return Rows<Rec>(2, {{0, {{0, Rule(kDoubleRule, 80)}}}, {1, {{36, "PAGE"}, {41, PageNumber()}}}},
                   kFormFeed);
}

// Amounts are doubles in the records but are added up as whole cents, 12.34 as 1234, so that a
// long total gathers no binary rounding error.
int64_t Cents(double dollars) {
  return data::ToCents(dollars);
}

// Decided by the empty payee, not by a filled FROM. A posting with both fields blank therefore
// passes this test and IsWithdrawal as well. Uncleared tests the filled field instead.
bool IsDeposit(const PO& r) {
  return r.PAYTO.blank();
}
bool IsWithdrawal(const PO& r) {
  return r.FROM.blank();
}
// Within the last 60 days counted from the report date: 60 days old is in.
bool InWindow(const PO& r, const ReportInputs& in) {
  // Dates are day numbers: with report date 1000, a posting of day 940 is in and one of day 939 is
  // out. There is no upper bound, so a posting dated after the report date is in too.
  return r.POSTDATE >= in.report_date - kWindowDays;
}
// Gives the first day that InWindow accepts. If this day were later than the one in InWindow,
// postings at the old end of the window would be passed over before the selection saw them.
void StartOfWindow(PO* r, const ReportInputs& in) {
  r->POSTDATE = in.report_date - kWindowDays;
}
// A variable held to the width of the field it is compared with or put into.
template <size_t N>
data::FixedString<N> Held(const std::string& value) {
  // N has to be the width of the field on the other side of the comparison, otherwise a long
  // answer is cut at a different place than the stored value.
  return data::FixedString<N>(value);
}

// The chosen account's postings: positioned at it, stopping at the next one.
void AtAccount(PO* r, const ReportInputs& in) {
  // Sets the account number and leaves the other fields as they are. It serves as the start of
  // reading and, for the statement and the uncleared lists, also as their answers step.
  r->ACTNO = in.account;
}
// Meant for reading in account order from AtAccount on. If the account has no postings, the first
// one read already belongs to another account and ends the run at once.
bool PastAccount(const PO& r, const ReportInputs& in) {
  return r.ACTNO != in.account;
}

// The chosen account's postings in PO:BY_POSTDATE order, read through PO:BY_ACT_DATE
// (account, then date; equal dates in order of entry in both keys), so that only the
// account's own postings are read, not the whole file. The date key holds no posting
// without a date, so neither does the selection; reading starts at the account's first
// entry and ends at the first entry of a higher account number.
ReportDefinition<PO> InAccountDateOrder(ReportDefinition<PO> d) {
  // File, key, start and stop are overwritten here, so callers leave them out. They must supply
  // select, because the wrapper below calls it without testing that it is set.
  d.file = &Ledger::POSTIT;
  d.key = data::PO_BY_ACT_DATE;
  d.start = AtAccount;
  // For account 3, entries of account 3 are read and the first one of account 4 or higher ends the
  // reading. Unlike PastAccount, this does not stop at a lower number.
  d.stop = [](const PO& r, const ReportInputs& in) { return r.ACTNO > in.account; };
  // The capture copies the caller's selection before the new one is assigned, so the wrapper calls
  // the old test and not itself. The date is tested first, and an undated posting never reaches
  // the report's own test.
  d.select = [posting = d.select](const PO& r, const ReportInputs& in) {
    return r.POSTDATE != 0 && posting(r, in);
  };
  return d;
}

// ACCTS by AC:BY_ACTNO for an account number; blank when there is none.
data::Status LookUpAccount(Ledger& L, int16_t number, Lookups* out) {
  // The order matters: the record is cleared, then the number is put in as the key value, then the
  // lookup reads by it. Clearing after the number was set would wipe the key. L.AC is the ledger's
  // shared record, so whatever it held before is lost.
  L.ACCTS.Clear();
  L.AC.ACTNO = number;
  data::Status s = LookUp(L.ACCTS, data::AC_BY_ACTNO);
  // Copied only after a good read; on a failure out->account keeps what it had and the status goes
  // to the caller.
  if (s.ok()) out->account = L.AC;
  return s;
}

// The account and its balance (BAL by BA:BY_ACTNO; 0 without a balance record).
data::Status LookUpAccountAndBalance(Ledger& L, int16_t number, Lookups* out) {
  data::Status s = LookUpAccount(L, number, out);
  // A failed account read ends here, before BAL is touched. A failure further down leaves the
  // account filled in and the balance unchanged, so on a bad status the lookups must not be relied
  // on.
  if (!s.ok()) return s;
  L.BAL.Clear();
  L.BA.ACTNO = number;
  s = LookUp(L.BAL, data::BA_BY_ACTNO);
  if (s.ok()) out->balance = Cents(L.BA.BALANCE);
  return s;
}

// What the reports by account share: read in account order, a group per account
// headed by its number and name and ended by a carriage return, the page number in
// the footer. The single-account form starts at the chosen account and stops at the
// first posting of another.
ReportDefinition<PO> ByAccount(ReportDefinition<PO> d, bool single) {
  // Callers supply the name, the selection, the header and the detail row; everything set here
  // replaces what they passed. No amount is set, so these reports list postings without adding
  // them up.
  d.file = &Ledger::POSTIT;
  d.key = data::PO_BY_ACTNO;
  // The key above brings the postings of one account together. In any other order the account
  // number would change back and forth, and the same account would be headed more than once.
  d.group = [](const PO& r) -> int64_t { return r.ACTNO; };
  d.body_length = 52;
  // The name is taken from the posting itself, so these reports need no lookup in ACCTS.
  d.group_header = Rows<PO>(1, {{0, {{0, Whole(&PO::ACTNO, kN2)}, {3, Text(&PO::ACTNAME)}}}});
  d.group_footer = CarriageReturnOnly<PO>();
  d.footer = Rows<PO>(1, {{0, {{69, "PAGE"}, {74, PageNumber()}}}}, kFormFeed);
  // Without these two, the whole file is read in account order and only the selection decides what
  // is printed.
  if (single) {
    d.start = AtAccount;
    d.stop = PastAccount;
  }
  return d;
}

// --- income ------------------------------------------------------------------------

ReportDefinition<SO> IncomeSources() {
  // Read in order of source name. Each source takes two rows of which only the first has cells, so
  // the list is double spaced. The amount function feeds the Total cell under the list, so both
  // must stay on the same field, IAMT.
  return {
      .name = "PR_DSORS",
      .file = &Ledger::SORCE,
      .key = data::SO_BY_INAME,
      .amount = [](const SO& r) { return Cents(r.IAMT); },
      .body_length = 49,
      .header = StandardHeader<SO>(
          "Report on Income Sources", 28,
          {{6, {{30, "Amount"}, {49, "Income Category"}}},
           {7, {{1, "Source of Income"}, {30, "Expected"}, {49, "Type of Income"}}},
           {8, {{0, Rule(kSingleRule, 80)}}}}),
      .detail = Rows<SO>(
          2, {{0, {{1, Text(&SO::INAME)}, {30, Amount(&SO::IAMT, kI9)}, {49, Text(&SO::ICAT)}}}}),
      .totals = Rows<SO>(2, {{0, {{29, Rule(kDoubleRule, 15)}}},
                             {1, {{9, "TOTAL OF ALL INCOME:"}, {29, Total(kT11)}}}}),
      .footer = StandardFooter<SO>(),
  };
}

// The category lists: income categories (PR_DCATS) or expense categories (PR_XCATS).
ReportDefinition<CT> Categories(bool income) {
  // One width for all the rules of the list, in header and footer, so that they line up.
  const size_t rule = income ? 79 : 81;
  Part<CT> footer = Rows<CT>(2, {{0, {{0, Rule(kDoubleRule, rule)}}}}, kFormFeed);
  // Only the expense list shows a page number. The footer has two rows in either case, so the
  // income list keeps the same page length with the second row empty. This line needs that second
  // row to exist, since the index is not checked.
  if (!income) footer.lines[1] = {{38, "PAGE"}, {43, PageNumber()}};
  // Name, key, wording and the printed field all follow the same flag and must change together: a
  // list read by ICAT but printing ECAT would appear unsorted. There is no amount and no total, as
  // categories carry none here.
  return {
      .name = income ? "PR_DCATS" : "PR_XCATS",
      .file = &Ledger::INEXCATS,
      .key = income ? data::CT_BY_ICAT : data::CT_BY_ECAT,
      .body_length = 50,
      .header = Rows<CT>(
          8,
          {{0, {{0, Rule(kDoubleRule, rule)}}},
           {1, {{3, FamilyName()}}},
           {2, {{3, ReportDate()}}},
           {4, {{3, "The following is a listing of"}}},
           {5, {{3, income ? "Income Categories or types of" : "Expense Categories or types of"}}},
           {6, {{3, income ? "income." : "expenses."}}},
           {7, {{0, Rule(kSingleRule, rule)}}}}),
      .detail = Rows<CT>(1, {{0, {{7, Text(income ? &CT::ICAT : &CT::ECAT)}}}}),
      .footer = footer,
  };
}

// Start and selection work together: start moves the reading to the first day of the window, and
// the selection still tests each posting for being a deposit inside it. No stop is given, so
// nothing but the end of the key ends the reading.
ReportDefinition<PO> DepositsByDate() {
  return {
      .name = "PR_DDATE",
      .file = &Ledger::POSTIT,
      .key = data::PO_BY_ACTDD,
      .start = StartOfWindow,
      .select = [](const PO& r, const ReportInputs& in) { return IsDeposit(r) && InWindow(r, in); },
      .amount = [](const PO& r) { return Cents(r.AMTPOST); },
      .body_length = 49,
      .header = StandardHeader<PO>("Deposits by date", 32,
                                   {{5, {{13, "Sys"}}},
                                    {6, {{13, "No."}}},
                                    {7,
                                     {{0, "Deposit Date"},
                                      {14, "#"},
                                      {18, "From what source"},
                                      {45, "Type of Income"},
                                      {63, "Amount Deposited"}}},
                                    {8, {{0, Rule(kSingleRule, 80)}}}}),
      .detail = Rows<PO>(2, {{0,
                              {{0, Date(&PO::POSTDATE)},
                               {13, Whole(&PO::ACTNO, kN2)},
                               {17, Text(&PO::FROM)},
                               {45, Text(&PO::ICAT)},
                               {65, Amount(&PO::AMTPOST, kA12)}}}}),
      .totals = Rows<PO>(3, {{0, {{64, Rule(kDoubleRule, 14)}}},
                             {1, {{32, "TOTAL ALL DEPOSITS THIS REPORT:"}, {64, Total(kT12)}}}}),
      .footer = Rows<PO>(2, {{0, {{0, Rule(kDoubleRule, 80)}}}}, kFormFeed),
  };
}

// Deposits by account: all accounts (PR_DACCT) or the chosen one (PR_DPICK).
ReportDefinition<PO> DepositsByAccount(bool single) {
  // Both forms share the selection and the detail row; the flag changes the name, the title and a
  // few heading columns, and ByAccount adds start and stop for the single account. The detail row
  // leaves columns 0 to 12 empty because the account's number and name stand once in the group
  // header.
  return ByAccount(
      {
          .name = single ? "PR_DPICK" : "PR_DACCT",
          .select = [](const PO& r, const ReportInputs&) { return IsDeposit(r); },
          .header = Rows<PO>(
              7,
              {{0, {{single ? 29 : 31, FamilyName()}}},
               {1,
                {{single ? 20 : 27, single ? "Listing of Deposits for a single Account"
                                           : "Listing of Deposits by Account"}}},
               {2, {{single ? 31 : 32, "Printed:"}, {single ? 40 : 41, ReportDate()}}},
               {4,
                {{0, "Sys Account"}, {13, "Date"}, {23, "Income"}, {39, "Income"}, {66, "Amount"}}},
               {5,
                {{0, "ID# Name"},
                 {13, "Posted"},
                 {23, "Category"},
                 {39, "From"},
                 {66, "Deposited"}}},
               {6, {{0, Rule('_', 75)}}}}),
          .detail = Rows<PO>(1, {{0,
                                  {{13, Date(&PO::POSTDATE)},
                                   {23, Text(&PO::ICAT)},
                                   {39, Text(&PO::FROM)},
                                   {65, Amount(&PO::AMTPOST, kA12)}}}}),
      },
      single);
}

// --- expenses ----------------------------------------------------------------------

ReportDefinition<EX> ExpenseSources() {
  // Works like the income list, over EXITEMS and with the budgeted amount EBUD as what is added
  // up. The last argument of the header narrows its double rule to 79 columns, the width of the
  // single rule in row 8.
  return {
      .name = "PR_XSORS",
      .file = &Ledger::EXITEMS,
      .key = data::EX_BY_ENAME,
      .amount = [](const EX& r) { return Cents(r.EBUD); },
      .body_length = 49,
      .header = StandardHeader<EX>(
          "Report on Expense Sources", 28,
          {{6, {{32, "Amount"}, {48, "Expense Category"}, {67, "Monthly"}}},
           {7, {{1, "Expense Item"}, {32, "Budgeted"}, {49, "Type of Expense"}, {67, "Due Date"}}},
           {8, {{0, Rule(kSingleRule, 79)}}}},
          79),
      .detail = Rows<EX>(2, {{0,
                              {{1, Text(&EX::ENAME)},
                               {32, Amount(&EX::EBUD, kA11)},
                               {49, Text(&EX::ECAT)},
                               {69, DueDay(&EX::DUEDATE)}}}}),
      .totals = Rows<EX>(1, {{0, {{16, "Total Expenses:"}, {31, Total(kT11)}}}}),
      .footer = StandardFooter<EX>(),
  };
}

// The counterpart of DepositsByDate: the same 60 day window and start, with the key for
// withdrawals and the payee and budget category in place of the source and income type. A change
// to the window reaches both reports through the shared helpers.
ReportDefinition<PO> ExpensesByDate() {
  return {
      .name = "PR_XDATE",
      .file = &Ledger::POSTIT,
      .key = data::PO_BY_ACTXD,
      .start = StartOfWindow,
      .select = [](const PO& r,
                   const ReportInputs& in) { return IsWithdrawal(r) && InWindow(r, in); },
      .amount = [](const PO& r) { return Cents(r.AMTPOST); },
      .body_length = 49,
      .header = StandardHeader<PO>("Report of Expenses by date", 27,
                                   {{6, {{11, "Sys"}}},
                                    {7,
                                     {{0, "Date Paid"},
                                      {11, "A-No"},
                                      {17, "Paid to:"},
                                      {44, "Budget Category"},
                                      {62, "Amount of Payment"}}},
                                    {8, {{0, Rule(kSingleRule, 80)}}}}),
      .detail = Rows<PO>(2, {{0,
                              {{1, Date(&PO::POSTDATE)},
                               {12, Whole(&PO::ACTNO, kN2)},
                               {17, Text(&PO::PAYTO)},
                               {44, Text(&PO::ECAT)},
                               {65, Amount(&PO::AMTPOST, kA12)}}}}),
      .totals = Rows<PO>(
          2, {{0, {{64, Rule(kDoubleRule, 14)}}}, {1, {{52, "Grand total:"}, {64, Total(kT11)}}}}),
      .footer =
          Rows<PO>(2, {{0, {{0, Rule(kDoubleRule, 80)}}}, {1, {{36, PageNumber()}}}}, kFormFeed),
  };
}

// Expenses by account: all accounts (PR_XACCT) or the chosen one (PR_XPICK), with
// the same layout and title.
ReportDefinition<PO> ExpensesByAccount(bool single) {
  // Each posting takes three rows: the payment, its memo directly under the payee at column 34,
  // and an empty row as spacing. The flag changes only the name here; ByAccount does the rest.
  return ByAccount(
      {
          .name = single ? "PR_XPICK" : "PR_XACCT",
          .select = [](const PO& r, const ReportInputs&) { return IsWithdrawal(r); },
          .header = Rows<PO>(
              7,
              {{0, {{31, FamilyName()}}},
               {1, {{27, "Listing of Expenses by Account"}}},
               {2, {{33, "Printed:"}, {42, ReportDate()}}},
               {4,
                {{0, "Sys Acct Date"}, {18, "Expense"}, {34, "Paid to the"}, {60, "Check Amount"}}},
               {5,
                {{0, "ID# Name Posted"},
                 {18, "Category"},
                 {34, "Order of:/For:"},
                 {62, "#"},
                 {66, "Posted"}}},
               {6, {{0, Rule('_', 77)}}}}),
          .detail = Rows<PO>(3, {{0,
                                  {{9, Date(&PO::POSTDATE)},
                                   {18, Text(&PO::ECAT)},
                                   {34, Text(&PO::PAYTO)},
                                   {60, Whole(&PO::CHECKNO, kN4)},
                                   {65, Amount(&PO::AMTPOST, kA12)}}},
                                 {1, {{34, Text(&PO::ACTMEM)}}}}),
      },
      single);
}

// The key is sorted by date before payee, so the payments come out in date order, but one payee's
// entries are scattered and there is no place to start or stop at. The payee is therefore given
// through match, and match_part names its component of the key, counted from 0: the date is 0 and
// the payee 1.
ReportDefinition<PO> SingleExpenseItem() {
  return {
      .name = "PR_XBYX",
      .file = &Ledger::POSTIT,
      .key = data::PO_BY_PAYTO,
      .select =
          [](const PO& r, const ReportInputs& in) {
            // The answer is compared in the 25 character form of the field, since a longer text
            // could never equal a stored payee. The withdrawal test is still needed, as the payee
            // alone says nothing about FROM.
            return IsWithdrawal(r) && r.PAYTO == Held<25>(in.payee);
          },
      .match = [](PO* r, const ReportInputs& in) { r->PAYTO = in.payee; },
      .match_part = 1,  // PO:BY_PAYTO is PO:POSTDATE, PO:PAYTO
      .answers = [](PO* r, const ReportInputs& in) { r->PAYTO = in.payee; },
      .amount = [](const PO& r) { return Cents(r.AMTPOST); },
      .body_length = 46,
      .header = Rows<PO>(
          12, {{0, {{0, Rule(kDoubleRule, 79)}}},
               {1, {{30, FamilyName()}}},
               {2, {{15, "Listing of all activity for a single expense item."}}},
               {3, {{36, ReportDate()}}},
               {5, {{2, "Expense Item"}, {30, "Expense Category"}}},
               {6, {{0, Rule(kSingleRule, 79)}}},
               {7, {{2, Text(&PO::PAYTO)}, {30, Text(&PO::ECAT)}}},
               {9, {{1, "Sys No."}, {12, "Account Name"}, {34, "Account Number"}}},
               {10, {{6, "CheckNo."}, {26, "Check Memo"}, {46, "Date Paid"}, {59, "Amount Paid"}}},
               {11, {{0, Rule(kSingleRule, 79)}}}}),
      .detail = Rows<PO>(3, {{0, {{3, Whole(&PO::ACTNO, kN2)}, {12, Text(&PO::ACTNAME)}}},
                             {1,
                              {{6, Whole(&PO::CHECKNO, kN4)},
                               {19, Text(&PO::ACTMEM)},
                               {46, Date(&PO::POSTDATE)},
                               {59, Amount(&PO::AMTPOST, kA12)}}}}),
      .totals = Rows<PO>(2, {{0, {{57, Rule(kDoubleRule, 14)}}},
                             {1, {{24, "Total Spent on this Expense item:"}, {57, Total(kT11)}}}}),
      .footer =
          Rows<PO>(2, {{0, {{0, Rule(kDoubleRule, 79)}}}, {1, {{37, PageNumber()}}}}, kFormFeed),
  };
}

// Built like SingleExpenseItem, with the category as the second key component. If the order of the
// key's components changed, match_part would have to follow, or the answer would be held against
// the wrong one.
ReportDefinition<PO> SingleExpenseCategory() {
  return {
      .name = "PR_XCAT1",
      .file = &Ledger::POSTIT,
      .key = data::PO_BY_ECAT,
      .select =
          [](const PO& r, const ReportInputs& in) {
            // Here the field form is 15 characters. The match and answers steps assign the answer
            // to ECAT directly, so all three have to speak of the same field.
            return IsWithdrawal(r) && r.ECAT == Held<15>(in.category);
          },
      .match = [](PO* r, const ReportInputs& in) { r->ECAT = in.category; },
      .match_part = 1,  // PO:BY_ECAT is PO:POSTDATE, PO:ECAT
      .answers = [](PO* r, const ReportInputs& in) { r->ECAT = in.category; },
      .amount = [](const PO& r) { return Cents(r.AMTPOST); },
      .body_length = 48,
      .header = Rows<PO>(
          11,
          {{0, {{0, Rule(kDoubleRule, 80)}}},
           {1, {{30, FamilyName()}}},
           {2, {{23, "Report on a Single Expense Category"}}},
           {4, {{33, "Date:"}, {39, ReportDate()}}},
           {6, {{32, "Expense Category:"}}},
           {7, {{33, Text(&PO::ECAT)}}},
           {8, {{75, "Sys"}}},
           {9, {{0, "Paid to:"}, {26, "For what:"}, {52, "Check Amt:"}, {65, "When?"}, {75, "ID"}}},
           {10, {{0, Rule(kSingleRule, 80)}}}}),
      .detail = Rows<PO>(2, {{0,
                              {{0, Text(&PO::PAYTO)},
                               {26, Text(&PO::ACTMEM)},
                               {52, Amount(&PO::AMTPOST, kA12)},
                               {65, Date(&PO::POSTDATE)},
                               {75, Whole(&PO::ACTNO, kN2)}}}}),
      .totals = Rows<PO>(1, {{0, {{36, "Grand total:"}, {49, Total(kT11)}}}}),
      .footer = Rows<PO>(1, {{0, {{34, "Page#:"}, {41, PageNumber()}}}}, kFormFeed),
  };
}

// --- accounts ----------------------------------------------------------------------

ReportDefinition<BA> Balances() {
  // Reads one balance record per account. The record gives only the account number, so lookup
  // fetches the account for the AccountName cell; a balance whose account is not found prints with
  // a blank name. The sum stands in the footer, not in a totals part, and the page number is in
  // the header.
  return {
      .name = "PR_BALS",
      .file = &Ledger::BAL,
      .key = data::BA_BY_ACTNO,
      .lookup = [](Ledger& L, const BA& r, Lookups* out) { return LookUpAccount(L, r.ACTNO, out); },
      .amount = [](const BA& r) { return Cents(r.BALANCE); },
      .body_length = 46,
      .header = Rows<BA>(10, {{0, {{0, Rule(kDoubleRule, 79)}}},
                              {1, {{30, FamilyName()}}},
                              {2, {{24, "List of Balances for all accounts"}}},
                              {3, {{36, ReportDate()}}},
                              {5, {{71, "PAGE"}, {76, PageNumber()}}},
                              {7, {{54, "Date of"}}},
                              {8,
                               {{1, "Sys No."},
                                {11, "Account Name"},
                                {35, "Account Balance"},
                                {54, "Last Entry"},
                                {67, "At time:"}}},
                              {9, {{0, Rule(kSingleRule, 79)}}}}),
      .detail = Rows<BA>(1, {{0,
                              {{3, Whole(&BA::ACTNO, kN2)},
                               {11, AccountName()},
                               {35, Amount(&BA::BALANCE, kB14)},
                               {55, Date(&BA::DATE)},
                               {67, Time(&BA::TIME)}}}}),
      .footer = Rows<BA>(4,
                         {{0, {{35, Rule(kDoubleRule, 12)}}},
                          {1, {{6, "TOTAL AMOUNT IN ALL ACCOUNTS:"}, {35, Total(kP12)}}},
                          {2, {{0, Rule(kDoubleRule, 79)}}}},
                         kFormFeed),
  };
}

// The header rows that name the account: its number, name and bank account number.
std::pair<int, Line<PO>> AccountHeadings(int row) {
  // Returned as a row with its cells, so that it can stand among the other rows in a header list.
  // The columns belong to AccountRow, which has to be placed on the next row with the same
  // columns.
  return {row, {{1, "Sys No"}, {9, "Account Name"}, {31, "Account No."}}};
}
std::pair<int, Line<PO>> AccountRow(int row) {
  // The number comes from the posting, but the name and bank account number come from the lookups.
  // A definition that uses this row must therefore set a lookup that fills in the account.
  return {row, {{4, Whole(&PO::ACTNO, kN2)}, {9, AccountName()}, {31, AccountNumber()}}};
}

// The closing figure is the stored balance from BAL, fetched by the lookup, and not a sum of the
// printed postings; that is why no amount is given. Answers puts the chosen number into ACTNO, the
// field from which the lookup and the heading row take it. File, key, start and stop are added by
// InAccountDateOrder.
ReportDefinition<PO> AccountActivity() {
  return InAccountDateOrder({
      .name = "PR_1ACCT",
      .select = [](const PO& r, const ReportInputs& in) { return r.ACTNO == in.account; },
      .answers = AtAccount,
      .lookup = [](Ledger& L, const PO& r,
                   Lookups* out) { return LookUpAccountAndBalance(L, r.ACTNO, out); },
      .body_length = 43,
      .header = Rows<PO>(12, {{0, {{0, Rule(kDoubleRule, 79)}}},
                              {1, {{30, FamilyName()}}},
                              {2, {{26, "Statement of Single Accounts"}}},
                              {3, {{36, ReportDate()}}},
                              {5, {{0, Rule(kSingleRule, 79)}}},
                              AccountHeadings(6),
                              AccountRow(7),
                              {8, {{0, Rule(kSingleRule, 47)}}},
                              {9, {{0, "Transaction"}}},
                              {10,
                               {{3, "Date"},
                                {12, "CkNo"},
                                {18, "Paid to:"},
                                {44, "Received from:"},
                                {67, "Amount Posted"}}},
                              {11, {{0, Rule(kSingleRule, 79)}}}}),
      .detail = Rows<PO>(1, {{0,
                              {{1, Date(&PO::POSTDATE)},
                               {10, Whole(&PO::CHECKNO, kN4)},
                               {16, Text(&PO::PAYTO)},
                               {42, Text(&PO::FROM)},
                               {68, Amount(&PO::AMTPOST, kA12)}}}}),
      .footer = Rows<PO>(5,
                         {{0, {{64, Rule(kDoubleRule, 15)}}},
                          {1, {{48, "Account Balance:"}, {64, "$"}, {65, AccountBalance(kB14)}}},
                          {3, {{0, Rule(kDoubleRule, 79)}}}},
                         kFormFeed),
  });
}

// The uncleared items of the chosen account: withdrawals (NOCLEARX) or deposits
// (NOCLEARI).
ReportDefinition<PO> Uncleared(bool deposits) {
  // Holds what both lists share. Header row 13, footer row 1 and the detail row are left out here
  // and filled in below according to the flag.
  ReportDefinition<PO> d{
      .name = deposits ? "NOCLEARI" : "NOCLEARX",
      .select =
          [deposits](const PO& r, const ReportInputs& in) {
            // Tests that the list's own field is filled, so a posting with both FROM and PAYTO
            // blank is in neither list, and one with both filled is in both. Any mark in CLEAR
            // other than X, blank included, counts as uncleared. The flag is captured by value
            // because the definition outlives this call.
            return r.ACTNO == in.account && !(deposits ? r.FROM : r.PAYTO).blank() &&
                   !(r.CLEAR == "X");
          },
      .answers = AtAccount,
      .lookup = [](Ledger& L, const PO& r, Lookups* out) { return LookUpAccount(L, r.ACTNO, out); },
      .amount = [](const PO& r) { return Cents(r.AMTPOST); },
      .body_length = 39,
      .header = Rows<PO>(15, {{0, {{0, Rule(kDoubleRule, 79)}}},
                              {1, {{30, FamilyName()}}},
                              {2,
                               {{19, deposits ? "Uncleared Deposit Items of Single Accounts"
                                              : "Uncleared Expense Items of Single Accounts"}}},
                              {3, {{36, ReportDate()}}},
                              {6, {{1, "The following items have not cleared this account:"}}},
                              {7, {{0, Rule(kSingleRule, 79)}}},
                              AccountHeadings(8),
                              AccountRow(9),
                              {10, {{0, Rule(kSingleRule, 47)}}},
                              {12, {{0, "Transaction"}}},
                              {14, {{0, Rule(kSingleRule, 79)}}}}),
      .footer = Rows<PO>(6, {{0, {{64, Rule(kDoubleRule, 15)}}}, {4, {{0, Rule(kDoubleRule, 79)}}}},
                         kFormFeed),
  };
  // The indexes below are not checked: they rely on the header having 15 rows and the footer 6.
  // Only the expense list has a check number column, so its payee starts at column 14, while the
  // deposit list puts the source at 39.
  if (deposits) {
    d.header.lines[13] = {{1, "Date"}, {39, "Received from:"}, {67, "Amount Posted"}};
    d.detail = Rows<PO>(
        1,
        {{0, {{0, Date(&PO::POSTDATE)}, {39, Text(&PO::FROM)}, {67, Amount(&PO::AMTPOST, kA12)}}}});
    d.footer.lines[1] = {{52, "TOTAL DEPOSIT:"}, {66, Total(kP13)}};
  } else {
    d.header.lines[13] = {{1, "Date"}, {9, "CkNo Paid to:"}, {67, "Amount Posted"}};
    d.detail = Rows<PO>(1, {{0,
                             {{0, Date(&PO::POSTDATE)},
                              {9, Whole(&PO::CHECKNO, kN4)},
                              {14, Text(&PO::PAYTO)},
                              {67, Amount(&PO::AMTPOST, kA12)}}}});
    d.footer.lines[1] = {{49, "TOTAL EXPENSES:"}, {64, Total(kP13)}};
  }
  // Done last because the definition is passed by value: changes made to d after this call would
  // not reach the returned copy.
  return InAccountDateOrder(d);
}

// --- the registry --------------------------------------------------------------------

template <class Rec, ReportDefinition<Rec> (*Make)()>
RunOutcome Run(Ledger& L, const ReportInputs& in, const RunTarget& t) {
  // Each pair of record type and Make function has its own static, built on the first run and
  // reused by later ones. Two reports can thus never share a definition, and nothing that differs
  // from run to run may be read inside Make.
  static const ReportDefinition<Rec> def = Make();
  return RunDefinition(def, L, in, t);
}

// Run takes its Make function as a template argument, which must be a function without parameters.
// This wrapper and those below fix the flag, so each form gets its own Run instance and its own
// kept definition.
ReportDefinition<CT> IncomeCategories() {
  return Categories(true);
}
ReportDefinition<CT> ExpenseCategories() {
  return Categories(false);
}
ReportDefinition<PO> AllDeposits() {
  return DepositsByAccount(false);
}
ReportDefinition<PO> AccountDeposits() {
  return DepositsByAccount(true);
}
ReportDefinition<PO> AllExpenses() {
  return ExpensesByAccount(false);
}
ReportDefinition<PO> AccountExpenses() {
  return ExpensesByAccount(true);
}
ReportDefinition<PO> UnclearedExpenses() {
  return Uncleared(false);
}
ReportDefinition<PO> UnclearedDeposits() {
  return Uncleared(true);
}

}  // namespace

// The question must fit what the definition reads from the inputs: kAccount goes with in.account,
// kExpenseItem with in.payee and kExpenseCategory with in.category. The name is written here and
// again in the definition, and the two have to be kept equal. The list is built on the first call
// and stays in place, so references and pointers into it remain valid.
const std::vector<ReportEntry>& Reports() {
  static const std::vector<ReportEntry> reports = {
      {"PR_XSORS", "EXRPTMU", "1-Expense Sources", Question::kNone, Run<EX, ExpenseSources>},
      {"PR_XCATS", "EXRPTMU", "2-List of expense categories", Question::kNone,
       Run<CT, ExpenseCategories>},
      {"PR_XDATE", "EXRPTMU", "3-Expenses in date order", Question::kNone, Run<PO, ExpensesByDate>},
      {"PR_XACCT", "EXRPTMU", "4-Expenses in account order", Question::kNone, Run<PO, AllExpenses>},
      {"PR_XPICK", "EXRPTMU", "5-List for selected acct", Question::kAccount,
       Run<PO, AccountExpenses>},
      {"PR_XBYX", "EXRPTMU", "6-List by selected item", Question::kExpenseItem,
       Run<PO, SingleExpenseItem>},
      {"PR_XCAT1", "EXRPTMU", "7-List by selected category", Question::kExpenseCategory,
       Run<PO, SingleExpenseCategory>},
      {"PR_DSORS", "I_RPTMU", "1-Income Sources", Question::kNone, Run<SO, IncomeSources>},
      {"PR_DCATS", "I_RPTMU", "2-Income Categories", Question::kNone, Run<CT, IncomeCategories>},
      {"PR_DDATE", "I_RPTMU", "3-Deposits by Date", Question::kNone, Run<PO, DepositsByDate>},
      {"PR_DACCT", "I_RPTMU", "4-Deposits by Account", Question::kNone, Run<PO, AllDeposits>},
      {"PR_DPICK", "I_RPTMU", "5-Single acct deposits", Question::kAccount,
       Run<PO, AccountDeposits>},
      {"PR_BALS", "A_RPTMU", "1-Listing of account balances", Question::kNone, Run<BA, Balances>},
      {"PR_1ACCT", "A_RPTMU", "2-Activity for single account", Question::kAccount,
       Run<PO, AccountActivity>},
      {"NOCLEARX", "A_RPTMU", "3-Listing of uncleared items", Question::kAccount,
       Run<PO, UnclearedExpenses>},
      {"NOCLEARI", "A_RPTMU", "3-Listing of uncleared items", Question::kAccount,
       Run<PO, UnclearedDeposits>},
  };
  return reports;
}

// Compares the whole name exactly, upper and lower case included. An unknown name gives null,
// which the caller must test for; a found entry points into the static list and is not to be
// freed.
const ReportEntry* FindReport(std::string_view name) {
  for (const ReportEntry& r : Reports()) {
    if (r.name == name) return &r;
  }
  return nullptr;
}

}  // namespace qp::print
