#pragma once
// The small household every golden file is printed from: four accounts (one overdrawn,
// one without postings) and a balance record without an account, three months of
// deposits and checks (more than a page of most reports), one deposit too large for
// its column that makes the deposit total seven digits, postings just inside and
// just outside the 60-day window, cleared and uncleared items, and a payee without
// an expense item.

#include <string>

#include "print_fixture.h"

namespace qp::print {

// The golden file of a report or check run printed from the household.
inline std::string GoldenPath(const std::string& name) {
  return std::string(QP_SOURCE_DIR) + "/tests/print/golden/" + name + ".prn";
}
// Its bytes; "" when it is missing.
inline std::string GoldenBytes(const std::string& name) {
  std::ifstream in(GoldenPath(name), std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

class HouseholdTest : public PrintTest {
 protected:
  static int32_t Today() { return data::DayNumber(2026, 3, 16); }
  // The day of the checks the check golden files print.
  static int32_t CheckDay() { return Today() - 3; }

  ReportInputs Inputs() const {
    ReportInputs in;
    in.family_name = "Ashdown Household";
    in.report_date = Today();
    in.account = 1;
    in.payee = "City Power & Light";
    in.category = "Groceries";
    return in;
  }

  void Household() {
    AddAccount(1, "Household Checking", "0042-118877");
    AddAccount(2, "Rainy Day Savings", "0042-553301");
    AddAccount(3, "Visa Credit Line", "4417-2231-09");
    AddAccount(5, "Holiday Fund", "0042-990012");

    for (const char* c : {"Salary", "Rent Income", "Interest", "Gifts", "OPEN"})
      AddCategory('I', c);
    for (const char* c :
         {"Groceries", "Utilities", "Mortgage", "Insurance", "Dining Out", "Medical"})
      AddCategory('E', c);

    AddSource("Acme Tooling Payroll", 2150, "Salary");
    AddSource("County Schools", 1480.25, "Salary");
    AddSource("Riverside Rentals", 725, "Rent Income");
    AddSource("Mapleton Bank", 3.17, "Interest");

    AddItem({"Corner Market", 400, 0, "Groceries", "weekly shopping", "18 Elm Row", "",
             "Mapleton, OH 44101"});
    AddItem({"City Power & Light", 95.4, 12, "Utilities", "acct 55-2091", "PO Box 4400",
             "Remittance Dept.", "Columbus, OH 43216"});
    AddItem({"First Federal Mortgage", 1310, 1, "Mortgage", "loan 88-1177", "900 Market Street",
             "Suite 12", "Cleveland, OH 44114"});
    AddItem({"Evergreen Mutual", 212.5, 28, "Insurance", "policy HV-31", "77 Harbor Way", "",
             "Toledo, OH 43604"});

    const int32_t start = Today() - 90;
    AddPosting({.account = 1,
                .date = start,
                .from = "Opening Balance",
                .category = "OPEN",
                .amount = 3200,
                .cleared = true});
    AddPosting({.account = 2,
                .date = start,
                .from = "Opening Balance",
                .category = "OPEN",
                .amount = 15000,
                .cleared = true});
    AddPosting({.account = 3,
                .date = start,
                .from = "Opening Balance",
                .category = "OPEN",
                .amount = 0,
                .cleared = true});
    // Just outside and just inside the 60-day window.
    AddPosting({.account = 1,
                .date = Today() - 61,
                .from = "County Schools",
                .category = "Salary",
                .amount = 1480.25,
                .cleared = true});
    AddPosting({.account = 1,
                .date = Today() - 61,
                .payto = "Corner Market",
                .category = "Groceries",
                .amount = 61.61,
                .check = 990,
                .memo = "61 days",
                .cleared = true});
    AddPosting({.account = 1,
                .date = Today() - 60,
                .from = "County Schools",
                .category = "Salary",
                .amount = 1480.25,
                .cleared = true});
    AddPosting({.account = 1,
                .date = Today() - 60,
                .payto = "Corner Market",
                .category = "Groceries",
                .amount = 60.6,
                .check = 991,
                .memo = "60 days",
                .cleared = true});

    // Two months, oldest first: pay every other week, rent and interest monthly, a
    // check most days of the week; the last ten days are not cleared yet.
    const char* payees[] = {"Corner Market", "City Power & Light", "Corner Market",
                            "Dr. Okafor Pediatrics", "Evergreen Mutual"};
    const char* categories[] = {"Groceries", "Utilities", "Groceries", "Medical", "Insurance"};
    int32_t check = 1001;
    for (int day = 58; day >= 1; --day) {
      const int32_t date = Today() - day;
      const bool cleared = day > 10;
      if (day % 14 == 2) {
        AddPosting({.account = 1,
                    .date = date,
                    .from = "Acme Tooling Payroll",
                    .category = "Salary",
                    .amount = 2150,
                    .cleared = cleared});
      }
      if (day % 14 == 9) {
        AddPosting({.account = 2,
                    .date = date,
                    .from = "Riverside Rentals",
                    .category = "Rent Income",
                    .amount = 725,
                    .cleared = cleared});
        AddPosting({.account = 2,
                    .date = date,
                    .from = "Mapleton Bank",
                    .category = "Interest",
                    .amount = 3.17 + day / 10,
                    .cleared = cleared});
      }
      if (day % 3 == 0) {
        AddPosting({.account = 1,
                    .date = date,
                    .from = "Gift from Aunt Mae",
                    .category = "Gifts",
                    .amount = 20.0 + day,
                    .cleared = cleared});
      }
      if (day % 2 == 1) {
        const int k = day / 2 % 5;
        AddPosting({.account = 1,
                    .date = date,
                    .payto = payees[k],
                    .category = categories[k],
                    .amount = 14 + 7.35 * day,
                    .check = check,
                    .memo = "check " + std::to_string(check),
                    .cleared = cleared});
        ++check;
      }
      if (day % 7 == 4) {
        AddPosting({.account = 3,
                    .date = date,
                    .payto = "Bistro Lumiere",
                    .category = "Dining Out",
                    .amount = 86.4 + day,
                    .memo = "dinner",
                    .cleared = cleared});
      }
    }
    AddPosting({.account = 1,
                .date = Today() - 20,
                .payto = "First Federal Mortgage",
                .category = "Mortgage",
                .amount = 1310,
                .check = 1500,
                .memo = "march payment",
                .cleared = true});
    // Too large for its column; with it the deposit total has seven digits.
    AddPosting({.account = 2,
                .date = Today() - 12,
                .from = "State Lottery",
                .category = "Gifts",
                .amount = 1234567});
    // The checks of the check golden files: one payee without an expense item.
    AddPosting({.account = 1,
                .date = CheckDay(),
                .payto = "Evergreen Mutual",
                .category = "Insurance",
                .amount = 1234.56,
                .check = 2002,
                .memo = "policy HV-31"});
    AddPosting({.account = 1,
                .date = CheckDay(),
                .payto = "Dr. Okafor Pediatrics",
                .category = "Medical",
                .amount = 14,
                .check = 2001,
                .memo = "well child visit"});
    AddPosting({.account = 1,
                .date = CheckDay(),
                .payto = "City Power & Light",
                .category = "Utilities",
                .amount = 87.4,
                .check = 2003,
                .memo = "acct 55-2091 february"});

    AddBalances(Today() - 1, data::TimeFromParts(18, 30, 5, 0));
    AddBalance(8, 250, Today() - 40, data::TimeFromParts(9, 2, 0, 0));  // no such account
    AddBalance(5, 0, start, data::TimeFromParts(9, 0, 0, 0));
  }
};

}  // namespace qp::print
